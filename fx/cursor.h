/** @file cursor.h
 * A wrapping index over a period, the way the effects walk the sine table. Calls
 * with a null record return their argument or 0 and change nothing (see reason.h). */
#ifndef KELP_CURSOR_H
#define KELP_CURSOR_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
/* KELP6000_PREFIX_NAMES: see kelp6000.h. */
#ifdef KELP6000_PREFIX_NAMES
#define Cursor KelpCursor
#endif

/** Turns a running counter into an index that wraps around `period`:
 * index = (phase + offset) mod period, in [0, period). cursor_step moves along a
 * pass (one row, one bar), cursor_advance moves the pass on (one frame). A period of
 * 0 freezes the index; callers that write the fields directly keep period >= 0. */
typedef struct Cursor {
    int32_t period;     /**< Length of the wrap, e.g. sine_length (default 1024). */
    int32_t index;      /**< (phase + offset) mod period, after the last recompute. */
    int32_t phase;      /**< Start of the current pass, in [0, period). */
    int32_t phase_step; /**< Added to phase by cursor_advance (default 1; may be negative). */
    int32_t offset;     /**< Distance travelled in the current pass; not wrapped. */
    int32_t step;       /**< Added to offset by cursor_step (default 2; may be negative). */
} Cursor;

/** A new cursor: period 1024, phase_step 1, step 2, the rest 0; null when memory runs
 * out. Release with cursor_destroy. */
Cursor *cursor_create(void);
/** Does nothing; kept for the module set's completeness. */
void cursor_init(void);
/** Recomputes index from phase and offset (after writing fields directly). */
void cursor_update(Cursor *cursor);
/** Sets offset and returns the new index; with a null cursor, returns offset. */
int32_t cursor_seek(Cursor *cursor, int32_t offset);
/** Adds step to offset and returns the new index (0 for a null cursor). */
int32_t cursor_step(Cursor *cursor);
/** Sets phase (wrapped into the period) and returns the new index; with a null cursor
 * or a period of 0, returns phase and changes nothing. */
int32_t cursor_set_phase(Cursor *cursor, int32_t phase);
/** Adds phase_step to phase, wrapped into the period, and returns the new index. */
int32_t cursor_advance(Cursor *cursor);
/** Sets offset to 0 and the phase to phase; returns the new index. */
int32_t cursor_reset(Cursor *cursor, int32_t phase);
/** Sets the period (0 or more) and rewraps the phase; returns the new index. A
 * negative period is refused: returns period, changes nothing. */
int32_t cursor_set_period(Cursor *cursor, int32_t period);
/** Sets every field at once, as cursor_set_period, cursor_set_phase and cursor_seek
 * would, then phase_step and step. */
void cursor_setup(Cursor *cursor, int32_t period, int32_t phase, int32_t phase_step, int32_t offset,
                  int32_t step);
/** Copies every field but index (recomputed on dst's next move) from src to dst. */
void cursor_copy(const Cursor *src, Cursor *dst);
/** A new cursor with src's fields (index 0 until its next move); null for a null src
 * or when memory runs out. */
Cursor *cursor_clone(const Cursor *src);
/** Frees *cursor and sets *cursor to null; null does nothing. */
void cursor_destroy(Cursor **cursor);

#ifdef KELP6000_PREFIX_NAMES
#undef Cursor
#endif
#ifdef __cplusplus
}
#endif
#endif
