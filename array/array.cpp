/*
 * Implements growable lists of 32-bit integers and of untyped references with one set of templates
 * over the record type. The array_* and array_ref_* entry points at the end instantiate those
 * templates for IntArray and RefArray. Items live in a calloc'd block whose capacity starts at 2
 * and changes only by doubling in grow, which make_room drives for append, insert_at and
 * insert_range. Every operation except equal checks its list, index or range first. On refusal it
 * records a reason naming the operation, calls array_error once, and returns a zero item, null, -1
 * or nothing.
 */
#include "array.h"

#include "reason.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

uint8_t array_verbose = 0;

namespace
{

[[maybe_unused]] const char *const array_identity[] = {"CODE    ", "C++20   ", "OsvaldVT",
                                                       "20101011", "ARRAY   "};

// One implementation of the list serves both item widths: Array is IntArray
// or RefArray, whose fields differ only in the item type.
template <typename Array> using Item = std::remove_pointer_t<decltype(Array::items)>;

// The prefix of the operations on Array, which a reason names.
template <typename Array>
constexpr const char *family = std::is_same_v<Array, IntArray> ? "array" : "array_ref";

// A reason for a refusal of an operation that takes an index or range into a.
template <typename Array> void refuse_position(const Array *a, const char *verb, const char *what)
{
    // A null list and an out-of-range position get different reasons. The second carries the count
    // so the caller sees the bound, e.g. index 3 against "the list of 3 items".
    if (!a)
        reason_set("%s_%s: no list", family<Array>, verb);
    else
        reason_set("%s_%s: %s is outside the list of %d items", family<Array>, verb, what,
                   a->count);
}

// Makes a record with count 0 and two zero-filled slots. If either allocation fails, both are
// freed (freeing null does nothing) and the call is refused, so no half-made record is returned.
template <typename Array> Array *create()
{
    auto *a = static_cast<Array *>(std::calloc(1, sizeof(Array)));
    auto *items = static_cast<Item<Array> *>(std::calloc(2, sizeof(Item<Array>)));
    if (!a || !items) {
        std::free(a);
        std::free(items);
        reason_set("%s_create: out of memory", family<Array>);
        array_error();
        return nullptr;
    }
    // Capacity 2 matches the two slots just allocated; grow needs a capacity of at least 1 to
    // double.
    a->capacity = 2;
    a->items = items;
    return a;
}

// Takes the caller's pointer so it can null it, which makes a later call through that pointer be
// refused as "no list". Both a null address and a null list are refused.
template <typename Array> void destroy(Array **a)
{
    if (!a || !*a) {
        reason_set("%s_destroy: no list", family<Array>);
        array_error();
        return;
    }
    std::free((*a)->items);
    (*a)->items = nullptr;
    (*a)->capacity = 0;
    (*a)->count = 0;
    std::free(*a);
    *a = nullptr;
}

// verb: the operation that grows the list, for a reason.
template <typename Array> int32_t grow(Array *a, const char *verb = "grow")
{
    // A capacity that cannot double within 32 bits (or a record left without
    // slots) cannot grow.
    if (!a || !(a->capacity >= 1 && a->capacity <= INT32_MAX / 2)) {
        if (!a)
            reason_set("%s_%s: no list", family<Array>, verb);
        else
            reason_set("%s_%s: capacity %d cannot double", family<Array>, verb, a->capacity);
        array_error();
        return 0;
    }
    // Doubles the capacity, e.g. 4 to 8. The check above keeps the product in range: the largest
    // accepted capacity, INT32_MAX / 2 = 1073741823, doubles to 2147483646.
    int32_t capacity = 2 * a->capacity;
    // A fresh zero-filled block is taken so the slots past count start as zero items. The old
    // block is freed only after the copy, so a failed allocation leaves the list as it was.
    auto *items =
        static_cast<Item<Array> *>(std::calloc(static_cast<size_t>(capacity), sizeof(Item<Array>)));
    if (!items) {
        reason_set("%s_%s: out of memory for %d items", family<Array>, verb, capacity);
        array_error();
        return 0;
    }
    // Only the count items in use are copied. Slots above count, even ones that remove_range or
    // pop left holding old items, start as zero in the new block.
    if (a->count > 0)
        std::memcpy(items, a->items, static_cast<size_t>(a->count) * sizeof(Item<Array>));
    std::free(a->items);
    a->items = items;
    a->capacity = capacity;
    return 1;
}

// Grows until n more items fit; a failed growth has already reported.
template <typename Array> bool make_room(Array *a, int32_t n, const char *verb)
{
    // The sum is widened to 64 bits so count + n cannot overflow near INT32_MAX. Each pass
    // doubles: e.g. count 4, capacity 4, n 2 takes one pass, to 8.
    while (a->capacity < static_cast<int64_t>(a->count) + n)
        if (!grow(a, verb))
            return false;
    return true;
}

template <typename Array> bool append(Array *a, Item<Array> value)
{
    if (!a) {
        reason_set("%s_append: no list", family<Array>);
        array_error();
        return false;
    }
    // A refused growth has already called array_error inside grow, so this returns without
    // reporting a second time.
    if (!make_room(a, 1, "append"))
        return false;
    a->items[a->count++] = value;
    return true;
}

template <typename Array> Item<Array> pop(Array *a)
{
    if (!a || a->count <= 0) {
        reason_set("%s_pop: %s", family<Array>, !a ? "no list" : "the list is empty");
        array_error();
        // On refusal the zero item (0 or null) comes back, the same value as a stored zero; only
        // the recorded reason tells them apart.
        return Item<Array>();
    }
    // The popped item stays in its slot; get and equal stop at count, so they do not see it.
    return a->items[--a->count];
}

template <typename Array> bool valid_index(const Array *a, int32_t index)
{
    // Existing items sit at 0 to count - 1. insert_at checks its own wider range, 0 to count.
    return a && index >= 0 && index < a->count;
}

template <typename Array> Item<Array> get(const Array *a, int32_t index)
{
    if (!valid_index(a, index)) {
        refuse_position(a, "get", "index");
        array_error();
        return Item<Array>();
    }
    return a->items[index];
}

template <typename Array> void set(Array *a, Item<Array> value, int32_t index)
{
    if (!valid_index(a, index)) {
        refuse_position(a, "set", "index");
        array_error();
        return;
    }
    a->items[index] = value;
}

template <typename Array> void insert_at(Array *a, Item<Array> value, int32_t index)
{
    // Index may equal count, which appends; e.g. count 3 accepts indexes 0 to 3.
    if (!a || index < 0 || index > a->count) {
        refuse_position(a, "insert", "index");
        array_error();
        return;
    }
    if (!make_room(a, 1, "insert"))
        return;
    // Shifts the count - index items from index up one slot, using memmove since the ranges
    // overlap. E.g. count 3, index 1 moves 2 items; at index == count nothing moves.
    std::memmove(a->items + index + 1, a->items + index,
                 static_cast<size_t>(a->count - index) * sizeof(Item<Array>));
    a->items[index] = value;
    a->count += 1;
}

template <typename Array> void remove_at(Array *a, int32_t index)
{
    if (!valid_index(a, index)) {
        refuse_position(a, "remove", "index");
        array_error();
        return;
    }
    // Moves the count - index - 1 items above index down one slot; removing the last item moves
    // nothing.
    std::memmove(a->items + index, a->items + index + 1,
                 static_cast<size_t>(a->count - index - 1) * sizeof(Item<Array>));
    a->count -= 1;
    // The slot that falls out of use is reset to the zero item, unlike in remove_range and pop.
    a->items[a->count] = Item<Array>();
}

// The zero item is never searched for.
template <typename Array, typename Value> int32_t find(const Array *a, Value value)
{
    // Searching for the zero item is refused, so a hit is always a nonzero item. A list that holds
    // zeros still answers searches for other values.
    if (!a || value == Value()) {
        reason_set("%s_find: %s", family<Array>,
                   !a ? "no list" : "the zero item is never searched for");
        array_error();
        return -1;
    }
    // The scan is linear from the front, so the first of several equal items wins: {0, 5, 6, 5}
    // finds 5 at 1.
    for (int32_t i = 0; i < a->count; ++i)
        if (a->items[i] == value)
            return i;
    return -1;
}

template <typename Array> bool valid_range(const Array *a, int32_t from, int32_t to)
{
    // The half-open range [from, to) must hold at least one item, so from == to is refused.
    return a && from >= 0 && from < to && to <= a->count;
}

template <typename Array> Array *extract(const Array *a, int32_t from, int32_t to)
{
    if (!valid_range(a, from, to)) {
        refuse_position(a, "extract", "range");
        array_error();
        return nullptr;
    }
    // The part starts at capacity 2 and grows by appends, so 5 items end at capacity 8. If an
    // append fails, destroy nulls part, which ends the loop and makes the function return null.
    Array *part = create<Array>();
    for (int32_t i = from; part && i < to; ++i)
        if (!append(part, a->items[i]))
            destroy(&part);
    return part;
}

template <typename Array>
void insert_range(const Array *src, Array *dst, int32_t from, int32_t to, int32_t at)
{
    // A bad source range is reported before a bad destination. A null src fails valid_range and is
    // reported as "no list".
    if (!valid_range(src, from, to) || !dst || at < 0 || at > dst->count) {
        if (!valid_range(src, from, to))
            refuse_position(src, "insert_range", "range");
        else
            refuse_position(dst, "insert_range", "position");
        array_error();
        return;
    }
    // A list inserted into itself takes its items from a copy made first, since
    // growing and shifting move the very items being inserted.
    if (src == dst) {
        Array *copy = extract(src, from, to);
        if (copy) {
            // The copy's whole range goes in at the same position, e.g. [1, 3) of {1, 2, 3} at 0
            // yields {2, 3, 1, 2, 3}. The nested call reports its own refusals, and the copy is
            // released afterwards.
            insert_range(copy, dst, 0, copy->count, at);
            destroy(&copy);
        }
        return;
    }
    // valid_range guarantees to > from, so n is at least 1.
    int32_t n = to - from;
    if (!make_room(dst, n, "insert_range"))
        return;
    // Opens a gap of n slots at position at, then copies the source items into it. E.g. dst {9,
    // 9}, src {1, 2, 3}, from 0, to 2, at 1: capacity grows from 2 to 4, the second 9 moves to
    // slot 3, and 1 and 2 fill slots 1 and 2, giving {9, 1, 2, 9}.
    std::memmove(dst->items + at + n, dst->items + at,
                 static_cast<size_t>(dst->count - at) * sizeof(Item<Array>));
    std::memcpy(dst->items + at, src->items + from, static_cast<size_t>(n) * sizeof(Item<Array>));
    dst->count += n;
}

template <typename Array> void remove_range(Array *a, int32_t from, int32_t to)
{
    if (!valid_range(a, from, to)) {
        refuse_position(a, "remove_range", "range");
        array_error();
        return;
    }
    // The slots that fall out of use keep their old items.
    std::memmove(a->items + from, a->items + to,
                 static_cast<size_t>(a->count - to) * sizeof(Item<Array>));
    // E.g. removing [1, 3) from {1, 2, 3, 4, 5} moves 4 and 5 down to slots 1 and 2 and leaves
    // count 3, with slots 3 and 4 still holding 4 and 5.
    a->count -= to - from;
}

template <typename Array> Array *duplicate(const Array *a)
{
    if (!a) {
        reason_set("%s_duplicate: no list", family<Array>);
        array_error();
        return nullptr;
    }
    // An empty list goes to create because extract refuses the empty range 0 to 0. Either way, the
    // copy's capacity is the smallest doubling of 2 that holds the count.
    return a->count > 0 ? extract(a, 0, a->count) : create<Array>();
}

template <typename Array> int32_t equal(const Array *a, const Array *b)
{
    // The same pointer, two nulls included, counts as equal without looking at the items.
    if (a == b)
        return 1;
    // One null, or different counts, means unequal. Only items below count are compared, so
    // leftovers past it from pop or remove_range do not matter.
    if (!a || !b || a->count != b->count)
        return 0;
    for (int32_t i = 0; i < a->count; ++i)
        if (a->items[i] != b->items[i])
            return 0;
    return 1;
}

} // namespace

void array_init(void) {}

// The reason has already been recorded by the caller; this only adds the printed line, and only
// while array_verbose is nonzero.
void array_error(void)
{
    if (array_verbose)
        std::puts("ARRAY error");
}

IntArray *array_create(void)
{
    return create<IntArray>();
}

void array_destroy(IntArray **a)
{
    destroy(a);
}

int32_t array_grow(IntArray *a)
{
    return grow(a);
}

// append's bool result is dropped here, so callers learn of a refusal only through the reason and
// array_error.
void array_append(IntArray *a, int32_t value)
{
    append(a, value);
}

int32_t array_pop(IntArray *a)
{
    return pop(a);
}

int32_t array_get(const IntArray *a, int32_t index)
{
    return get(a, index);
}

void array_set(IntArray *a, int32_t value, int32_t index)
{
    set(a, value, index);
}

void array_insert(IntArray *a, int32_t value, int32_t index)
{
    insert_at(a, value, index);
}

void array_remove(IntArray *a, int32_t index)
{
    remove_at(a, index);
}

int32_t array_find(const IntArray *a, int32_t value)
{
    return find(a, value);
}

void array_insert_range(const IntArray *src, IntArray *dst, int32_t from, int32_t to, int32_t at)
{
    insert_range(src, dst, from, to, at);
}

void array_remove_range(IntArray *a, int32_t from, int32_t to)
{
    remove_range(a, from, to);
}

IntArray *array_extract(const IntArray *a, int32_t from, int32_t to)
{
    return extract(a, from, to);
}

IntArray *array_duplicate(const IntArray *a)
{
    return duplicate(a);
}

int32_t array_equal(const IntArray *a, const IntArray *b)
{
    return equal(a, b);
}

RefArray *array_ref_create(void)
{
    return create<RefArray>();
}

void array_ref_destroy(RefArray **a)
{
    destroy(a);
}

int32_t array_ref_grow(RefArray *a)
{
    return grow(a);
}

void array_ref_append(RefArray *a, void *item)
{
    append(a, item);
}

void *array_ref_pop(RefArray *a)
{
    return pop(a);
}

void *array_ref_get(const RefArray *a, int32_t index)
{
    return get(a, index);
}

void array_ref_set(RefArray *a, void *item, int32_t index)
{
    set(a, item, index);
}

void array_ref_insert(RefArray *a, void *item, int32_t index)
{
    insert_at(a, item, index);
}

void array_ref_remove(RefArray *a, int32_t index)
{
    remove_at(a, index);
}

// The searched reference is const void * while items are void *; the template compares them
// directly and refuses null as the zero item.
int32_t array_ref_find(const RefArray *a, const void *item)
{
    return find(a, item);
}

void array_ref_insert_range(const RefArray *src, RefArray *dst, int32_t from, int32_t to,
                            int32_t at)
{
    insert_range(src, dst, from, to, at);
}

void array_ref_remove_range(RefArray *a, int32_t from, int32_t to)
{
    remove_range(a, from, to);
}

RefArray *array_ref_extract(const RefArray *a, int32_t from, int32_t to)
{
    return extract(a, from, to);
}

RefArray *array_ref_duplicate(const RefArray *a)
{
    return duplicate(a);
}

int32_t array_ref_equal(const RefArray *a, const RefArray *b)
{
    return equal(a, b);
}
