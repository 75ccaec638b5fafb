/*
 * Keeps samples, growable arrays of signed 32-bit values with a length and a capacity, and
 * provides their creation, editing, arithmetic, comparison and conversion to and from PCM bytes
 * and a text form. Each function checks its inputs first; on failure it records a message through
 * reason_set and returns 0, -1 or null, or leaves the sample as it was. The buffer holds capacity
 * zeroed-at-allocation slots, of which the first length are the values, and most operations need
 * that buffer to exist. Samples returned by sample_create, sample_extract, sample_duplicate,
 * sample_read_pcm and the text parsers belong to the caller and are released with sample_destroy,
 * while text from sample_to_text is malloc'd and released with free.
 */
#include "sample.h"

#include "reader.h"
#include "reason.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

[[maybe_unused]] const char *const sample_identity[] = {"CODE    ", "C++20   ", "OsvaldVT",
                                                        "20101019", "SAMPLE  "};

const size_t element_size = sizeof(int32_t);
// Slots a new sample starts with; sample_of_length keeps this capacity when asked for a length of
// 0.
const int32_t default_capacity = 32;
// Starting slots for sample_read_pcm, which then doubles the buffer as input outgrows it.
const int32_t pcm_start_capacity = 1024;

// sample_create can return a sample whose buffer allocation failed, with values null and capacity
// 0, so most operations test for both the sample and its buffer.
bool has_buffer(const Sample *s)
{
    return s && s->values;
}

// What a sample without a buffer lacks, for a reason.
const char *missing(const Sample *s)
{
    // Callers pass only a sample that failed has_buffer, so a non-null sample here is one that
    // lacks its buffer.
    return !s ? "no sample" : "the sample has no buffer";
}

// Values wrap as 32-bit two's complement; the arithmetic runs unsigned so
// that overflow is defined.
int32_t wrap(uint32_t v)
{
    // Since C++20 this conversion is modular, so 2147483647 + 1 computed unsigned comes back as
    // -2147483648.
    return static_cast<int32_t>(v);
}

// A new zero-filled buffer of exactly n slots (n >= 1) keeping the first
// `length` values; on failure the sample is untouched.
bool reallocate(Sample *s, int32_t n, const char *op)
{
    // Capacity becomes exactly n, so this shrinks as well as grows: with length 10 and n 4 only
    // the first four values survive and length becomes 4. A null old buffer is allowed, which is
    // how a bufferless sample gains one.
    auto *values = static_cast<int32_t *>(std::calloc(static_cast<size_t>(n), element_size));
    if (!values) {
        reason_set("%s: out of memory for %d values", op, n);
        return false;
    }
    s->capacity = n;
    if (s->length > n)
        s->length = n;
    if (s->values && s->length > 0)
        std::memcpy(values, s->values, static_cast<size_t>(s->length) * element_size);
    std::free(s->values);
    s->values = values;
    return true;
}

// Doubling stops where a signed 32-bit length could no longer index the buffer.
bool grow_double(Sample *s, const char *op)
{
    // The max gives a capacity of 0 one slot; otherwise 32 becomes 64, and any capacity from
    // 1073741824 upward is refused because its double exceeds INT32_MAX.
    int64_t n = std::max<int64_t>(2 * static_cast<int64_t>(s->capacity), 1);
    if (n > INT32_MAX) {
        reason_set("%s: the sample cannot grow past %d values", op, s->capacity);
        return false;
    }
    return reallocate(s, static_cast<int32_t>(n), op);
}

// A new sample of n values (all 0) with capacity n, or 32 when n is 0;
// null if any allocation fails.
Sample *sample_of_length(int32_t n, const char *op)
{
    Sample *s = sample_create();
    // For n 0 the default 32-slot buffer from sample_create is kept and only its absence is a
    // failure; for n above 0 it is replaced by exactly n zeroed slots. The reason set here
    // replaces any set by reallocate.
    if (s && (n > 0 ? !reallocate(s, n, op) : !s->values)) {
        reason_set("%s: out of memory for %d values", op, n);
        sample_destroy(&s);
    }
    // After a failure s is null here, because sample_destroy clears it.
    if (s)
        s->length = n;
    return s;
}

} // namespace

// Does nothing; the file keeps no state that needs setting up.
void sample_init(void) {}

Sample *sample_create(void)
{
    // calloc zeroes the struct, so length starts at 0 and capacity stays 0 if the buffer
    // allocation below fails; the sample is then still returned, without a buffer.
    auto *s = static_cast<Sample *>(std::calloc(1, sizeof(Sample)));
    if (!s) {
        reason_set("sample_create: out of memory");
        return nullptr;
    }
    s->values = static_cast<int32_t *>(std::calloc(default_capacity, element_size));
    if (s->values)
        s->capacity = default_capacity;
    return s;
}

// Takes the caller's pointer by address and sets it to null, so destroying the same variable again
// only records a reason.
void sample_destroy(Sample **s)
{
    if (!s || !*s) {
        reason_set("sample_destroy: no sample");
        return;
    }
    std::free((*s)->values);
    std::free(*s);
    *s = nullptr;
}

// Sets the capacity to exactly n, shrinking as well as growing; values past n are dropped and
// length is cut to n. On allocation failure the sample is unchanged.
void sample_reserve(Sample *s, int32_t n)
{
    if (!s || n <= 0) {
        reason_set("sample_reserve: %s", !s ? "no sample" : "a count below 1");
        return;
    }
    reallocate(s, n, "sample_reserve");
}

// Capacity grows to exactly n only when n exceeds it. Slots brought back within the length keep
// what they held: zero if never written, or a value left behind by sample_remove or by an earlier
// longer length.
void sample_set_length(Sample *s, int32_t n)
{
    if (!s || n < 0) {
        reason_set("sample_set_length: %s", !s ? "no sample" : "a negative length");
        return;
    }
    if (n > s->capacity && !reallocate(s, n, "sample_set_length"))
        return;
    s->length = n;
}

// Returns 0 both for a stored 0 and for a failure; only the failure records a reason.
int32_t sample_get(const Sample *s, int32_t index)
{
    if (!has_buffer(s) || index < 0 || index >= s->length) {
        reason_set("sample_get: %s",
                   has_buffer(s) ? "the index is outside the sample" : missing(s));
        return 0;
    }
    return s->values[index];
}

void sample_set(Sample *s, int32_t value, int32_t index)
{
    if (!has_buffer(s) || index < 0 || index >= s->length) {
        reason_set("sample_set: %s",
                   has_buffer(s) ? "the index is outside the sample" : missing(s));
        return;
    }
    s->values[index] = value;
}

// index may equal length, which appends. A full buffer doubles first, so inserting into 32 values
// at capacity 32 makes capacity 64 before the tail moves up one slot.
void sample_insert(Sample *s, int32_t value, int32_t index)
{
    if (!has_buffer(s) || index < 0 || index > s->length) {
        reason_set("sample_insert: %s",
                   has_buffer(s) ? "the index is outside the sample" : missing(s));
        return;
    }
    if (s->length >= s->capacity && !grow_double(s, "sample_insert"))
        return;
    std::memmove(s->values + index + 1, s->values + index,
                 static_cast<size_t>(s->length - index) * element_size);
    s->values[index] = value;
    s->length += 1;
}

void sample_remove(Sample *s, int32_t index)
{
    if (!has_buffer(s) || index < 0 || index >= s->length) {
        reason_set("sample_remove: %s",
                   has_buffer(s) ? "the index is outside the sample" : missing(s));
        return;
    }
    // The vacated last slot keeps its value.
    std::memmove(s->values + index, s->values + index + 1,
                 static_cast<size_t>(s->length - index - 1) * element_size);
    // Capacity is unchanged; removing never shrinks the buffer.
    s->length -= 1;
}

// Searches forward from start and returns the first matching index, or -1 with no reason when
// nothing matches; on an empty sample every start fails the check.
int32_t sample_find(const Sample *s, int32_t value, int32_t start)
{
    if (!has_buffer(s) || start < 0 || start >= s->length) {
        reason_set("sample_find: %s",
                   has_buffer(s) ? "the start is outside the sample" : missing(s));
        return -1;
    }
    for (int32_t i = start; i < s->length; ++i)
        if (s->values[i] == value)
            return i;
    return -1;
}

// Zeroes the values in place; length and capacity are unchanged.
void sample_clear(Sample *s)
{
    if (!has_buffer(s)) {
        reason_set("sample_clear: %s", missing(s));
        return;
    }
    std::memset(s->values, 0, static_cast<size_t>(s->length) * element_size);
}

// Overwrites n values of dst from src without changing either length, so both ranges must already
// lie inside their samples; the 64-bit sums keep pos + n from overflowing the check. src and dst
// may be the same sample.
void sample_copy_range(const Sample *src, Sample *dst, int32_t n, int32_t src_pos, int32_t dst_pos)
{
    if (!has_buffer(src) || !has_buffer(dst) || src_pos < 0 || dst_pos < 0 ||
        static_cast<int64_t>(src_pos) + n > src->length ||
        static_cast<int64_t>(dst_pos) + n > dst->length || n <= 0) {
        reason_set("sample_copy_range: %s", !has_buffer(src) ? missing(src)
                                            : !has_buffer(dst)
                                                ? missing(dst)
                                                : "the range is empty or outside a sample");
        return;
    }
    // memmove copies as if from an untouched source, whichever way the ranges overlap.
    std::memmove(dst->values + dst_pos, src->values + src_pos,
                 static_cast<size_t>(n) * element_size);
}

void sample_insert_sample(Sample *dst, const Sample *src, int32_t pos)
{
    // Inserting a sample into itself is left undefined; refusing it keeps the
    // source from being reallocated under the copy.
    if (!has_buffer(dst) || !has_buffer(src) || src == dst || pos < 0 || pos > dst->length) {
        reason_set("sample_insert_sample: %s", !has_buffer(dst)   ? missing(dst)
                                               : !has_buffer(src) ? missing(src)
                                               : src == dst       ? "a sample into itself"
                                                            : "the position is outside the sample");
        return;
    }
    // Example: dst [1,2,3], src [9] and pos 1 give total 4; the tail [2,3] moves to slots 2 and 3
    // and 9 lands in slot 1, giving [1,9,2,3].
    int64_t total = static_cast<int64_t>(dst->length) + src->length;
    if (total > INT32_MAX) {
        reason_set("sample_insert_sample: %lld values are too many", static_cast<long long>(total));
        return;
    }
    // The buffer is rebuilt at exactly total slots even when the capacity already suffices. When
    // both samples are empty, total is 0 and the copies below move nothing.
    if (total > 0 && !reallocate(dst, static_cast<int32_t>(total), "sample_insert_sample"))
        return;
    std::memmove(dst->values + pos + src->length, dst->values + pos,
                 static_cast<size_t>(dst->length - pos) * element_size);
    // memcpy is enough here because src is a different sample, so its buffer cannot overlap dst's
    // new one.
    std::memcpy(dst->values + pos, src->values, static_cast<size_t>(src->length) * element_size);
    dst->length = static_cast<int32_t>(total);
}

// Copies the half-open range from..to after clamping it to the sample: with length 5, (-2, 3)
// gives values 0, 1 and 2, while from equal to to, or a range wholly outside, gives an empty
// sample rather than a failure.
Sample *sample_extract(const Sample *s, int32_t from, int32_t to)
{
    if (!has_buffer(s) || from > to) {
        reason_set("sample_extract: %s", has_buffer(s) ? "from is past to" : missing(s));
        return nullptr;
    }
    from = std::max(from, 0);
    to = std::min(to, s->length);
    Sample *part = sample_of_length(std::max(to - from, 0), "sample_extract");
    // sample_of_length already zero-filled the new buffer; only a non-empty part has values to
    // copy.
    if (part && part->length > 0)
        std::memcpy(part->values, s->values + from,
                    static_cast<size_t>(part->length) * element_size);
    return part;
}

Sample *sample_duplicate(const Sample *s)
{
    if (!has_buffer(s)) {
        reason_set("sample_duplicate: %s", missing(s));
        return nullptr;
    }
    // The copy's capacity equals its length, or 32 when the original is empty, whatever the
    // original's capacity.
    return sample_extract(s, 0, s->length);
}

// Gives 1 for equal lengths and values, capacity aside, and 0 otherwise; a missing sample or
// buffer gives 0 without recording a reason.
int32_t sample_equal(const Sample *a, const Sample *b)
{
    if (!has_buffer(a) || !has_buffer(b) || a->length != b->length)
        return 0;
    return std::memcmp(a->values, b->values, static_cast<size_t>(a->length) * element_size) == 0;
}

void sample_reverse(Sample *s)
{
    if (!has_buffer(s)) {
        reason_set("sample_reverse: %s", missing(s));
        return;
    }
    std::reverse(s->values, s->values + s->length);
}

// Negative amounts have no defined direction and are refused.
void sample_rotate_right(Sample *s, int32_t amount)
{
    if (!has_buffer(s) || s->length == 0 || amount < 0) {
        reason_set("sample_rotate_right: %s", !has_buffer(s)   ? missing(s)
                                              : s->length == 0 ? "the sample is empty"
                                                               : "a negative amount");
        return;
    }
    // Example: length 5 and amount 7 give r 2, and std::rotate makes slot 3 the first, so
    // [a,b,c,d,e] becomes [d,e,a,b,c]. The outer % turns r 0 into a middle of 0, leaving the
    // values in place.
    int32_t r = amount % s->length;
    std::rotate(s->values, s->values + (s->length - r) % s->length, s->values + s->length);
}

void sample_rotate_left(Sample *s, int32_t amount)
{
    if (!has_buffer(s) || s->length == 0 || amount < 0) {
        reason_set("sample_rotate_left: %s", !has_buffer(s)   ? missing(s)
                                             : s->length == 0 ? "the sample is empty"
                                                              : "a negative amount");
        return;
    }
    // Bringing slot amount % length to the front rotates left: length 5 and amount 1 turn
    // [a,b,c,d,e] into [b,c,d,e,a].
    std::rotate(s->values, s->values + amount % s->length, s->values + s->length);
}

// An empty sample has no extreme; it gives 0 like a missing buffer.
int32_t sample_max(const Sample *s)
{
    if (!has_buffer(s) || s->length == 0) {
        reason_set("sample_max: %s", has_buffer(s) ? "the sample is empty" : missing(s));
        return 0;
    }
    int32_t best = s->values[s->length - 1];
    for (int32_t i = s->length - 2; i >= 0; --i)
        best = std::max(best, s->values[i]);
    return best;
}

int32_t sample_min(const Sample *s)
{
    if (!has_buffer(s) || s->length == 0) {
        reason_set("sample_min: %s", has_buffer(s) ? "the sample is empty" : missing(s));
        return 0;
    }
    int32_t best = s->values[s->length - 1];
    for (int32_t i = s->length - 2; i >= 0; --i)
        best = std::min(best, s->values[i]);
    return best;
}

// Adds b into a slot by slot over the shorter length; a's values past b's length stay as they
// were, and sums wrap, so 2147483647 + 1 gives -2147483648.
void sample_add(Sample *a, const Sample *b)
{
    if (!has_buffer(a) || !has_buffer(b)) {
        reason_set("sample_add: %s", missing(has_buffer(a) ? b : a));
        return;
    }
    int32_t n = std::min(a->length, b->length);
    for (int32_t i = 0; i < n; ++i)
        a->values[i] =
            wrap(static_cast<uint32_t>(a->values[i]) + static_cast<uint32_t>(b->values[i]));
}

// Multiplies slot by slot over the shorter length, keeping the low 32 bits of each product.
void sample_multiply(Sample *a, const Sample *b)
{
    if (!has_buffer(a) || !has_buffer(b)) {
        reason_set("sample_multiply: %s", missing(has_buffer(a) ? b : a));
        return;
    }
    int32_t n = std::min(a->length, b->length);
    for (int32_t i = 0; i < n; ++i)
        a->values[i] =
            wrap(static_cast<uint32_t>(a->values[i]) * static_cast<uint32_t>(b->values[i]));
}

// Products keep their low 32 bits, so 65536 times 65536 gives 0.
void sample_scale(Sample *s, int32_t factor)
{
    if (!has_buffer(s)) {
        reason_set("sample_scale: %s", missing(s));
        return;
    }
    for (int32_t i = 0; i < s->length; ++i)
        s->values[i] = wrap(static_cast<uint32_t>(s->values[i]) * static_cast<uint32_t>(factor));
}

// The shift runs on the unsigned bits, so shifting a negative value is defined and bits pushed
// past bit 31 are lost; 1 shifted by 31 gives -2147483648.
void sample_shift_left(Sample *s, int32_t count)
{
    if (!has_buffer(s) || count > 32) {
        reason_set("sample_shift_left: %s", has_buffer(s) ? "a count above 32" : missing(s));
        return;
    }
    int32_t bits = count & 31;
    for (int32_t i = 0; i < s->length; ++i)
        s->values[i] = wrap(static_cast<uint32_t>(s->values[i]) << bits);
}

void sample_shift_right(Sample *s, int32_t count)
{
    if (!has_buffer(s) || count > 32) {
        reason_set("sample_shift_right: %s", has_buffer(s) ? "a count above 32" : missing(s));
        return;
    }
    int32_t bits = count & 31;
    for (int32_t i = 0; i < s->length; ++i)
        s->values[i] >>= bits; // arithmetic: the sign bit is copied
}

// Worked example: values 0, 5 and 10 with low 0 and high 100 give span 100, range 10 and factor
// 100 x 65536 / 10 = 655360; offset 5 then maps to (5 x 655360) >> 16 = 50, and offset 10 to 100.
void sample_normalise(Sample *s, int32_t low, int32_t high)
{
    if (!has_buffer(s)) {
        reason_set("sample_normalise: %s", missing(s));
        return;
    }
    // On an empty sample sample_min and sample_max each record their empty-sample reason before
    // the return below.
    int32_t min = sample_min(s);
    int32_t max = sample_max(s);
    // All values equal (or none): there is no range to stretch, so nothing moves.
    if (max == min)
        return;
    // 16.16 fixed point, in 64 bits: a span of 32768 or more, such as the whole
    // 16-bit range, overflows 32 bits, and the wrapped factor sent values below
    // low. Each offset is at most the range, so offset x factor stays within
    // span x 65536, and the truncated factor keeps every result in low..high.
    const int64_t span = static_cast<int64_t>(high) - low;
    const int64_t range = static_cast<int64_t>(max) - min;
    const int64_t factor = span * 65536 / range;
    for (int32_t i = 0; i < s->length; ++i) {
        const int64_t offset = static_cast<int64_t>(s->values[i]) - min;
        s->values[i] = static_cast<int32_t>(((offset * factor) >> 16) + low);
    }
}

// The buffer is replaced by exactly n slots, so capacity becomes n; a failed allocation leaves the
// sample unchanged.
void sample_resample(Sample *s, int32_t n)
{
    if (!has_buffer(s) || n < 1) {
        reason_set("sample_resample: %s", has_buffer(s) ? "a length below 1" : missing(s));
        return;
    }
    if (n == s->length)
        return;
    auto *out = static_cast<int32_t *>(std::calloc(static_cast<size_t>(n), element_size));
    if (!out) {
        reason_set("sample_resample: out of memory for %d values", n);
        return;
    }
    const int32_t *in = s->values;
    const int64_t length = s->length;
    // Nearest-sample stepping with an integer error term, as a line is drawn.
    if (length < n) {
        // Upsampling repeats values: each output step adds length to err, and once err is positive
        // the source index advances and n is taken back. Length 2 into n 4: err reads -2, 0, 2, 0
        // at each test, j steps at the third, and the output is in[0], in[0], in[1], in[1].
        int64_t err = length - n;
        int64_t j = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (err > 0) {
                err -= n;
                j += 1;
            }
            out[k] = in[j];
            err += length;
        }
    } else {
        // Downsampling keeps a source value whenever err is not negative and then takes length
        // back; every source step adds n. Length 4 into n 2: err reads -2, 0, -2, 0 at each test,
        // so in[1] and in[3] are kept.
        int64_t err = n - length;
        int32_t k = 0;
        for (int64_t j = 0; j < length; ++j) {
            if (err >= 0) {
                out[k++] = in[j];
                err -= length;
            }
            err += n;
        }
    }
    std::free(s->values);
    s->values = out;
    s->length = n;
    s->capacity = n;
}

// offset is where b's first value lies along a: with a of length 5 and b of length 3, offset -2
// pairs a[0] with b[2], and offset 3 pairs a[3] and a[4] with b[0] and b[1]. The accepted offsets
// are those with at least one overlapping pair, and the result counts the pairs holding equal
// values.
int32_t sample_match_count(const Sample *a, const Sample *b, int32_t offset)
{
    if (!has_buffer(a) || !has_buffer(b) || offset < 1 - b->length || offset >= a->length) {
        reason_set("sample_match_count: %s", !has_buffer(a) || !has_buffer(b)
                                                 ? missing(has_buffer(a) ? b : a)
                                                 : "the offset leaves no overlap");
        return 0;
    }
    int32_t count = 0;
    for (int32_t i = std::max(offset, 0), j = std::max(-offset, 0); i < a->length && j < b->length;
         ++i, ++j)
        count += a->values[i] == b->values[j];
    return count;
}

int32_t sample_best_offset(const Sample *a, const Sample *b)
{
    if (!has_buffer(a) || !has_buffer(b)) {
        reason_set("sample_best_offset: %s", missing(has_buffer(a) ? b : a));
        return 0;
    }
    // Every overlapping offset is tried from most negative upward, and the strict > keeps the
    // first offset on a tie. With no match anywhere, including when either sample is empty, the
    // result stays -b->length, one below the smallest offset tried.
    int32_t best = 0;
    int32_t result = -b->length;
    for (int32_t offset = 1 - b->length; offset < a->length; ++offset) {
        int32_t count = sample_match_count(a, b, offset);
        if (count > best) {
            best = count;
            result = offset;
        }
    }
    return result;
}

void sample_write_pcm(const Sample *s, FILE *stream, int32_t bits, char order)
{
    if (!stream || !has_buffer(s) || s->length <= 0) {
        reason_set("sample_write_pcm: %s", !stream          ? "no stream"
                                           : !has_buffer(s) ? missing(s)
                                                            : "the sample is empty");
        return;
    }
    int32_t bytes;
    int32_t low;
    int32_t high;
    // bits of 8, 24 or 32 pick that width and any other value writes 16-bit samples; order 'b'
    // writes the most significant byte first and anything else the least significant first.
    switch (bits) {
    case 8:
        bytes = 1, low = -128, high = 127;
        break;
    case 24:
        bytes = 3, low = -8388608, high = 8388607;
        break;
    case 32:
        // Only the most negative value lies outside; it is written one above.
        bytes = 4, low = -INT32_MAX, high = INT32_MAX;
        break;
    default:
        bytes = 2, low = -32768, high = 32767;
        break;
    }
    unsigned char buffer[4096];
    size_t used = 0;
    for (int32_t i = 0; i < s->length; ++i) {
        // Each value is clamped to the width's range and its low bytes are taken: at 16 bits
        // little-endian, 300 becomes the bytes 44 then 1, and 40000 is written as 32767.
        uint32_t v = static_cast<uint32_t>(std::clamp(s->values[i], low, high));
        for (int32_t b = 0; b < bytes; ++b) {
            int32_t shift = order == 'b' ? 8 * (bytes - 1 - b) : 8 * b;
            buffer[used++] = static_cast<unsigned char>(v >> shift);
        }
        // Flushing whenever fewer than four bytes remain free leaves room for the next value,
        // which takes at most four.
        if (used + 4 > sizeof buffer) {
            std::fwrite(buffer, 1, used, stream);
            used = 0;
        }
    }
    // Writes whatever the loop left unflushed.
    std::fwrite(buffer, 1, used, stream);
}

Sample *sample_read_pcm(FILE *stream, int32_t bits, char order, char signedness)
{
    if (!stream || (bits != 8 && bits != 16) || (order != 'b' && order != 'l') ||
        (signedness != 's' && signedness != 'u')) {
        reason_set("sample_read_pcm: %s", !stream                   ? "no stream"
                                          : bits != 8 && bits != 16 ? "bits are not 8 or 16"
                                          : order != 'b' && order != 'l'
                                              ? "order is not b or l"
                                              : "signedness is not s or u");
        return nullptr;
    }
    Sample *s = sample_create();
    if (!s || !reallocate(s, pcm_start_capacity, "sample_read_pcm")) {
        sample_destroy(&s);
        return nullptr;
    }
    // With 'u' the bias centres the unsigned range on zero: a 16-bit word 65535 gives 32767, and
    // an 8-bit byte 128, scaled by 256 to 32768, gives 0.
    const int32_t bias = signedness == 'u' ? 32768 : 0;
    for (;;) {
        // getc gives EOF both at end of input and on a read error; either ends the sample with
        // what was read so far.
        int c0 = std::getc(stream);
        if (c0 == EOF)
            break;
        int32_t word;
        if (bits == 8) {
            word = c0 * 256;
        } else {
            int c1 = std::getc(stream);
            if (c1 == EOF)
                break; // a last byte without its partner is dropped
            word = order == 'l' ? c0 + 256 * c1 : 256 * c0 + c1;
        }
        s->values[s->length++] = word - bias;
        // Without room for the next value the read cannot go on: give up
        // rather than write past the buffer.
        if (s->length == s->capacity && !grow_double(s, "sample_read_pcm")) {
            sample_destroy(&s);
            return nullptr;
        }
    }
    return s;
}

// Writes "SAMPLE{", the length and each value on its own line, then "}\n": [3, -7] gives
// "SAMPLE{2\n3\n-7\n}\n", 17 bytes with the terminator, while an empty sample gives "SAMPLE{}\n"
// with no count.
char *sample_to_text(const Sample *s)
{
    if (!has_buffer(s)) {
        reason_set("sample_to_text: %s", missing(s));
        return nullptr;
    }
    static const char empty[] = "SAMPLE{}\n";
    char digits[16];
    auto decimal_size = [&](int32_t v) {
        return static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    };
    // The size is counted with the same to_chars conversions that write later, so the text fits
    // exactly: prefix, count and its newline, "}\n", the terminator, and one digit run plus
    // newline per value; 16 digits cover the longest int32.
    size_t size = sizeof empty;
    if (s->length > 0) {
        size = std::strlen("SAMPLE{") + decimal_size(s->length) + 1 + std::strlen("}\n") + 1;
        for (int32_t i = 0; i < s->length; ++i)
            size += decimal_size(s->values[i]) + 1;
    }
    auto *text = static_cast<char *>(std::malloc(size));
    if (!text) {
        reason_set("sample_to_text: out of memory");
        return nullptr;
    }
    if (s->length == 0) {
        std::memcpy(text, empty, sizeof empty);
        return text;
    }
    char *at = text;
    char *const end = text + size;
    auto put = [&](const char *str) {
        size_t n = std::strlen(str);
        std::memcpy(at, str, n);
        at += n;
    };
    auto put_line = [&](int32_t v) {
        at = std::to_chars(at, end, v).ptr;
        *at++ = '\n';
    };
    put("SAMPLE{");
    put_line(s->length);
    for (int32_t i = 0; i < s->length; ++i)
        put_line(s->values[i]);
    put("}\n");
    *at = '\0';
    return text;
}

Sample *sample_from_text(const char *text)
{
    // The two entry points share one core, whose name the reasons give.
    return sample_from_text_bounded(text, SIZE_MAX);
}

// Reads the form sample_to_text writes, a count after the brace and then that many decimal values;
// any text after the last value is ignored.
Sample *sample_from_text_bounded(const char *text, size_t size)
{
    if (!text) {
        reason_set("sample_from_text: no text");
        return nullptr;
    }
    // At most size bytes are read, stopping earlier at a terminator; the SIZE_MAX bound from
    // sample_from_text makes this the whole string.
    const std::string_view all(text, strnlen(text, size));
    size_t word = all.find("SAMPLE");
    // The brace is the first '{' anywhere after the first "SAMPLE", not necessarily right after
    // it.
    size_t brace = word == std::string_view::npos ? word : all.find('{', word + 3);
    if (brace == std::string_view::npos) {
        reason_set("sample_from_text: no \"SAMPLE{\"");
        return nullptr;
    }
    // The reader covers only the text after the brace.
    Reader in{reinterpret_cast<const uint8_t *>(all.data()) + brace + 1, all.size() - brace - 1};

    in.skip_to_digit();
    const uint32_t count = in.decimal();
    // A count too large for a length is refused. Every value takes at least one
    // character, so a count beyond what is left of the text cannot be met either;
    // refusing it first bounds the allocation.
    if (count > INT32_MAX || count > in.left) {
        reason_set("sample_from_text: a count of %u values is more than the text holds", count);
        return nullptr;
    }

    Sample *s = sample_of_length(static_cast<int32_t>(count), "sample_from_text");
    if (!s)
        return nullptr;
    // Before each value anything but a digit or '-' is skipped, so commas, spaces and newlines all
    // work as separators.
    for (int32_t i = 0; i < s->length; ++i) {
        int c;
        while ((c = in.peek()) >= 0 && c != '-' && !reader_is_digit(c))
            in.next();
        if (c < 0) {
            reason_set("sample_from_text: the text ends after %d of %u values", i, count);
            sample_destroy(&s);
            return nullptr;
        }
        const bool negative = c == '-';
        if (negative)
            in.next();
        const uint32_t magnitude = in.decimal();
        // A '-' negates in unsigned arithmetic: -7 becomes 0u - 7, which wraps back to -7, and
        // -2147483648 reaches INT32_MIN without signed overflow.
        s->values[i] = wrap(negative ? 0u - magnitude : magnitude);
    }
    // The closing "}" ends the form but is not needed: all values are in.
    return s;
}
