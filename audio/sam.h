/** @file sam.h
 * Sample files: the SAM forms, WAV and headerless PCM. */
#ifndef KELP_SAM_H
#define KELP_SAM_H
#include <stdint.h>
#include <stdio.h>

#include "sample.h"
#ifdef __cplusplus
extern "C" {
#endif

/** A sample file: its name, the stream while a read or write runs, the
 * values and the format description. Set path (a heap text the record
 * releases with free()), then sample and encoding before saving, or bits
 * and byte_order before reading headerless PCM. */
typedef struct SampleFile {
    Sample *sample; /**< Owned: the values read, or the values to write. */
    char *path;     /**< Owned (freed by sam_destroy), zero-terminated: allocate it with malloc. */
    FILE *stream; /**< Open only while a read or write runs; give one to use it instead of path. */
    int32_t channels;   /**< Values per frame; several channels stay interleaved (0 counts as 1). */
    int32_t bits;       /**< Bits per value in the file: 8, 16, 24 or 32. */
    uint8_t signedness; /**< 's' or 'S' signed, 'u' or 'U' unsigned. */
    uint8_t encoding;   /**< 'b' or 'B' binary body, 'a' or 'A' decimal text body. */
    uint8_t byte_order; /**< 'l' least significant byte first, 'm' most. */
} SampleFile;

/** Does nothing; kept for the module set's completeness. */
void sam_init(void);
/** A new zeroed record; null when it cannot be allocated. Release with sam_destroy. */
SampleFile *sam_create(void);
/** Closes the stream, frees the path, the sample and *f, and sets *f to null. */
void sam_destroy(SampleFile **f);

/* Writers and readers return 1 on success and 0 on refusal. Each opens
 * path itself unless a stream is supplied, and closes the stream when it
 * finishes. A reader that fails leaves the record as it was. */
/** Writes by the path's ending: ".wav" a WAV file, ".raw" the short form, anything
 * else the SAM form (sam_write). 1 on success, 0 on refusal. */
int32_t sam_save(SampleFile *f);
/** Reads any form this module knows: SAM, WAV, or headerless PCM as bits and byte_order
 * say, trying the path's own kind first. 1 on success, 0 when none reads. */
int32_t sam_load(SampleFile *f);
/** Writes the SAM form: a "SAM" header naming the format, then the values in the
 * binary or decimal body that encoding asks for. */
int32_t sam_write(SampleFile *f);
/** Writes the short form: a binary SAM header (length and width) and the values most
 * significant byte first, in the fewest bytes (8, 16, 24 or 32 bits) that hold them all. */
int32_t sam_write_short(SampleFile *f);
/** Writes a RIFF/WAVE integer PCM file at 44100 frames a second (see sam_write_wav_rate). */
int32_t sam_write_wav(SampleFile *f);
/** Reads the SAM form, in either layout the writers make or any header it accepts. */
int32_t sam_read(SampleFile *f);
/** Reads a RIFF/WAVE integer PCM file (as sam_read_wav_chunks, without the format). */
int32_t sam_read_wav(SampleFile *f);
/** Reads headerless PCM of f->bits (8, 16, 24 or 32) bits a value, f->byte_order 'l' or
 * 'm' (any other reads each value's first byte alone); values are taken unsigned, as
 * stored (sam_sign_extend makes them signed). */
int32_t sam_read_raw(SampleFile *f);

/** What the format chunk of a WAV file says. */
typedef struct WavFormat {
    /** 1 integer PCM, 3 floating point, ...; the sub-format's code for WAVE_FORMAT_EXTENSIBLE; 0
     * before one is found. */
    int32_t code;
    int32_t channels; /**< Values per frame. */
    int32_t rate;     /**< Frames per second. */
    int32_t bits;     /**< Bits per value as stored. */
} WavFormat;

/** Reads a RIFF/WAVE file whatever its chunks: skips the ones it does not use
 * and takes a data size past the end of the file as "to the end". Decodes
 * integer PCM of 8 (unsigned, 0..255), 16, 24 or 32 bits into whole frames,
 * as sam_read_wav does. format, when given, receives what the format chunk
 * says even when the data is refused, so that a caller can tell why. */
int32_t sam_read_wav_chunks(SampleFile *f, WavFormat *format);
/** sam_write_wav with the sample rate to record, from 1 to INT32_MAX. The values are
 * written 16 bits wide (or f->bits when it is 16, 24 or 32; 8 unsigned when they all
 * fit 0..255 and bits ask for it), channels from f->channels. */
int32_t sam_write_wav_rate(SampleFile *f, int32_t rate);

/** The length of text, -1 for null (at most INT32_MAX). */
int32_t sam_length(const char *text);
/** 1 when pattern occurs in text at offset, letters compared without case; else 0. */
int32_t sam_match_at(const char *text, const char *pattern, int32_t offset);
/** 1 when text ends with suffix, letters compared without case; else 0. */
int32_t sam_ends_with(const char *text, const char *suffix);
/** value's low width bits (1 to 31) read as a signed number; other widths return value. */
int32_t sam_sign_extend(int32_t value, int32_t width);
/** The bits a signed number needs for value's magnitude (its halvings to 0, plus one).
 * Prints "BITS: <value>" and "BITS: <result>" on standard output. */
int32_t sam_bits_needed(int32_t value);
/** Stores value in *slot unless slot is null or value is 0. */
void sam_assign(int32_t *slot, int32_t value);

#ifdef __cplusplus
}
#endif
#endif
