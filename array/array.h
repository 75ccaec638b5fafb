#ifndef KELP_ARRAY_H
#define KELP_ARRAY_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* A growable list of signed 32-bit items. */
typedef struct IntArray {
    int32_t capacity; /* item slots allocated */
    int32_t count;    /* items in use */
    int32_t *items;   /* owned; index 0 is the first */
} IntArray;

/* The same list over reference-sized items, for lists of records such as the
 * sound output's play queue: a reference does not fit in 32 bits on a 64-bit
 * machine. Its array_ref_* operations behave as the IntArray ones, with the
 * null reference in the place of the value 0. The array never owns what its
 * items refer to. */
typedef struct RefArray {
    int32_t capacity;
    int32_t count;
    void **items;
} RefArray;

/* Set to 1 to have refused calls print "ARRAY error". */
extern uint8_t array_verbose;

void array_init(void);
void array_error(void);

IntArray *array_create(void);
void array_destroy(IntArray **a);
int32_t array_grow(IntArray *a);
void array_append(IntArray *a, int32_t value);
int32_t array_pop(IntArray *a);
int32_t array_get(const IntArray *a, int32_t index);
void array_set(IntArray *a, int32_t value, int32_t index);
void array_insert(IntArray *a, int32_t value, int32_t index);
void array_remove(IntArray *a, int32_t index);
int32_t array_find(const IntArray *a, int32_t value);
void array_insert_range(const IntArray *src, IntArray *dst, int32_t from, int32_t to, int32_t at);
void array_remove_range(IntArray *a, int32_t from, int32_t to);
IntArray *array_extract(const IntArray *a, int32_t from, int32_t to);
IntArray *array_duplicate(const IntArray *a);
int32_t array_equal(const IntArray *a, const IntArray *b);

RefArray *array_ref_create(void);
void array_ref_destroy(RefArray **a);
int32_t array_ref_grow(RefArray *a);
void array_ref_append(RefArray *a, void *item);
void *array_ref_pop(RefArray *a);
void *array_ref_get(const RefArray *a, int32_t index);
void array_ref_set(RefArray *a, void *item, int32_t index);
void array_ref_insert(RefArray *a, void *item, int32_t index);
void array_ref_remove(RefArray *a, int32_t index);
int32_t array_ref_find(const RefArray *a, const void *item);
void array_ref_insert_range(const RefArray *src, RefArray *dst, int32_t from, int32_t to,
                            int32_t at);
void array_ref_remove_range(RefArray *a, int32_t from, int32_t to);
RefArray *array_ref_extract(const RefArray *a, int32_t from, int32_t to);
RefArray *array_ref_duplicate(const RefArray *a);
int32_t array_ref_equal(const RefArray *a, const RefArray *b);

#ifdef __cplusplus
}
#endif
#endif
