/*
 * Google Test cases for the cursor: the defaults, stepping and wrapping, negative values brought
 * up into the period, 32-bit overflow of phase plus offset, a period of 0 freezing the index, a
 * negative period being refused, copies that leave the index alone, and null records. Each test
 * builds its cursors through CursorPtr, so each case starts from cursor_create's defaults and
 * frees them at scope end.
 */
#include "cursor.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

// Owns one cursor, made by cursor_create and freed by cursor_destroy when the test's scope ends.
struct CursorPtr {
    Cursor *c = cursor_create();
    ~CursorPtr()
    {
        cursor_destroy(&c);
    }
};

} // namespace

TEST(Cursor, CreateSetsDefaults)
{
    CursorPtr p;
    ASSERT_NE(p.c, nullptr);
    EXPECT_EQ(p.c->period, 1024);
    EXPECT_EQ(p.c->index, 0);
    EXPECT_EQ(p.c->phase, 0);
    EXPECT_EQ(p.c->phase_step, 1);
    EXPECT_EQ(p.c->offset, 0);
    EXPECT_EQ(p.c->step, 2);
}

TEST(Cursor, StepReadsTheIndexAfterStepping)
{
    CursorPtr p;
    EXPECT_EQ(cursor_step(p.c), 2);
    EXPECT_EQ(cursor_step(p.c), 4);
    EXPECT_EQ(cursor_step(p.c), 6);
    // These 508 steps bring the offset from 6 to 1022, so the next step reaches 1024.
    for (int i = 4; i < 512; ++i)
        cursor_step(p.c);
    EXPECT_EQ(cursor_step(p.c), 0); // the 512th step: offset 1024 wraps
    EXPECT_EQ(p.c->offset, 1024);   // the offset itself is not wrapped
}

TEST(Cursor, PerFrameWalkStartsOneStepPastThePhase)
{
    CursorPtr p;
    cursor_setup(p.c, 1024, 1000, 8, 0, 16);
    EXPECT_EQ(cursor_seek(p.c, 0), 1000);
    EXPECT_EQ(cursor_step(p.c), 1016);
    EXPECT_EQ(cursor_step(p.c), 8); // 1032 wraps
    // Phase 1000 + 8 = 1008, plus the pass's offset of 32, is 1040, which wraps to 16; advance
    // keeps the offset.
    EXPECT_EQ(cursor_advance(p.c), 16);
    EXPECT_EQ(p.c->phase, 1008);
}

TEST(Cursor, SeekAndSetPhaseWrapIntoThePeriod)
{
    struct Case {
        int32_t seek_offset;
        int32_t phase_arg;
        int32_t phase;
        int32_t index;
    };
    // Each row is seek offset, phase argument, expected phase, expected index; for example, 5 +
    // 1023 = 1028 wraps to 4, and 1 - 1025 = -1024 floors to 0.
    const Case cases[] = {
        {-1, 0, 0, 1023}, {0, -1, 1023, 1023}, {0, -1024, 0, 0},
        {0, 2050, 2, 2},  {5, -1, 1023, 4},    {-1025, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seek_offset << " " << c.phase_arg);
        CursorPtr p;
        cursor_seek(p.c, c.seek_offset);
        EXPECT_EQ(cursor_set_phase(p.c, c.phase_arg), c.index);
        EXPECT_EQ(p.c->phase, c.phase);
        EXPECT_EQ(p.c->index, c.index);
    }
}

TEST(Cursor, AdvanceReducesIntoThePeriodBothWays)
{
    struct Case {
        int32_t phase;
        int32_t phase_step;
        int32_t after;
    };
    // For example, 10 - 3000 = -2990 is brought up by three periods to 82; the INT32_MAX step is
    // summed in 64 bits, so it does not wrap first.
    const Case cases[] = {
        {1020, 8, 4},
        {3, -8, 1019},
        {0, 2048 + 5, 5},
        {10, -3000, 10 - 3000 + 3072},
        {0, INT32_MAX, INT32_MAX % 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " + " << c.phase_step);
        CursorPtr p;
        p.c->phase = c.phase;
        p.c->phase_step = c.phase_step;
        // A nonzero offset shows that advance recomputes the index from the new phase.
        p.c->offset = 1;
        EXPECT_EQ(cursor_advance(p.c), (c.after + 1) % 1024);
        EXPECT_EQ(p.c->phase, c.after);
    }
}

TEST(Cursor, SumWrapsAsThirtyTwoBitBeforeTheRemainder)
{
    CursorPtr p;
    // A period of 1000 is not a power of two, so the remainder path is taken, not the mask.
    cursor_set_period(p.c, 1000);
    cursor_set_phase(p.c, 999);
    // 999 + INT32_MAX wraps to -2147482650; its remainder by 1000 is -650, brought up to 350.
    EXPECT_EQ(cursor_seek(p.c, INT32_MAX), 350);
}

TEST(Cursor, SetPeriodRewrapsThePhaseAndRefusesNegatives)
{
    CursorPtr p;
    // At period 1024 the phase 250 is kept as is; the period of 100 then rewraps it to 50.
    cursor_set_phase(p.c, 250);
    p.c->offset = 75;
    EXPECT_EQ(cursor_set_period(p.c, 100), 25); // (50 + 75) mod 100
    EXPECT_EQ(p.c->period, 100);
    EXPECT_EQ(p.c->phase, 50);

    EXPECT_EQ(cursor_set_period(p.c, -5), -5);
    EXPECT_EQ(p.c->period, 100);
    EXPECT_EQ(p.c->phase, 50);
    EXPECT_EQ(p.c->index, 25);

    // Period 0: cursor_set_phase returns its argument, here the current phase.
    EXPECT_EQ(cursor_set_period(p.c, 0), 50);
    // At period 0, cursor_set_phase returns before recomputing, so the index keeps 25.
    EXPECT_EQ(p.c->index, 25);
}

TEST(Cursor, ZeroPeriodFreezesTheIndexButNotTheOffset)
{
    CursorPtr p;
    cursor_step(p.c);
    cursor_step(p.c);
    p.c->period = 0;
    p.c->phase = 7;
    // cursor_update returns early at period 0, so the index stays 4 while the offset grows 6, 8,
    // 10.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cursor_step(p.c), 4);
    EXPECT_EQ(p.c->offset, 10);
    EXPECT_EQ(cursor_seek(p.c, 99), 4);
    EXPECT_EQ(p.c->offset, 99);
    // At period 0 the phase argument is echoed but not stored, and advance leaves the phase at 7.
    EXPECT_EQ(cursor_set_phase(p.c, 3), 3);
    EXPECT_EQ(cursor_advance(p.c), 4);
    EXPECT_EQ(p.c->phase, 7);
}

TEST(Cursor, ResetClearsTheOffsetThenSetsThePhase)
{
    CursorPtr p;
    cursor_seek(p.c, 40);
    // The offset of 40 is dropped, and -2 wraps to 1022.
    EXPECT_EQ(cursor_reset(p.c, -2), 1022);
    EXPECT_EQ(p.c->offset, 0);
    EXPECT_EQ(p.c->phase, 1022);
}

TEST(Cursor, SetupAppliesPeriodPhaseOffsetThenSteps)
{
    CursorPtr p;
    // Setup sets the period first, so this 250 becomes 50; the phase argument 130 then wraps to
    // 30, and offset 7 gives index 37.
    p.c->phase = 250;
    cursor_setup(p.c, 100, 130, -3, 7, 5);
    EXPECT_EQ(p.c->period, 100);
    EXPECT_EQ(p.c->phase, 30);
    EXPECT_EQ(p.c->offset, 7);
    EXPECT_EQ(p.c->index, 37);
    EXPECT_EQ(p.c->phase_step, -3);
    EXPECT_EQ(p.c->step, 5);

    cursor_setup(p.c, -1, 1030, 1, 0, 2); // a negative period keeps the stored one
    EXPECT_EQ(p.c->period, 100);
    // Phase 1030 is wrapped by the stored period of 100.
    EXPECT_EQ(p.c->phase, 30);
    EXPECT_EQ(p.c->index, 30);
}

TEST(Cursor, CopyAndCloneLeaveTheIndexAlone)
{
    CursorPtr src;
    cursor_setup(src.c, 500, 10, 4, 3, 9);
    ASSERT_EQ(src.c->index, 13);

    CursorPtr dst;
    dst.c->index = 7;
    cursor_copy(src.c, dst.c);
    // dst keeps its stale index 7 until cursor_update recomputes 10 + 3.
    EXPECT_EQ(dst.c->index, 7);
    EXPECT_EQ(dst.c->period, 500);
    EXPECT_EQ(dst.c->phase, 10);
    EXPECT_EQ(dst.c->phase_step, 4);
    EXPECT_EQ(dst.c->offset, 3);
    EXPECT_EQ(dst.c->step, 9);
    cursor_update(dst.c);
    EXPECT_EQ(dst.c->index, 13);

    Cursor *clone = cursor_clone(src.c);
    ASSERT_NE(clone, nullptr);
    // The clone comes from calloc, so its index is 0 although src's is 13.
    EXPECT_EQ(clone->index, 0);
    EXPECT_EQ(clone->period, 500);
    EXPECT_EQ(clone->phase, 10);
    EXPECT_EQ(clone->offset, 3);
    EXPECT_EQ(clone->step, 9);
    cursor_destroy(&clone);
    EXPECT_EQ(clone, nullptr);
}

TEST(Cursor, NullRecordChangesNothingAndEchoesArguments)
{
    EXPECT_EQ(cursor_seek(nullptr, 17), 17);
    EXPECT_EQ(cursor_set_phase(nullptr, -3), -3);
    EXPECT_EQ(cursor_set_period(nullptr, 9), 9);
    EXPECT_EQ(cursor_step(nullptr), 0);
    EXPECT_EQ(cursor_advance(nullptr), 0);
    EXPECT_EQ(cursor_reset(nullptr, 5), 0);
    EXPECT_EQ(cursor_clone(nullptr), nullptr);
    cursor_update(nullptr);
    cursor_setup(nullptr, 1, 2, 3, 4, 5);
    CursorPtr p;
    cursor_copy(nullptr, p.c);
    cursor_copy(p.c, nullptr);
    // A copy with either side null leaves p.c at its default period.
    EXPECT_EQ(p.c->period, 1024);
    cursor_destroy(nullptr);
    Cursor *none = nullptr;
    cursor_destroy(&none);
}
