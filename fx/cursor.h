#ifndef KELP_CURSOR_H
#define KELP_CURSOR_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Turns a running counter into an index that wraps around `period`:
 * index = (phase + offset) mod period, in [0, period). A period of 0 freezes the index;
 * callers that write the fields directly keep period >= 0. */
typedef struct Cursor {
    int32_t period;
    int32_t index;
    int32_t phase;      /* start of the current pass, in [0, period) */
    int32_t phase_step; /* added to phase by cursor_advance */
    int32_t offset;     /* distance travelled in the current pass; not wrapped */
    int32_t step;       /* added to offset by cursor_step */
} Cursor;

Cursor *cursor_create(void);
void cursor_init(void);
void cursor_update(Cursor *cursor);
int32_t cursor_seek(Cursor *cursor, int32_t offset);
int32_t cursor_step(Cursor *cursor);
int32_t cursor_set_phase(Cursor *cursor, int32_t phase);
int32_t cursor_advance(Cursor *cursor);
int32_t cursor_reset(Cursor *cursor, int32_t phase);
int32_t cursor_set_period(Cursor *cursor, int32_t period);
void cursor_setup(Cursor *cursor, int32_t period, int32_t phase, int32_t phase_step, int32_t offset,
                  int32_t step);
void cursor_copy(const Cursor *src, Cursor *dst);
Cursor *cursor_clone(const Cursor *src);
void cursor_destroy(Cursor **cursor);

#ifdef __cplusplus
}
#endif
#endif
