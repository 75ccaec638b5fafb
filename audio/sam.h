#ifndef KELP_SAM_H
#define KELP_SAM_H
#include <stdint.h>
#include <stdio.h>

#include "sample.h"
#ifdef __cplusplus
extern "C" {
#endif

/* A sample file: its name, the stream while a read or write runs, the
 * values and the format description. Set path (a heap text the record
 * releases with free()), then sample and encoding before saving, or bits
 * and byte_order before reading headerless PCM. */
typedef struct SampleFile {
    Sample *sample;        /* owned: the values read, or the values to write */
    char *path;            /* owned, zero-terminated */
    FILE *stream;          /* open only while a read or write runs */
    int32_t channels;      /* values of several channels stay interleaved */
    int32_t bits;          /* bits per value in the file */
    uint8_t signedness;    /* 's'/'S' signed, 'u'/'U' unsigned */
    uint8_t encoding;      /* 'b'/'B' binary body, 'a'/'A' decimal text body */
    uint8_t byte_order;    /* 'l' least significant byte first, 'm' most */
    int32_t rate;          /* frames per second: set by the WAV reader, 0 after a
                              SAM read (played at 44100), kept by the headerless
                              PCM reader; the WAV writer records it, 44100 for 0 */
    uint32_t channel_mask; /* speaker positions, as WAVE_FORMAT_EXTENSIBLE gives
                              them; set by the WAV reader, 0 after a SAM read */
} SampleFile;

void sam_init(void);
/* Null when the record cannot be allocated. */
SampleFile *sam_create(void);
void sam_destroy(SampleFile **f);

/* Writers and readers return 1 on success and 0 on refusal. Each opens
 * path itself unless a stream is supplied, and closes the stream when it
 * finishes. A reader that fails leaves the record as it was. */
int32_t sam_save(SampleFile *f);
int32_t sam_load(SampleFile *f);
int32_t sam_write(SampleFile *f);
int32_t sam_write_short(SampleFile *f);
int32_t sam_write_wav(SampleFile *f);
int32_t sam_read(SampleFile *f);
int32_t sam_read_wav(SampleFile *f); /* sam_read_wav_chunks without the format */
int32_t sam_read_raw(SampleFile *f);

/* A kind of sound file: one record per kind, in the order sam_load tries them. */
typedef struct SamKind {
    const char *name;       /* "WAV", "SAM", ... */
    const char *endings[3]; /* name endings that choose it, as sam_ends_with
                               compares them; unused ones null */
    /* 1 when a file starting with these bytes (the first sam_probe_size or
       fewer) is this kind's; null when the kind has no such mark. */
    int32_t (*probe)(const uint8_t *head, int32_t size);
    int32_t (*read)(SampleFile *f);  /* null when another kind's reader takes its files */
    int32_t (*write)(SampleFile *f); /* null when it is not written */
    uint8_t full_width;              /* 1: values span the file's bits and it keeps channels
                                        and rate; 0: 16-bit values in one stream at 44100 Hz */
} SamKind;

enum { sam_probe_size = 12 };
extern const SamKind sam_kinds[];
extern const int32_t sam_kind_count;
/* The kind whose ending name has, or null (sam_save then writes full SAM). */
const SamKind *sam_kind_named(const char *name);
/* The kind whose mark the first bytes of the regular file at path carry, or
 * null (no mark, or not a regular file). */
const SamKind *sam_kind_marked(const char *path);
/* Reads as sam_load does and returns the kind whose reader took the file:
 * first the kind its first bytes mark (when no stream is supplied), then the
 * kind its name's ending chooses, then the others in table order. Null when
 * none did. */
const SamKind *sam_load_kind(SampleFile *f);

/* What the format chunk of a WAV file says. */
typedef struct WavFormat {
    int32_t code; /* 1 integer PCM, 3 floating point, ...; the sub-format's
                     code for WAVE_FORMAT_EXTENSIBLE; 0 before one is found */
    int32_t channels;
    int32_t rate;          /* frames per second */
    int32_t bits;          /* bits per value as stored */
    uint32_t channel_mask; /* speaker positions of WAVE_FORMAT_EXTENSIBLE; 0: none given */
    uint32_t data_size;    /* the data chunk's size as its header gives it, in bytes */
    uint32_t data_found;   /* bytes of the data the file holds, at most data_size */
} WavFormat;

/* Reads a RIFF/WAVE file whatever its chunks: skips the ones it does not use
 * and takes a data size past the end of the file as "to the end". Decodes
 * integer PCM (also as WAVE_FORMAT_EXTENSIBLE) of 8 (unsigned, 0..255), 16,
 * 24 or 32 bits into whole frames, and sets rate. format, when given,
 * receives what the format chunk says even when the data is refused, so that
 * a caller can tell why. */
int32_t sam_read_wav_chunks(SampleFile *f, WavFormat *format);
/* sam_write_wav with the sample rate to record, from 1 to INT32_MAX. More
 * than 2 channels or 16 bits are written as WAVE_FORMAT_EXTENSIBLE with the
 * record's channel mask (for 1 or 2 channels and no mask: front centre, or
 * front left and right, as plain PCM files are taken). */
int32_t sam_write_wav_rate(SampleFile *f, int32_t rate);

int32_t sam_length(const char *text);
int32_t sam_match_at(const char *text, const char *pattern, int32_t offset);
int32_t sam_ends_with(const char *text, const char *suffix);
int32_t sam_sign_extend(int32_t value, int32_t width);
/* Prints "BITS: <value>" and "BITS: <result>" on standard output. */
int32_t sam_bits_needed(int32_t value);
void sam_assign(int32_t *slot, int32_t value);

#ifdef __cplusplus
}
#endif
#endif
