/** @file array.h
 * Growable lists of integers and of references. A refused call (a null list, an index
 * or range outside it) changes nothing, records its reason (reason.h) and prints
 * "ARRAY error" when array_verbose is set. */
#ifndef KELP_ARRAY_H
#define KELP_ARRAY_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A growable list of signed 32-bit items. Made by array_create, released by
 * array_destroy. */
typedef struct IntArray {
    int32_t capacity; /**< Item slots allocated (at least 1); doubles as the list grows. */
    int32_t count;    /**< Items in use, 0 to capacity. */
    int32_t *items;   /**< capacity slots, items[0] first; owned. */
} IntArray;

/** The same list over reference-sized items, for lists of records such as the
 * sound output's play queue: a reference does not fit in 32 bits on a 64-bit
 * machine. Its array_ref_* operations behave as the IntArray ones, with the
 * null reference in the place of the value 0. The array never owns what its
 * items refer to. */
typedef struct RefArray {
    int32_t capacity; /**< Item slots allocated. */
    int32_t count;    /**< Items in use. */
    void **items;     /**< capacity slots; owned (not what they refer to). */
} RefArray;

/** Set to 1 to have refused calls print "ARRAY error" on standard output. */
extern uint8_t array_verbose;

/** Does nothing; kept for the module set's completeness. */
void array_init(void);
/** Prints "ARRAY error" when array_verbose is set; every refused call calls it once. */
void array_error(void);

/** A new empty list with 2 slots; null when memory runs out. Release with array_destroy. */
IntArray *array_create(void);
/** Frees *a and its items and sets *a to null; null is refused. */
void array_destroy(IntArray **a);
/** Doubles the capacity, keeping the items; 1 on success, 0 when refused (no room in
 * 32 bits, or memory runs out). Appends and inserts grow the list themselves. */
int32_t array_grow(IntArray *a);
/** Adds value at the end, growing as needed. */
void array_append(IntArray *a, int32_t value);
/** Removes and returns the last item; an empty list is refused (0). */
int32_t array_pop(IntArray *a);
/** The item at index (0 to count - 1); outside is refused (0). */
int32_t array_get(const IntArray *a, int32_t index);
/** Sets the item at index (0 to count - 1); outside is refused. */
void array_set(IntArray *a, int32_t value, int32_t index);
/** Inserts value before the item at index (0 to count; count appends). */
void array_insert(IntArray *a, int32_t value, int32_t index);
/** Removes the item at index, moving the rest down. */
void array_remove(IntArray *a, int32_t index);
/** The index of the first item equal to value, -1 when there is none; searching for 0 is
 * refused (-1). */
int32_t array_find(const IntArray *a, int32_t value);
/** Inserts src's items from index from up to (not including) to into dst before at
 * (0 to dst's count); src may be dst. An empty or outside range is refused. */
void array_insert_range(const IntArray *src, IntArray *dst, int32_t from, int32_t to, int32_t at);
/** Removes the items from index from up to (not including) to. */
void array_remove_range(IntArray *a, int32_t from, int32_t to);
/** A new list of a's items from index from up to (not including) to; null when refused. */
IntArray *array_extract(const IntArray *a, int32_t from, int32_t to);
/** A new list with a's items; null when refused. */
IntArray *array_duplicate(const IntArray *a);
/** 1 when a and b hold the same items in the same order (or are the same list), else 0. */
int32_t array_equal(const IntArray *a, const IntArray *b);

/** As array_create, for references. */
RefArray *array_ref_create(void);
/** As array_destroy; what the items refer to is left alone. */
void array_ref_destroy(RefArray **a);
/** As array_grow. */
int32_t array_ref_grow(RefArray *a);
/** As array_append. */
void array_ref_append(RefArray *a, void *item);
/** As array_pop (null when refused). */
void *array_ref_pop(RefArray *a);
/** As array_get (null when refused). */
void *array_ref_get(const RefArray *a, int32_t index);
/** As array_set. */
void array_ref_set(RefArray *a, void *item, int32_t index);
/** As array_insert. */
void array_ref_insert(RefArray *a, void *item, int32_t index);
/** As array_remove. */
void array_ref_remove(RefArray *a, int32_t index);
/** As array_find; searching for null is refused (-1). */
int32_t array_ref_find(const RefArray *a, const void *item);
/** As array_insert_range. */
void array_ref_insert_range(const RefArray *src, RefArray *dst, int32_t from, int32_t to,
                            int32_t at);
/** As array_remove_range. */
void array_ref_remove_range(RefArray *a, int32_t from, int32_t to);
/** As array_extract. */
RefArray *array_ref_extract(const RefArray *a, int32_t from, int32_t to);
/** As array_duplicate. */
RefArray *array_ref_duplicate(const RefArray *a);
/** As array_equal, comparing the references. */
int32_t array_ref_equal(const RefArray *a, const RefArray *b);

#ifdef __cplusplus
}
#endif
#endif
