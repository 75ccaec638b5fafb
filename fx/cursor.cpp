#include "cursor.h"

#include "reason.h"

#include <cstdlib>

namespace
{

[[maybe_unused]] const char *const cursor_identity[] = {"C++20   ", "OVT", "20090805", "CURSORX"};

// The fields are 32-bit and wrap like two's-complement registers.
int32_t wrapping_add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Truncating remainder brought up by one period when negative. The division is done in
// 64 bits so that a period written as -1 by a caller cannot trap on INT32_MIN.
int32_t wrap_into_period(int32_t value, int32_t period)
{
    // The distortions step a cursor over the sine table once per line: with a power-of-two
    // period the mask gives the same floored remainder without a division.
    if (period > 0 && (period & (period - 1)) == 0)
        return value & (period - 1);
    int64_t r = static_cast<int64_t>(value) % period;
    if (r < 0)
        r += period;
    return static_cast<int32_t>(r);
}

} // namespace

Cursor *cursor_create(void)
{
    auto *cursor = static_cast<Cursor *>(std::calloc(1, sizeof(Cursor)));
    if (!cursor) {
        reason_set("cursor_create: out of memory");
        return nullptr;
    }
    cursor->period = 1024;
    cursor->phase_step = 1;
    cursor->step = 2;
    return cursor;
}

void cursor_init(void) {}

void cursor_update(Cursor *cursor)
{
    if (!cursor) {
        reason_set("cursor_update: no cursor");
        return;
    }
    if (cursor->period == 0)
        return;
    cursor->index = wrap_into_period(wrapping_add(cursor->phase, cursor->offset), cursor->period);
}

int32_t cursor_seek(Cursor *cursor, int32_t offset)
{
    if (!cursor) {
        reason_set("cursor_seek: no cursor");
        return offset;
    }
    cursor->offset = offset;
    cursor_update(cursor);
    return cursor->index;
}

int32_t cursor_step(Cursor *cursor)
{
    if (!cursor) {
        reason_set("cursor_step: no cursor");
        return 0;
    }
    cursor->offset = wrapping_add(cursor->offset, cursor->step);
    cursor_update(cursor);
    return cursor->index;
}

int32_t cursor_set_phase(Cursor *cursor, int32_t phase)
{
    if (!cursor) {
        reason_set("cursor_set_phase: no cursor");
        return phase;
    }
    if (cursor->period == 0)
        return phase;
    cursor->phase = wrap_into_period(phase, cursor->period);
    cursor_update(cursor);
    return cursor->index;
}

int32_t cursor_advance(Cursor *cursor)
{
    if (!cursor) {
        reason_set("cursor_advance: no cursor");
        return 0;
    }
    if (cursor->period != 0) {
        // Floored remainder of the true sum: a negative phase_step runs the wave backwards.
        int64_t period = cursor->period;
        int64_t r = (static_cast<int64_t>(cursor->phase) + cursor->phase_step) % period;
        if (r < 0)
            r += period;
        cursor->phase = static_cast<int32_t>(r);
        cursor_update(cursor);
    }
    return cursor->index;
}

int32_t cursor_reset(Cursor *cursor, int32_t phase)
{
    if (!cursor) {
        reason_set("cursor_reset: no cursor");
        return 0;
    }
    cursor->offset = 0;
    cursor_set_phase(cursor, phase);
    return cursor->index;
}

int32_t cursor_set_period(Cursor *cursor, int32_t period)
{
    if (!cursor || period < 0) {
        if (!cursor)
            reason_set("cursor_set_period: no cursor");
        else
            reason_set("cursor_set_period: period %d is negative", period);
        return period;
    }
    cursor->period = period;
    return cursor_set_phase(cursor, cursor->phase);
}

void cursor_setup(Cursor *cursor, int32_t period, int32_t phase, int32_t phase_step, int32_t offset,
                  int32_t step)
{
    if (!cursor) {
        reason_set("cursor_setup: no cursor");
        return;
    }
    cursor_set_period(cursor, period);
    cursor_set_phase(cursor, phase);
    cursor->offset = offset;
    cursor_update(cursor);
    cursor->phase_step = phase_step;
    cursor->step = step;
}

void cursor_copy(const Cursor *src, Cursor *dst)
{
    if (!src || !dst) {
        reason_set("cursor_copy: no cursor");
        return;
    }
    // The target's index stays as it was until its next recompute.
    dst->period = src->period;
    dst->phase = src->phase;
    dst->phase_step = src->phase_step;
    dst->offset = src->offset;
    dst->step = src->step;
}

Cursor *cursor_clone(const Cursor *src)
{
    if (!src) {
        reason_set("cursor_clone: no cursor");
        return nullptr;
    }
    auto *cursor = static_cast<Cursor *>(std::calloc(1, sizeof(Cursor)));
    if (!cursor) {
        reason_set("cursor_clone: out of memory");
        return nullptr;
    }
    cursor_copy(src, cursor);
    return cursor;
}

void cursor_destroy(Cursor **cursor)
{
    if (!cursor || !*cursor) {
        reason_set("cursor_destroy: no cursor");
        return;
    }
    std::free(*cursor);
    *cursor = nullptr;
}
