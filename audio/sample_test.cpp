/*
 * Checks the sample module with GoogleTest, mostly through tables of cases, each row named by
 * SCOPED_TRACE so a failure shows which input broke. The helpers in the anonymous namespace build
 * a sample from a vector, own it for one test, and pass PCM through in-memory streams. Tests
 * assert capacity as well as values, so they fix how much memory each operation allocates (32 on
 * create, doubling on insert, exact sizes elsewhere). The refusal test clears the recorded reason
 * before each call and reads it afterwards, so every row has to produce its own reason.
 */
#include "reason.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A sample holding exactly these values.
Sample *make(const std::vector<int32_t> &values)
{
    // Appends each value at the current length, so the sample keeps the vector's order; any growth
    // past the first 32 slots is left to sample_insert.
    Sample *s = sample_create();
    for (int32_t v : values)
        sample_insert(s, v, s->length);
    return s;
}

std::vector<int32_t> values_of(const Sample *s)
{
    // Copies only the first length values, so slots past the length that are still allocated never
    // take part in a comparison.
    return std::vector<int32_t>(s->values, s->values + s->length);
}

// Owns a sample for the length of a test.
struct Held {
    Sample *s;
    explicit Held(Sample *sample) : s(sample) {}
    explicit Held(const std::vector<int32_t> &values) : s(make(values)) {}
    // Passing &s lets sample_destroy clear the member, and DestroyClearsTheCallersPointer shows
    // that destroying a null sample is accepted, so a Held built from a refused (null) result can
    // still be destroyed.
    ~Held()
    {
        sample_destroy(&s);
    }
    // Copying is deleted so that two Held objects can never destroy the same sample.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
};

// open_memstream keeps data and size current only after a flush or close, so the bytes are copied
// after fclose and the malloc'd buffer is then freed here.
std::vector<unsigned char> write_pcm(const Sample *s, int32_t bits, char order)
{
    char *data = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&data, &size);
    sample_write_pcm(s, f, bits, order);
    std::fclose(f);
    std::vector<unsigned char> bytes(data, data + size);
    std::free(data);
    return bytes;
}

// Returns whatever sample_read_pcm returns, including null; fmemopen takes a non-const buffer,
// hence the const_cast, but mode "rb" only reads it.
Sample *read_pcm(const std::vector<unsigned char> &bytes, int32_t bits, char order, char sign)
{
    // fmemopen refuses a zero-length buffer; an empty stream is a file at its end.
    FILE *f = bytes.empty()
                  ? std::tmpfile()
                  : fmemopen(const_cast<unsigned char *>(bytes.data()), bytes.size(), "rb");
    Sample *s = sample_read_pcm(f, bits, order, sign);
    std::fclose(f);
    return s;
}

} // namespace

// The 33rd insert goes past the 32 slots from sample_create and doubles capacity to 64; value i is
// i * 3, so index 32 holds 96.
TEST(SampleBuffer, GrowsByDoublingAndKeepsVacatedSlots)
{
    Held h(sample_create());
    ASSERT_NE(h.s, nullptr);
    EXPECT_EQ(h.s->length, 0);
    EXPECT_EQ(h.s->capacity, 32);
    for (int32_t i = 0; i < 33; ++i)
        sample_insert(h.s, i * 3, h.s->length);
    EXPECT_EQ(h.s->capacity, 64);
    ASSERT_EQ(h.s->length, 33);
    EXPECT_EQ(sample_get(h.s, 0), 0);
    EXPECT_EQ(sample_get(h.s, 32), 96);

    // Removing the last value leaves it in its slot; lengthening shows it again.
    sample_remove(h.s, 32);
    EXPECT_EQ(h.s->length, 32);
    // Index 32 is now equal to the length, so sample_get refuses it and gives 0, although the slot
    // still holds 96.
    EXPECT_EQ(sample_get(h.s, 32), 0); // beyond the length
    sample_set_length(h.s, 33);
    EXPECT_EQ(sample_get(h.s, 32), 96);
}

TEST(SampleBuffer, InsertRemoveAndIndexChecks)
{
    // Trace: inserting 9 at 1 gives {1, 9, 2, 3}, then 8 at 0 gives {8, 1, 9, 2, 3}, then 7 at 5
    // (the length) appends.
    Held h({1, 2, 3});
    sample_insert(h.s, 9, 1);
    sample_insert(h.s, 8, 0);
    sample_insert(h.s, 7, 5); // index == length appends
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{8, 1, 9, 2, 3, 7}));
    sample_insert(h.s, 6, 7);  // beyond the length
    sample_insert(h.s, 6, -1); // negative
    // With length 6, index 6 is outside for remove and set, and -1 is outside for both, so the
    // values stay as they were.
    sample_remove(h.s, 6);
    sample_remove(h.s, -1);
    sample_set(h.s, 5, 6);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{8, 1, 9, 2, 3, 7}));
    // Removing index 0 gives {1, 9, 2, 3, 7}, and setting index 0 to 5 then gives {5, 9, 2, 3, 7}.
    sample_remove(h.s, 0);
    sample_set(h.s, 5, 0);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{5, 9, 2, 3, 7}));
    EXPECT_EQ(sample_get(h.s, -1), 0);
    EXPECT_EQ(sample_get(h.s, 5), 0);
}

TEST(SampleBuffer, ReserveAndSetLength)
{
    Held h({1, 2, 3, 4});
    sample_reserve(h.s, 2); // shrinks and cuts
    EXPECT_EQ(h.s->capacity, 2);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{1, 2}));
    // A reserve of 0 and a negative length are both refused, which is why capacity and length stay
    // 2.
    sample_reserve(h.s, 0);
    sample_set_length(h.s, -1);
    EXPECT_EQ(h.s->capacity, 2);
    EXPECT_EQ(h.s->length, 2);
    sample_set_length(h.s, 5); // reallocates to exactly 5; new slots are 0
    EXPECT_EQ(h.s->capacity, 5);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{1, 2, 0, 0, 0}));

    // A record without buffer gets its first buffer from either call.
    Sample bare{};
    sample_set_length(&bare, 3);
    ASSERT_NE(bare.values, nullptr);
    EXPECT_EQ(bare.capacity, 3);
    EXPECT_EQ(bare.length, 3);
    std::free(bare.values);

    // Everything else refuses a record without buffer.
    Sample empty{};
    sample_insert(&empty, 1, 0);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(sample_duplicate(&empty), nullptr);
    EXPECT_EQ(sample_to_text(&empty), nullptr);
}

// The module refuses silently, but every refusal says which operation and why.
TEST(SampleBuffer, RefusalsRecordTheirReason)
{
    // The cases capture s and bare by reference; bare claims two values but has no buffer, so any
    // use of it is refused.
    Sample *s = sample_create();
    sample_set_length(s, 3);
    Sample bare{2, 2, nullptr};
    const std::pair<std::function<void()>, const char *> cases[] = {
        {[&] { EXPECT_EQ(sample_get(s, 3), 0); }, "sample_get: the index is outside the sample"},
        {[&] { sample_set(&bare, 1, 0); }, "sample_set: the sample has no buffer"},
        {[&] { sample_insert(nullptr, 1, 0); }, "sample_insert: no sample"},
        {[&] { sample_set_length(s, -1); }, "sample_set_length: a negative length"},
        {[&] { sample_insert_sample(s, s, 0); }, "sample_insert_sample: a sample into itself"},
        {[&] { sample_shift_left(s, 33); }, "sample_shift_left: a count above 32"},
        {[&] { EXPECT_EQ(sample_from_text("SAMPLE{3 1 2"), nullptr); },
         "sample_from_text: the text ends after 2 of 3 values"},
        {[&] { EXPECT_EQ(sample_from_text("SAMPLE 3 1 2 3"), nullptr); },
         "sample_from_text: no \"SAMPLE{\""},
        {[&] { EXPECT_EQ(sample_read_pcm(stdin, 12, 'l', 's'), nullptr); },
         "sample_read_pcm: bits are not 8 or 16"},
    };
    // reason_clear runs before each call, so a reason left over from an earlier row cannot satisfy
    // the next row's expectation.
    for (const auto &[call, reason] : cases) {
        SCOPED_TRACE(reason);
        reason_clear();
        call();
        EXPECT_STREQ(reason_get(), reason);
    }
    // set_length(s, 3) filled three zeros; after all the refusals the length is still 3 and index
    // 2 still reads 0.
    EXPECT_EQ(sample_get(s, 2), 0); // the sample itself is untouched
    EXPECT_EQ(s->length, 3);
    sample_destroy(&s);
}

// A second destroy through the cleared pointer, and a destroy with no pointer at all, must both be
// accepted without effect.
TEST(SampleBuffer, DestroyClearsTheCallersPointer)
{
    Sample *s = sample_create();
    sample_destroy(&s);
    EXPECT_EQ(s, nullptr);
    sample_destroy(&s);
    sample_destroy(nullptr);
}

TEST(SampleFind, SearchesFromStart)
{
    Held h({4, 5, 4, 6});
    struct Case {
        int32_t value, start, index;
    };
    // Each row is value, start and expected index: from start 1 the 4 at index 0 is skipped, so
    // the result is 2; start 4 equals the length and start -1 is negative, so both give -1.
    const Case cases[] = {
        {4, 0, 0}, {4, 1, 2}, {6, 0, 3}, {7, 0, -1}, {4, 4, -1}, {4, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.start);
        EXPECT_EQ(sample_find(h.s, c.value, c.start), c.index);
    }
}

TEST(SampleCopyRange, CopiesAsFromAnUntouchedSource)
{
    Held h({1, 2, 3, 4, 5});
    // Three values from index 0 go to indices 2 to 4, giving {1, 2, 1, 2, 3}; copying one value at
    // a time from the front would have given {1, 2, 1, 2, 1}.
    sample_copy_range(h.s, h.s, 3, 0, 2); // overlapping, towards higher indices
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{1, 2, 1, 2, 3}));
    // Indices 2 to 4 now hold {1, 2, 3}, which land on 0 to 2 and give {1, 2, 3, 2, 3}.
    sample_copy_range(h.s, h.s, 3, 2, 0); // overlapping, towards lower indices
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{1, 2, 3, 2, 3}));

    Held dst({0, 0, 0});
    struct Case {
        int32_t n, sp, dp;
    };
    // In order the rows are: a source range past index 4, more values than dst holds, a negative
    // source position, a negative destination position, zero and negative counts, and a count that
    // adds to position 1 past INT32_MAX; dst must stay all zeros after every one.
    const Case refused[] = {{2, 4, 0}, {4, 0, 0},  {1, -1, 0},       {1, 0, -1},
                            {0, 0, 0}, {-1, 0, 0}, {INT32_MAX, 1, 0}};
    for (const Case &c : refused) {
        sample_copy_range(h.s, dst.s, c.n, c.sp, c.dp);
        EXPECT_EQ(values_of(dst.s), (std::vector<int32_t>{0, 0, 0}));
    }
    // Source indices 3 and 4 hold 2 and 3, and they land at dst indices 1 and 2.
    sample_copy_range(h.s, dst.s, 2, 3, 1);
    EXPECT_EQ(values_of(dst.s), (std::vector<int32_t>{0, 2, 3}));
}

TEST(SampleInsertSample, InsertsAndSizesExactly)
{
    Held dst({1, 2, 3});
    Held src({8, 9});
    // The result has 3 + 2 = 5 values and capacity exactly 5, with no doubling.
    sample_insert_sample(dst.s, src.s, 1);
    EXPECT_EQ(values_of(dst.s), (std::vector<int32_t>{1, 8, 9, 2, 3}));
    EXPECT_EQ(dst.s->capacity, 5);
    sample_insert_sample(dst.s, src.s, 5);
    EXPECT_EQ(values_of(dst.s), (std::vector<int32_t>{1, 8, 9, 2, 3, 8, 9}));
    // Position 8 is past the length of 7, -1 is negative and dst into itself is refused, so each
    // of the three calls leaves the seven values in place.
    sample_insert_sample(dst.s, src.s, 8);
    sample_insert_sample(dst.s, src.s, -1);
    sample_insert_sample(dst.s, dst.s, 0);
    EXPECT_EQ(dst.s->length, 7);

    // Lengths adding past INT32_MAX are refused before anything is read or allocated; a
    // record claiming INT32_MAX values over one slot stands in for 8 GiB of them.
    int32_t slot = 5;
    // This record claims INT32_MAX values over the single int slot. Adding src's two values would
    // need INT32_MAX + 2, so the call is refused, and values must still point at slot, which shows
    // nothing was reallocated.
    Sample huge{INT32_MAX, INT32_MAX, &slot};
    sample_insert_sample(&huge, src.s, 0);
    EXPECT_EQ(huge.length, INT32_MAX);
    EXPECT_EQ(huge.values, &slot);
    // 7 + INT32_MAX also passes 32 bits, so dst keeps its values and its capacity of 7.
    sample_insert_sample(dst.s, &huge, 7);
    EXPECT_EQ(values_of(dst.s), (std::vector<int32_t>{1, 8, 9, 2, 3, 8, 9}));
    EXPECT_EQ(dst.s->capacity, 7);
}

TEST(SampleExtract, ClampsTheRangeAndSizesTheResult)
{
    Held h({1, 2, 3, 4});
    struct Case {
        int32_t from, to;
        std::vector<int32_t> values;
        int32_t capacity;
    };
    // Each row is from, to, the values expected and the capacity expected: from -5 is clipped to
    // 0, to 99 is clipped to 4, and 6..9 clips to an empty range. A non-empty result has exactly
    // as many slots as values, while an empty one has the 32 slots of sample_create.
    const std::vector<Case> cases = {
        {1, 3, {2, 3}, 2},       {-5, 2, {1, 2}, 2}, {2, 99, {3, 4}, 2},
        {0, 4, {1, 2, 3, 4}, 4}, {2, 2, {}, 32},     {6, 9, {}, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        Held part(sample_extract(h.s, c.from, c.to));
        ASSERT_NE(part.s, nullptr);
        EXPECT_EQ(values_of(part.s), c.values);
        EXPECT_EQ(part.s->capacity, c.capacity);
    }
    // from 3 is past to 2, so the result is null rather than an empty sample.
    EXPECT_EQ(sample_extract(h.s, 3, 2), nullptr);
    EXPECT_EQ(sample_extract(nullptr, 0, 1), nullptr);

    // The duplicate has a buffer of its own, sized to the 4 values.
    Held copy(sample_duplicate(h.s));
    EXPECT_EQ(sample_equal(copy.s, h.s), 1);
    EXPECT_EQ(copy.s->capacity, 4);
    EXPECT_NE(copy.s->values, h.s->values);
}

TEST(SampleEqual, ComparesLengthAndValues)
{
    Held a({1, 2}), b({1, 2}), c({1, 3}), d({1}), e1(sample_create()), e2(sample_create());
    EXPECT_EQ(sample_equal(a.s, b.s), 1);
    EXPECT_EQ(sample_equal(a.s, c.s), 0);
    EXPECT_EQ(sample_equal(a.s, d.s), 0);
    EXPECT_EQ(sample_equal(e1.s, e2.s), 1);
    EXPECT_EQ(sample_equal(a.s, nullptr), 0);
    // Two null samples compare as unequal, so null is never equal to anything.
    EXPECT_EQ(sample_equal(nullptr, nullptr), 0);
}

TEST(SampleOrder, ReverseAndRotate)
{
    Held h({1, 2, 3, 4, 5});
    sample_reverse(h.s);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{5, 4, 3, 2, 1}));
    sample_reverse(h.s);
    // Rotating {1, 2, 3, 4, 5} right by 6 is the same as rotating it by 1, which gives {5, 1, 2,
    // 3, 4}; rotating that left by 3 gives {3, 4, 5, 1, 2}.
    sample_rotate_right(h.s, 6); // length + 1 acts as 1
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{5, 1, 2, 3, 4}));
    sample_rotate_left(h.s, 3);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{3, 4, 5, 1, 2}));
    // A rotation by the full length of 5 changes nothing, and the two negative amounts are
    // refused, so the values stay the same.
    sample_rotate_right(h.s, 5);
    sample_rotate_left(h.s, -1);
    sample_rotate_right(h.s, -1);
    EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{3, 4, 5, 1, 2}));

    Held empty(sample_create());
    sample_rotate_right(empty.s, 3);
    sample_rotate_left(empty.s, 3);
    sample_reverse(empty.s);
    EXPECT_EQ(empty.s->length, 0);
}

TEST(SampleArithmetic, ExtremesAddMultiplyScale)
{
    Held a({3, -7, 12, 0}), b({10, 2});
    EXPECT_EQ(sample_max(a.s), 12);
    EXPECT_EQ(sample_min(a.s), -7);
    Held empty(sample_create());
    EXPECT_EQ(sample_max(empty.s), 0);
    EXPECT_EQ(sample_min(nullptr), 0);

    // Only the first two values change: 3 + 10 = 13 and -7 + 2 = -5. The multiply then gives 130
    // and -10, and the scale by -3 gives -390, 30, -36 and 0.
    sample_add(a.s, b.s); // only over the shorter length
    EXPECT_EQ(values_of(a.s), (std::vector<int32_t>{13, -5, 12, 0}));
    sample_multiply(a.s, b.s);
    EXPECT_EQ(values_of(a.s), (std::vector<int32_t>{130, -10, 12, 0}));
    sample_scale(a.s, -3);
    EXPECT_EQ(values_of(a.s), (std::vector<int32_t>{-390, 30, -36, 0}));

    Held big({INT32_MAX, INT32_MIN}), one({1, -1});
    // INT32_MAX + 1 wraps to INT32_MIN, and INT32_MIN + (-1) wraps to INT32_MAX.
    sample_add(big.s, one.s); // wraps
    EXPECT_EQ(values_of(big.s), (std::vector<int32_t>{INT32_MIN, INT32_MAX}));
    // Doubling wraps modulo 2^32: INT32_MIN * 2 becomes 0 and INT32_MAX * 2 becomes 2^32 - 2,
    // which is -2.
    sample_scale(big.s, 2);
    EXPECT_EQ(values_of(big.s), (std::vector<int32_t>{0, -2}));
}

TEST(SampleArithmetic, ShiftsTakeTheLowFiveBitsOfTheCount)
{
    struct Case {
        int32_t count;
        bool left;
        std::vector<int32_t> after;
    };
    // Left by 1 turns 0x40000000 into INT32_MIN, and 32 acts as 0. Right shifts round towards
    // minus infinity, so -5 becomes -3, then -2, and finally -1 at 31. A count of 33 leaves the
    // values unchanged in either direction.
    const std::vector<Case> cases = {
        {1, true, {6, -10, INT32_MIN}},   {33, true, {3, -5, 0x40000000}},
        {32, true, {3, -5, 0x40000000}},  {0, true, {3, -5, 0x40000000}},
        {1, false, {1, -3, 0x20000000}},  {2, false, {0, -2, 0x10000000}},
        {33, false, {3, -5, 0x40000000}}, {31, false, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << c.count);
        // Each row starts from a fresh sample; the conditional on the next line picks between two
        // functions of the same type and calls the one chosen.
        Held h({3, -5, 0x40000000});
        (c.left ? sample_shift_left : sample_shift_right)(h.s, c.count);
        EXPECT_EQ(values_of(h.s), c.after);
    }
}

TEST(SampleNormalise, MapsMinimumToLowAndMaximumNearHigh)
{
    struct Case {
        std::vector<int32_t> before;
        int32_t low, high;
        std::vector<int32_t> after;
    };
    // In the first row 10 lies halfway between 0 and 20, so it maps to halfway between 0 and 100,
    // which is 50; samples of one value, of equal values or of no values are left as they were.
    const std::vector<Case> cases = {
        {{0, 10, 20}, 0, 100, {0, 50, 100}},
        {{0, 3}, 0, 10, {0, 9}}, // truncation leaves the maximum just below high
        {{-100, 100}, -1000, 1000, {-1000, 1000}},
        {{5, 5, 5}, 0, 100, {5, 5, 5}}, // no range: unchanged
        {{7}, 0, 100, {7}},
        {{}, 0, 100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.before.size() << " values to " << c.low << ".." << c.high);
        Held h(c.before);
        sample_normalise(h.s, c.low, c.high);
        EXPECT_EQ(values_of(h.s), c.after);
    }
}

// Spans and ranges past 16 bits overflow 32-bit arithmetic: every result must
// still lie in the range asked for.
TEST(SampleNormalise, WideSpansAndRangesStayWithinLowAndHigh)
{
    struct Case {
        std::vector<int32_t> before;
        int32_t low, high;
        std::vector<int32_t> after;
    };
    // In the first row -500 maps to -32768, 0 to 3640 and 400 to 32766. The INT32_MAX and
    // INT32_MIN row spans 2^32 - 1, more than int32_t can hold, and both values come out as 0.
    const std::vector<Case> cases = {
        // The maximum lands a little below high, as truncation does everywhere.
        {{-500, 0, 400}, -32768, 32767, {-32768, 3640, 32766}},
        {{-70000, 0, 70000}, -32768, 32767, {-32768, -2, 32765}},
        // A range of -1 in 32 bits once made the division trap.
        {{INT32_MAX, INT32_MIN}, 0, 32768, {0, 0}},
        {{0, 1}, INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MAX}},
        {{0, 10}, 100, -100, {100, -100}}, // high below low turns the values round
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.before.size() << " values to " << c.low << ".." << c.high);
        Held h(c.before);
        sample_normalise(h.s, c.low, c.high);
        EXPECT_EQ(values_of(h.s), c.after);
    }
}

TEST(SampleResample, DropsOrRepeatsNearestValues)
{
    auto iota = [](int32_t n) {
        std::vector<int32_t> v;
        for (int32_t i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    };
    struct Case {
        std::vector<int32_t> before;
        int32_t n;
        std::vector<int32_t> after;
    };
    // Each row is the values before, the new length and the values expected: {1, 2} to 4 repeats
    // each value twice; {1, 2, 3, 4} to 2 keeps every second value and ends on 4; 1 to 10 becomes
    // {4, 7, 10}. Even a length of 1 ends on the last value.
    const std::vector<Case> cases = {
        {{1, 2}, 4, {1, 1, 2, 2}}, {{1, 2, 3}, 4, {1, 2, 3, 3}}, {{1, 2, 3, 4}, 2, {2, 4}},
        {iota(10), 3, {4, 7, 10}}, {{5}, 3, {5, 5, 5}},          {{1, 2, 3}, 1, {3}},
        {{1, 2, 3}, 3, {1, 2, 3}}, // same length: unchanged
        {{1, 2, 3}, 0, {1, 2, 3}}, // refused
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.size() << " to " << c.n);
        Held h(c.before);
        sample_resample(h.s, c.n);
        EXPECT_EQ(values_of(h.s), c.after);
    }

    // Every size pair stays inside both buffers (run under AddressSanitizer),
    // keeps the values in order and ends on the last one.
    for (int32_t from = 1; from <= 40; ++from) {
        for (int32_t to = 1; to <= 40; ++to) {
            if (to == from)
                continue; // refused, as in the table
            SCOPED_TRACE(testing::Message() << from << " to " << to);
            Held h(iota(from));
            sample_resample(h.s, to);
            ASSERT_EQ(h.s->length, to);
            EXPECT_EQ(h.s->capacity, to);
            std::vector<int32_t> out = values_of(h.s);
            EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
            EXPECT_EQ(out.back(), from);
            if (to > from) {
                EXPECT_EQ(out.front(), 1);
            }
        }
    }
}

TEST(SampleAlignment, MatchCountAndBestOffset)
{
    Held a({1, 2, 3, 4}), b({3, 4, 5}), c({9, 9}), e(sample_create());
    struct Case {
        int32_t offset, count;
    };
    // With a = {1, 2, 3, 4} and b = {3, 4, 5}, offset 2 lines up 3 with 3 and 4 with 4, while 5
    // falls past a's end, so the count is 2. Offsets -3 and 4 leave no overlap at all.
    const Case cases[] = {{2, 2}, {0, 0}, {-2, 0}, {-3, 0}, {4, 0}, {3, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.offset);
        EXPECT_EQ(sample_match_count(a.s, b.s, k.offset), k.count);
    }
    Held d({5, 1, 2});
    // At offset -1, d's 5 lies before a's start, and d's 1 and 2 line up with a's 1 and 2.
    EXPECT_EQ(sample_match_count(a.s, d.s, -1), 2); // b starts before a

    EXPECT_EQ(sample_best_offset(a.s, a.s), 0);
    EXPECT_EQ(sample_best_offset(a.s, b.s), 2);
    EXPECT_EQ(sample_best_offset(a.s, d.s), -1);
    // c shares no value with a, so the result is -(c's length), which is -2. The empty sample and
    // the null sample both give 0.
    EXPECT_EQ(sample_best_offset(a.s, c.s), -2); // nothing matches
    EXPECT_EQ(sample_best_offset(a.s, e.s), 0);
    EXPECT_EQ(sample_best_offset(a.s, nullptr), 0);
}

TEST(SamplePcm, WritesClampedBytesInEitherOrder)
{
    using Bytes = std::vector<unsigned char>;
    struct Case {
        std::vector<int32_t> values;
        int32_t bits;
        char order;
        Bytes bytes;
    };
    // For 16 bits 40000 clamps to 32767, written ff 7f, and -40000 clamps to -32768, written 00
    // 80. For 8 bits 200 becomes 0x7f and -200 becomes 0x80. For 24 bits 9000000 clamps to
    // 0x7fffff and -9000000 to 0x800000.
    const std::vector<Case> cases = {
        {{40000, -40000, 0x1234}, 16, 'l', {0xff, 0x7f, 0x00, 0x80, 0x34, 0x12}},
        {{0x1234}, 16, 'b', {0x12, 0x34}},
        {{0x1234}, 7, 'x', {0x34, 0x12}}, // unknown bits: 16, unknown order: little
        {{200, -200, -1}, 8, 'l', {0x7f, 0x80, 0xff}},
        {{0x123456, 9000000, -9000000},
         24,
         'l',
         {0x56, 0x34, 0x12, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80}},
        {{0x123456}, 24, 'b', {0x12, 0x34, 0x56}},
        {{INT32_MIN, 0x01020304}, 32, 'l', {0x01, 0x00, 0x00, 0x80, 0x04, 0x03, 0x02, 0x01}},
        {{0x01020304}, 32, 'b', {0x01, 0x02, 0x03, 0x04}},
        {{}, 16, 'l', {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, order " << c.order);
        Held h(c.values);
        EXPECT_EQ(write_pcm(h.s, c.bits, c.order), c.bytes);
    }

    // Many values cross the internal write buffer without loss.
    Held ramp(sample_create());
    for (int32_t i = 0; i < 5000; ++i)
        sample_insert(ramp.s, i, i);
    // 5000 values at 3 bytes each make 15000 bytes; the last value, 4999, is 0x001387 in
    // big-endian order.
    Bytes bytes = write_pcm(ramp.s, 24, 'b');
    ASSERT_EQ(bytes.size(), 15000u);
    EXPECT_EQ((Bytes{bytes[14997], bytes[14998], bytes[14999]}), (Bytes{0x00, 0x13, 0x87}));
    // A null stream is refused, and nothing is written.
    sample_write_pcm(ramp.s, nullptr, 16, 'l');
}

TEST(SamplePcm, ReadsWordsAsTheirBitPattern)
{
    using Bytes = std::vector<unsigned char>;
    struct Case {
        Bytes bytes;
        int32_t bits;
        char order, sign;
        std::vector<int32_t> values;
    };
    // Signed 16-bit words are not sign-extended: ff ff reads 65535. Unsigned words are moved down
    // by 32768, so 0x8000 becomes 0 and 0xffff becomes 32767. An 8-bit value is multiplied by 256
    // first: unsigned 0xff gives 65280 - 32768 = 32512, and signed 0x80 stays 32768.
    const std::vector<Case> cases = {
        {{0x34, 0x12}, 16, 'l', 's', {0x1234}},
        {{0x34, 0x12}, 16, 'b', 's', {0x3412}},
        {{0xff, 0xff, 0x00, 0x80}, 16, 'l', 's', {0xffff, 0x8000}},
        {{0x00, 0x80, 0xff, 0xff}, 16, 'l', 'u', {0, 32767}},
        {{0x34, 0x12, 0x99}, 16, 'l', 's', {0x1234}}, // odd byte dropped
        {{0x80, 0x00, 0xff}, 8, 'l', 'u', {0, -32768, 32512}},
        {{0x80, 0x01, 0xff}, 8, 'b', 's', {32768, 256, 65280}},
        {{}, 8, 'l', 's', {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << c.order << c.sign << " " << c.bytes.size());
        Held h(read_pcm(c.bytes, c.bits, c.order, c.sign));
        ASSERT_NE(h.s, nullptr);
        EXPECT_EQ(values_of(h.s), c.values);
    }

    struct Refused {
        int32_t bits;
        char order, sign;
    };
    // The rows are refused for 24 bits, order 'x', signedness 'x' and 0 bits, and each gives null.
    const Refused refused[] = {{24, 'l', 's'}, {16, 'x', 's'}, {16, 'l', 'x'}, {0, 'b', 'u'}};
    for (const Refused &r : refused)
        EXPECT_EQ(read_pcm({1, 2}, r.bits, r.order, r.sign), nullptr);
    EXPECT_EQ(sample_read_pcm(nullptr, 16, 'l', 's'), nullptr);
}

TEST(SamplePcm, ReadGrowsFrom1024ByDoubling)
{
    // Byte i holds i mod 256, so index 2047 holds 255, read as 255 * 256, and index 2048 holds 0.
    // The 2049th value grows the capacity from 1024 through 2048 to 4096.
    std::vector<unsigned char> bytes(2049);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    Held h(read_pcm(bytes, 8, 'l', 's'));
    ASSERT_NE(h.s, nullptr);
    EXPECT_EQ(h.s->length, 2049);
    EXPECT_EQ(h.s->capacity, 4096);
    EXPECT_EQ(sample_get(h.s, 2048), 0);
    EXPECT_EQ(sample_get(h.s, 2047), 255 * 256);

    Held small(read_pcm({1}, 8, 'l', 's'));
    EXPECT_EQ(small.s->capacity, 1024);
}

TEST(SampleText, WritesTheTextForm)
{
    Held empty(sample_create());
    char *text = sample_to_text(empty.s);
    // An empty sample writes no count at all between the braces.
    EXPECT_STREQ(text, "SAMPLE{}\n");
    std::free(text);

    Held h({5, -12});
    text = sample_to_text(h.s);
    EXPECT_STREQ(text, "SAMPLE{2\n5\n-12\n}\n");
    std::free(text);
    EXPECT_EQ(sample_to_text(nullptr), nullptr);
}

TEST(SampleText, RoundTripsAnySample)
{
    const std::vector<std::vector<int32_t>> samples = {
        {0}, {5, -12}, {INT32_MIN, INT32_MAX, -1, 0, 1, 1000000000}, {}};
    for (const auto &values : samples) {
        SCOPED_TRACE(values.size());
        Held h(values);
        char *text = sample_to_text(h.s);
        ASSERT_NE(text, nullptr);
        Held back(sample_from_text(text));
        ASSERT_NE(back.s, nullptr) << text;
        EXPECT_EQ(values_of(back.s), values);
        std::free(text);
    }
}

TEST(SampleText, ParsesLooseTextAndRefusesTextThatEndsEarly)
{
    struct Case {
        const char *text;
        bool parses;
        std::vector<int32_t> values;
    };
    // Each row is the text, whether it parses, and the values expected. Any byte that is not a
    // digit or "-" separates values, including "," ";" "+" and bytes above 127. A count with no
    // values after it ("SAMPLE{") reads as empty. A count of 4294967295, 4294967296 or 2147483647,
    // or one larger than the number of values present, is refused.
    const std::vector<Case> cases = {
        {"junk SAMPLE{3 1,2;3} trailing", true, {1, 2, 3}},
        {"SAMPLE{2 +5 x-3}", true, {5, -3}},   // "+" only separates
        {"SAMPLE{3 --5 7}", true, {0, -5, 7}}, // a lone "-" reads as 0
        {"SAMPLE{2 1 2", true, {1, 2}},        // closing brace not needed
        {"SAMPLE{1 99999999999}", true, {-1}}, // the value saturates at 2^32 - 1
        {"SAMPLE{-2 1 2}", true, {1, 2}},      // the count skips the "-"
        {"SAMPLE{}", true, {}},
        {"SAMPLE{", true, {}},
        {"SAMPLE 2 1 2", false, {}},
        {"sample{2 1 2}", false, {}},
        {"SAMPLE{3 1 2", false, {}},
        {"SAMPLE{2 1 ", false, {}},
        {"SAMPLE{4294967295 1 2}", false, {}},
        {"SAMPLE{4294967297 5}", false, {}}, // a count past 32 bits is no count of 1
        {"SAMPLE{4294967296}", false, {}},   // nor of 0
        {"SAMPLE{2147483648 1}", false, {}},
        {"SAMPLE{2147483647 1 2}", false, {}}, // more values than the text has characters
        {"SAMPLE{4 1 2}", false, {}},          // fewer values than characters
        {"\xffSAMPLE{\xfe"
         "2\x80"
         "1\x81"
         "2}",
         true,
         {1, 2}}, // bytes above 127 separate values
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Held h(sample_from_text(c.text));
        if (!c.parses) {
            EXPECT_EQ(h.s, nullptr);
            continue;
        }
        ASSERT_NE(h.s, nullptr);
        EXPECT_EQ(values_of(h.s), c.values);
        // A parsed sample has exactly one slot per value, or the 32 slots of sample_create when it
        // is empty.
        EXPECT_EQ(h.s->capacity, c.values.empty() ? 32 : static_cast<int32_t>(c.values.size()));
    }
    EXPECT_EQ(sample_from_text(nullptr), nullptr);
}

TEST(SampleText, BoundedReaderStopsAtTheGivenSize)
{
    // No terminating zero: the reader must not look past the ten bytes.
    const char unterminated[10] = {'S', 'A', 'M', 'P', 'L', 'E', '{', '2', ' ', '1'};
    // The ten bytes hold a count of 2 but only the single value 1, so the text is refused.
    EXPECT_EQ(sample_from_text_bounded(unterminated, sizeof unterminated), nullptr);
    Held one(sample_from_text_bounded(unterminated + 0, 9)); // "SAMPLE{2 " cannot hold 2 values
    EXPECT_EQ(one.s, nullptr);

    const char cut[] = "SAMPLE{2 1 2}";
    Held first(sample_from_text_bounded(cut, 11)); // "SAMPLE{2 1 "
    EXPECT_EQ(first.s, nullptr);
    Held both(sample_from_text_bounded(cut, 12)); // "SAMPLE{2 1 2"
    ASSERT_NE(both.s, nullptr);
    EXPECT_EQ(values_of(both.s), (std::vector<int32_t>{1, 2}));
    // Reading stops at the embedded zero, so only the first text is decoded, even though the size
    // allows 100 bytes.
    Held upto_zero(sample_from_text_bounded("SAMPLE{1 7}\0SAMPLE{2 1 2}", 100));
    ASSERT_NE(upto_zero.s, nullptr);
    EXPECT_EQ(values_of(upto_zero.s), (std::vector<int32_t>{7}));
}

TEST(SampleText, EveryCutOfATextIsRefusedOrHoldsItsValuesSoFar)
{
    // Each cut is parsed from a heap block of its own size, so that the
    // sanitizer build catches a read past the terminating zero.
    const std::string full = "SAMPLE{3\n1\n-2\n300\n}\n";
    const size_t last = full.find("300");
    // Cuts of 0 to 6 bytes lack "SAMPLE{" and give null; each cut gets its own allocation of
    // exactly n + 1 bytes.
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(full.substr(0, n));
        char *text = static_cast<char *>(std::malloc(n + 1));
        std::memcpy(text, full.data(), n);
        text[n] = '\0';
        Held h(sample_from_text(text));
        std::free(text);
        // "SAMPLE{" alone reads a count of 0; after it, text is refused until
        // the last value has begun, which then holds the digits cut so far.
        if (n == full.find('{') + 1) {
            ASSERT_NE(h.s, nullptr);
            EXPECT_EQ(h.s->length, 0);
        } else if (n <= last) {
            EXPECT_EQ(h.s, nullptr);
        } else {
            ASSERT_NE(h.s, nullptr);
            // Cut last + 1 ends after "3" and last + 2 after "30"; any longer cut holds the whole
            // of 300.
            int32_t cut = n == last + 1 ? 3 : n == last + 2 ? 30 : 300;
            EXPECT_EQ(values_of(h.s), (std::vector<int32_t>{1, -2, cut}));
            EXPECT_EQ(h.s->capacity, 3);
        }
    }
}
