#ifndef KELP_SAMPLE_H
#define KELP_SAMPLE_H
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#ifdef __cplusplus
extern "C" {
#endif

/* A growable buffer of signed 32-bit sample points. Channels read from a
 * file stay interleaved in file order. The nominal range is signed 16-bit;
 * larger values are kept as they are and only the PCM writer clamps. */
typedef struct Sample {
    int32_t length;   /* values in use */
    int32_t capacity; /* value slots allocated */
    int32_t *values;  /* owned; null only when its allocation failed */
} Sample;

/* Every operation refuses silently: a missing record or buffer or an
 * argument out of range changes nothing and gives 0, -1 or null. */

void sample_init(void);
Sample *sample_create(void);
void sample_destroy(Sample **s);

void sample_reserve(Sample *s, int32_t n);
void sample_set_length(Sample *s, int32_t n);
int32_t sample_get(const Sample *s, int32_t index);
void sample_set(Sample *s, int32_t value, int32_t index);
void sample_insert(Sample *s, int32_t value, int32_t index);
void sample_remove(Sample *s, int32_t index);
int32_t sample_find(const Sample *s, int32_t value, int32_t start);
void sample_clear(Sample *s);

void sample_copy_range(const Sample *src, Sample *dst, int32_t n, int32_t src_pos, int32_t dst_pos);
void sample_insert_sample(Sample *dst, const Sample *src, int32_t pos);
Sample *sample_extract(const Sample *s, int32_t from, int32_t to);
Sample *sample_duplicate(const Sample *s);
int32_t sample_equal(const Sample *a, const Sample *b);

void sample_reverse(Sample *s);
void sample_rotate_right(Sample *s, int32_t amount);
void sample_rotate_left(Sample *s, int32_t amount);

int32_t sample_max(const Sample *s);
int32_t sample_min(const Sample *s);
void sample_add(Sample *a, const Sample *b);
void sample_multiply(Sample *a, const Sample *b);
void sample_scale(Sample *s, int32_t factor);
void sample_shift_left(Sample *s, int32_t count);
void sample_shift_right(Sample *s, int32_t count);
void sample_normalise(Sample *s, int32_t low, int32_t high);
void sample_resample(Sample *s, int32_t n);

int32_t sample_match_count(const Sample *a, const Sample *b, int32_t offset);
int32_t sample_best_offset(const Sample *a, const Sample *b);

/* Headerless PCM. bits: 8, 16, 24 or 32 for writing (anything else writes
 * 16), 8 or 16 for reading. order: 'b' most significant byte first, 'l'
 * (or, when writing, any other letter) least significant first.
 * signedness: 's' or 'u'. The stream stays open. */
void sample_write_pcm(const Sample *s, FILE *stream, int32_t bits, char order);
Sample *sample_read_pcm(FILE *stream, int32_t bits, char order, char signedness);

/* The "SAMPLE{" text form; the text returned by sample_to_text is released
 * with free(). sample_from_text_bounded reads at most size bytes and stops
 * at a zero byte; sample_from_text reads up to the terminating zero. */
char *sample_to_text(const Sample *s);
Sample *sample_from_text(const char *text);
Sample *sample_from_text_bounded(const char *text, size_t size);

#ifdef __cplusplus
}
#endif
#endif
