/** @file sample.h
 * Sample buffers: growable lists of sound values. Every operation refuses silently: a
 * missing record or buffer or an argument out of range changes nothing, gives 0, -1 or
 * null and records its reason (reason.h). */
#ifndef KELP_SAMPLE_H
#define KELP_SAMPLE_H
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A growable buffer of signed 32-bit sample points. Channels read from a
 * file stay interleaved in file order. The nominal range is signed 16-bit;
 * larger values are kept as they are and only the PCM writer clamps. */
typedef struct Sample {
    int32_t length;   /**< Values in use. */
    int32_t capacity; /**< Value slots allocated. */
    /** capacity slots, values[0] first; owned; null only when its allocation failed. */
    int32_t *values;
} Sample;

/** Does nothing; kept for the module set's completeness. */
void sample_init(void);
/** A new empty sample with room for 32 values; null when memory runs out. Release with
 * sample_destroy. */
Sample *sample_create(void);
/** Frees *s and its values and sets *s to null. */
void sample_destroy(Sample **s);

/** Makes the buffer exactly n values (1 or more) long, keeping the values that fit. */
void sample_reserve(Sample *s, int32_t n);
/** Sets the length (0 or more), growing the buffer as needed; new values are 0. */
void sample_set_length(Sample *s, int32_t n);
/** The value at index (0 to length - 1); 0 outside (refused). */
int32_t sample_get(const Sample *s, int32_t index);
/** Sets the value at index (0 to length - 1); outside is refused. */
void sample_set(Sample *s, int32_t value, int32_t index);
/** Inserts value before index (0 to length), growing the buffer. */
void sample_insert(Sample *s, int32_t value, int32_t index);
/** Removes the value at index, moving the rest down. */
void sample_remove(Sample *s, int32_t index);
/** The index of the first value equal to value from start on; -1 when there is none or
 * start is outside. */
int32_t sample_find(const Sample *s, int32_t value, int32_t start);
/** Sets every value to 0 (the length stays). */
void sample_clear(Sample *s);

/** Copies n values from src at src_pos over dst at dst_pos; both ranges must lie inside
 * their samples (src may be dst; overlapping ranges copy as if from a copy). */
void sample_copy_range(const Sample *src, Sample *dst, int32_t n, int32_t src_pos, int32_t dst_pos);
/** Inserts all of src into dst before pos (0 to dst's length); src may not be dst. */
void sample_insert_sample(Sample *dst, const Sample *src, int32_t pos);
/** A new sample of the values from index from up to (not including) to, clipped to s;
 * null when from is past to. */
Sample *sample_extract(const Sample *s, int32_t from, int32_t to);
/** A new sample with s's values; null when refused. */
Sample *sample_duplicate(const Sample *s);
/** 1 when a and b hold the same values, else 0. */
int32_t sample_equal(const Sample *a, const Sample *b);

/** Reverses the order of the values. */
void sample_reverse(Sample *s);
/** Moves every value amount (0 or more) places later, the last ones to the front. */
void sample_rotate_right(Sample *s, int32_t amount);
/** Moves every value amount (0 or more) places earlier, the first ones to the end. */
void sample_rotate_left(Sample *s, int32_t amount);

/** The largest value; 0 for an empty sample. */
int32_t sample_max(const Sample *s);
/** The smallest value; 0 for an empty sample. */
int32_t sample_min(const Sample *s);
/** Adds b's values to a's, over the shorter length, wrapping at 32 bits. */
void sample_add(Sample *a, const Sample *b);
/** Multiplies a's values by b's, over the shorter length, wrapping at 32 bits. */
void sample_multiply(Sample *a, const Sample *b);
/** Multiplies every value by factor, wrapping at 32 bits. */
void sample_scale(Sample *s, int32_t factor);
/** Shifts every value left by count bits (count & 31; above 32 refused), wrapping. */
void sample_shift_left(Sample *s, int32_t count);
/** Shifts every value right by count bits (count & 31), keeping the sign. */
void sample_shift_right(Sample *s, int32_t count);
/** Stretches the values linearly so that the smallest becomes low and the largest at
 * most high; all-equal values stay as they are. */
void sample_normalise(Sample *s, int32_t low, int32_t high);
/** Resamples to n values (1 or more), each taken from the nearest value in step, as a
 * line is drawn (no interpolation). */
void sample_resample(Sample *s, int32_t n);

/** How many values of b equal those of a when b starts at a's index offset (negative:
 * b starts before a); 0 when they do not overlap. */
int32_t sample_match_count(const Sample *a, const Sample *b, int32_t offset);
/** The offset (as sample_match_count takes it) with the most matching values, the first
 * of equals; -(b's length) when none match. */
int32_t sample_best_offset(const Sample *a, const Sample *b);

/** Writes the values as headerless PCM to stream (left open). bits: 8, 16, 24 or 32
 * (anything else writes 16), each value clamped to that range; order 'b' most
 * significant byte first, 'l' (or any other letter) least significant first. */
void sample_write_pcm(const Sample *s, FILE *stream, int32_t bits, char order);
/** Reads headerless PCM from stream (left open) to its end: bits 8 or 16, order 'b' or
 * 'l', signedness 's' or 'u' (unsigned values are moved down by 32768 after an 8-bit
 * value is made 16-bit by x 256). A new sample, or null when refused. */
Sample *sample_read_pcm(FILE *stream, int32_t bits, char order, char signedness);

/** The "SAMPLE{" text form: "SAMPLE{", the count, the values one a line, "}". Release it
 * with free(); null when refused. */
char *sample_to_text(const Sample *s);
/** Decodes the "SAMPLE{" text form up to its terminating zero; null when refused. */
Sample *sample_from_text(const char *text);
/** As sample_from_text, reading at most size bytes and stopping at a zero byte. */
Sample *sample_from_text_bounded(const char *text, size_t size);

#ifdef __cplusplus
}
#endif
#endif
