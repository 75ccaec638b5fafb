/*
 * Runs every list case twice with gtest's typed tests: once over the integer entry points through
 * IntList and once over the reference ones through RefList. Both give each operation the same name
 * and map a small integer to an item. The ArrayList fixture records each list it hands out and
 * destroys them in TearDown. TearDown also turns array_verbose off so one test's printing does not
 * carry into the next. Refusals are checked by capturing standard output, which must hold one
 * "ARRAY error" line when verbose and nothing otherwise, and by reading the recorded reason.
 */
#include "array.h"
#include "reason.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Both item widths run the same cases; item(v) stands for the value v in the
// list under test, item(0) being the zero item (the null reference).
struct IntList {
    using Array = IntArray;
    using Item = int32_t;
    // For integer lists the item for v is v itself.
    static Item item(int32_t v)
    {
        return v;
    }
    // These are pointers to the entry points, so the test bodies call L::append and the rest
    // without knowing the item width.
    static constexpr auto create = array_create;
    static constexpr auto destroy = array_destroy;
    static constexpr auto grow = array_grow;
    static constexpr auto append = array_append;
    static constexpr auto pop = array_pop;
    static constexpr auto get = array_get;
    static constexpr auto set = array_set;
    static constexpr auto insert = array_insert;
    static constexpr auto remove = array_remove;
    static constexpr auto find = array_find;
    static constexpr auto insert_range = array_insert_range;
    static constexpr auto remove_range = array_remove_range;
    static constexpr auto extract = array_extract;
    static constexpr auto duplicate = array_duplicate;
    static constexpr auto equal = array_equal;
};

struct RefList {
    using Array = RefArray;
    using Item = void *;
    static Item item(int32_t v)
    {
        // Converting through intptr_t turns small integers into distinct references and 0 into the
        // null reference. The tests only compare them and never dereference them.
        return reinterpret_cast<void *>(static_cast<intptr_t>(v));
    }
    static constexpr auto create = array_ref_create;
    static constexpr auto destroy = array_ref_destroy;
    static constexpr auto grow = array_ref_grow;
    static constexpr auto append = array_ref_append;
    static constexpr auto pop = array_ref_pop;
    static constexpr auto get = array_ref_get;
    static constexpr auto set = array_ref_set;
    static constexpr auto insert = array_ref_insert;
    static constexpr auto remove = array_ref_remove;
    static constexpr auto find = array_ref_find;
    static constexpr auto insert_range = array_ref_insert_range;
    static constexpr auto remove_range = array_ref_remove_range;
    static constexpr auto extract = array_ref_extract;
    static constexpr auto duplicate = array_ref_duplicate;
    static constexpr auto equal = array_ref_equal;
};

template <typename L> class ArrayList : public testing::Test
{
  protected:
    using Array = typename L::Array;
    using Item = typename L::Item;

    // Each kept entry is destroyed through a reference, which nulls it. A list the test frees
    // itself must not be kept, or it would be destroyed again here.
    void TearDown() override
    {
        array_verbose = 0;
        for (Array *&a : made)
            if (a)
                L::destroy(&a);
    }

    // A list holding these values, released at the end of the test.
    Array *make(const std::vector<int32_t> &values)
    {
        // create's result is not checked here; append refuses a null list, and TearDown skips null
        // entries.
        Array *a = L::create();
        for (int32_t v : values)
            L::append(a, L::item(v));
        return keep(a);
    }

    Array *keep(Array *a)
    {
        made.push_back(a);
        return a;
    }

    static std::vector<Item> items(const std::vector<int32_t> &values)
    {
        std::vector<Item> out;
        for (int32_t v : values)
            out.push_back(L::item(v));
        return out;
    }

    // Copies only the slots below count; tests that look past count read a->items directly.
    static std::vector<Item> items_of(const Array *a)
    {
        return std::vector<Item>(a->items, a->items + a->count);
    }

    // What a call prints on standard output.
    static std::string printed(const std::function<void()> &call)
    {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    std::vector<Array *> made;
};

using ItemWidths = testing::Types<IntList, RefList>;
TYPED_TEST_SUITE(ArrayList, ItemWidths);

} // namespace

TYPED_TEST(ArrayList, GrowsByDoubling)
{
    using L = TypeParam;
    auto *a = this->keep(L::create());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->capacity, 2);
    EXPECT_EQ(a->count, 0);
    // Both fresh slots start as the zero item because create zero-fills them.
    EXPECT_EQ(a->items[0], L::item(0));
    EXPECT_EQ(a->items[1], L::item(0));
    // The first two appends fill capacity 2; the third doubles it to 4.
    for (int32_t v = 1; v <= 3; ++v)
        L::append(a, L::item(v));
    EXPECT_EQ(a->capacity, 4);
    L::append(a, L::item(4));
    EXPECT_EQ(a->capacity, 4);
    // The fourth append filled capacity 4; this fifth one doubles it to 8.
    L::append(a, L::item(5));
    EXPECT_EQ(a->capacity, 8);
    EXPECT_EQ(this->items_of(a), this->items({1, 2, 3, 4, 5}));
    // An explicit grow doubles even when slots are free, and keeps the five items.
    EXPECT_EQ(L::grow(a), 1);
    EXPECT_EQ(a->capacity, 16);
    EXPECT_EQ(this->items_of(a), this->items({1, 2, 3, 4, 5}));
}

TYPED_TEST(ArrayList, GetSetPopInsert)
{
    using L = TypeParam;
    auto *a = this->make({1, 2});
    // Inserting 7 at 0 into {1, 2} at capacity 2 doubles it to 4. Then 8 at 2 fills it, and 9 at 4
    // doubles it to 8, which 701 checks.
    L::insert(a, L::item(7), 0);
    L::insert(a, L::item(8), 2);
    L::insert(a, L::item(9), 4); // index == count appends
    EXPECT_EQ(this->items_of(a), this->items({7, 1, 8, 2, 9}));
    EXPECT_EQ(a->capacity, 8);
    L::set(a, L::item(6), 1);
    EXPECT_EQ(L::get(a, 1), L::item(6));
    EXPECT_EQ(L::get(a, 4), L::item(9));
    // Pops come from the end: 9, then 2.
    EXPECT_EQ(L::pop(a), L::item(9));
    EXPECT_EQ(L::pop(a), L::item(2));
    EXPECT_EQ(this->items_of(a), this->items({7, 6, 8}));
}

TYPED_TEST(ArrayList, RemoveClearsTheFreedSlot)
{
    using L = TypeParam;
    auto *a = this->make({7, 8, 9});
    L::remove(a, 0);
    EXPECT_EQ(this->items_of(a), this->items({8, 9}));
    // After index 0 is removed from three items, count is 2 and slot 2, which held 9, is reset.
    // Capacity is 4, so slot 2 is still inside the block.
    EXPECT_EQ(a->items[2], L::item(0));
    L::remove(a, 1);
    EXPECT_EQ(this->items_of(a), this->items({8}));
    EXPECT_EQ(a->items[1], L::item(0));
}

TYPED_TEST(ArrayList, RemoveRangeLeavesFreedSlotsAlone)
{
    using L = TypeParam;
    auto *a = this->make({1, 2, 3, 4, 5});
    L::remove_range(a, 1, 3);
    EXPECT_EQ(this->items_of(a), this->items({1, 4, 5}));
    // remove_range leaves slots 3 and 4 holding the old 4 and 5, unlike remove.
    EXPECT_EQ(a->items[3], L::item(4));
    EXPECT_EQ(a->items[4], L::item(5));
    // The whole remaining range [0, 3) may be removed, which empties the list.
    L::remove_range(a, 0, 3);
    EXPECT_EQ(a->count, 0);
}

TYPED_TEST(ArrayList, InsertRange)
{
    using L = TypeParam;
    auto *src = this->make({1, 2, 3});
    auto *dst = this->make({9, 9});
    // [0, 2) of src is {1, 2}, placed before dst's item 1: dst grows from 2 to 4 and becomes {9,
    // 1, 2, 9}.
    L::insert_range(src, dst, 0, 2, 1);
    EXPECT_EQ(this->items_of(dst), this->items({9, 1, 2, 9}));
    // at equals dst's count of 4, so this appends. Six items at capacity 4 make make_room double
    // it to 8.
    L::insert_range(src, dst, 1, 3, 4); // at the end, growing twice over
    EXPECT_EQ(this->items_of(dst), this->items({9, 1, 2, 9, 2, 3}));
    EXPECT_EQ(dst->capacity, 8);

    // Into itself: the inserted items are those from before the call.
    L::insert_range(src, src, 1, 3, 0);
    // [1, 3) of {1, 2, 3} is {2, 3}, copied before the shift, so the list becomes {2, 3, 1, 2, 3}.
    EXPECT_EQ(this->items_of(src), this->items({2, 3, 1, 2, 3}));
}

TYPED_TEST(ArrayList, FindSkipsTheZeroItem)
{
    using L = TypeParam;
    auto *a = this->make({0, 5, 6, 5});
    // The stored 0 at index 0 does not block the search: 5 is found at its first place, 1, and 6
    // at 2.
    EXPECT_EQ(L::find(a, L::item(5)), 1);
    EXPECT_EQ(L::find(a, L::item(6)), 2);
    EXPECT_EQ(L::find(a, L::item(7)), -1);
    array_verbose = 1;
    // Searching for the zero item is refused with -1 and one printed line.
    EXPECT_EQ(this->printed([&] { EXPECT_EQ(L::find(a, L::item(0)), -1); }), "ARRAY error\n");
}

TYPED_TEST(ArrayList, ExtractDuplicateAndEqual)
{
    using L = TypeParam;
    auto *a = this->make({1, 2, 3, 4, 5});
    // Extracting the whole range and duplicating must give equal lists.
    auto *whole = this->keep(L::extract(a, 0, a->count));
    auto *copy = this->keep(L::duplicate(a));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(L::equal(whole, copy), 1);
    EXPECT_EQ(this->items_of(copy), this->items({1, 2, 3, 4, 5}));
    // Five appends from capacity 2 double it to 4, then to 8.
    EXPECT_EQ(copy->capacity, 8); // smallest power of two that holds five
    auto *one = this->keep(L::extract(a, 4, 5));
    EXPECT_EQ(this->items_of(one), this->items({5}));
    // A single item fits the starting capacity of 2, so no growth happens.
    EXPECT_EQ(one->capacity, 2);
    // Duplicating an empty list takes the create path, giving count 0 and capacity 2.
    auto *empty = this->keep(L::duplicate(this->make({})));
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->capacity, 2);

    // Two nulls are the same pointer, so they are equal.
    EXPECT_EQ(L::equal(nullptr, nullptr), 1);
    EXPECT_EQ(L::equal(a, a), 1);
    EXPECT_EQ(L::equal(a, nullptr), 0);
    EXPECT_EQ(L::equal(nullptr, a), 0);
    // a has 5 items and one has 1; the counts differ.
    EXPECT_EQ(L::equal(a, one), 0);
    L::set(copy, L::item(7), 2);
    EXPECT_EQ(L::equal(a, copy), 0);

    // Only the items below the count are compared.
    auto *b = this->make({1, 2, 3});
    auto *c = this->make({1, 2, 4});
    // pop leaves the old item in slot 2 (3 in b, 4 in c). equal stops at count 2, so b and c
    // compare equal.
    L::pop(b);
    L::pop(c);
    EXPECT_EQ(L::equal(b, c), 1);
}

TYPED_TEST(ArrayList, RefusalsReportOnceAndChangeNothing)
{
    using L = TypeParam;
    auto *a = this->make({1, 2, 3});
    auto *empty = this->make({});
    typename L::Array *none = nullptr;
    // Every case must be refused: it reports once, records a reason, and leaves a and empty as
    // they were. The first word of its name is the operation the reason must name.
    const std::vector<std::pair<const char *, std::function<void()>>> refusals = {
        {"pop empty", [&] { EXPECT_EQ(L::pop(empty), L::item(0)); }},
        {"pop null", [&] { EXPECT_EQ(L::pop(nullptr), L::item(0)); }},
        {"get at count", [&] { EXPECT_EQ(L::get(a, 3), L::item(0)); }},
        {"get negative", [&] { EXPECT_EQ(L::get(a, -1), L::item(0)); }},
        {"set at count", [&] { L::set(a, L::item(9), 3); }},
        {"insert past count", [&] { L::insert(a, L::item(9), 4); }},
        {"insert negative", [&] { L::insert(a, L::item(9), -1); }},
        {"remove at count", [&] { L::remove(a, 3); }},
        {"append null", [&] { L::append(nullptr, L::item(9)); }},
        {"grow null", [&] { EXPECT_EQ(L::grow(nullptr), 0); }},
        {"find null", [&] { EXPECT_EQ(L::find(nullptr, L::item(1)), -1); }},
        {"remove_range from == to", [&] { L::remove_range(a, 1, 1); }},
        {"remove_range past count", [&] { L::remove_range(a, 1, 4); }},
        {"remove_range negative", [&] { L::remove_range(a, -1, 2); }},
        {"insert_range from == to", [&] { L::insert_range(a, empty, 1, 1, 0); }},
        {"insert_range past source", [&] { L::insert_range(a, empty, 0, 4, 0); }},
        {"insert_range at past count", [&] { L::insert_range(a, empty, 0, 1, 1); }},
        {"insert_range null", [&] { L::insert_range(nullptr, empty, 0, 1, 0); }},
        {"extract from == to", [&] { EXPECT_EQ(L::extract(a, 2, 2), nullptr); }},
        {"extract past count", [&] { EXPECT_EQ(L::extract(a, 0, 4), nullptr); }},
        {"duplicate null", [&] { EXPECT_EQ(L::duplicate(nullptr), nullptr); }},
        {"destroy null pointer", [&] { L::destroy(&none); }},
        {"destroy null address", [&] { L::destroy(nullptr); }},
    };
    // Each case runs twice, verbose and then quiet, so the single printed line appears only while
    // verbose.
    for (const auto &[name, call] : refusals) {
        SCOPED_TRACE(name);
        array_verbose = 1;
        // Clearing first ensures the checked reason was set by this call.
        reason_clear();
        EXPECT_EQ(this->printed(call), "ARRAY error\n");
        // The reason names the operation, the case's first word.
        const std::string verb = std::string(name).substr(0, std::string(name).find(' '));
        const std::string reason = reason_get();
        EXPECT_EQ(reason.rfind("array_", 0), 0u) << reason;
        EXPECT_NE(reason.find("_" + verb + ": "), std::string::npos) << reason;
        array_verbose = 0;
        EXPECT_EQ(this->printed(call), "");
        EXPECT_EQ(this->items_of(a), this->items({1, 2, 3}));
        // a's three appends grew its capacity from 2 to 4; a refusal that grew or shrank it would
        // show here.
        EXPECT_EQ(a->capacity, 4);
        EXPECT_EQ(empty->count, 0);
    }
}

TYPED_TEST(ArrayList, GrowthBeyondThe32BitCountIsRefused)
{
    using L = TypeParam;
    // Records made by hand: growth must refuse before touching the items.
    typename L::Item slot[1] = {};
    // Capacity 1 << 30 is 1073741824, one past INT32_MAX / 2, so grow refuses. count is the same,
    // so append and insert both need growth.
    typename L::Array huge{1 << 30, 1 << 30, slot};
    // Capacity 0 fails grow's at-least-1 check. With count 0, insert at 0 passes its index check
    // and still needs growth.
    typename L::Array slotless{0, 0, slot};
    for (typename L::Array *a : {&huge, &slotless}) {
        const int32_t count = a->count;
        array_verbose = 1;
        EXPECT_EQ(this->printed([&] { L::append(a, L::item(1)); }), "ARRAY error\n");
        // Index 0 lies within 0 to count for both records, so insert gets as far as make_room.
        EXPECT_EQ(this->printed([&] { L::insert(a, L::item(1), 0); }), "ARRAY error\n");
        EXPECT_EQ(this->printed([&] { EXPECT_EQ(L::grow(a), 0); }), "ARRAY error\n");
        EXPECT_EQ(a->count, count);
        // items still points at the local slot, so growth was refused before anything was
        // allocated or freed.
        EXPECT_EQ(a->items, slot);
    }
}

TYPED_TEST(ArrayList, DestroyClearsTheCallersPointer)
{
    using L = TypeParam;
    // This list is not kept, since the fixture would destroy it a second time.
    auto *a = L::create();
    L::append(a, L::item(1));
    L::destroy(&a);
    EXPECT_EQ(a, nullptr);
}

TEST(ArrayError, PrintsOnlyWhenVerbose)
{
    // The first call runs while array_verbose is 0 and prints nothing, so the capture holds a
    // single line.
    testing::internal::CaptureStdout();
    array_error();
    array_verbose = 1;
    array_error();
    // Reset so later tests start quiet; this plain TEST has no fixture TearDown to do it.
    array_verbose = 0;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ARRAY error\n");
}
