/** @file sam.h
 * Sample files: the SAM forms, WAV and headerless PCM, and the table of their kinds. */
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
    /** Frames per second: set by the WAV reader, 0 after a SAM read (played at 44100),
     * kept by the headerless PCM reader; the WAV writer records it, 44100 for 0. */
    int32_t rate;
    /** Speaker positions, as WAVE_FORMAT_EXTENSIBLE gives them; set by the WAV reader, 0
     * after a SAM read. */
    uint32_t channel_mask;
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
/** Writes the kind the path's ending names (sam_kind_named: ".wav" WAV, ".sam" SAM,
 * ".raw" the short form); any other name the SAM form. 1 on success, 0 on refusal. */
int32_t sam_save(SampleFile *f);
/** Reads the file as sam_load_kind does; 1 when a kind's reader took it, else 0. */
int32_t sam_load(SampleFile *f);
/** Writes the SAM form: a "SAM" header naming the format, then the values as 16-bit
 * numbers in the binary or decimal body that encoding asks for. */
int32_t sam_write(SampleFile *f);
/** Writes the short form: a binary SAM header (length and width) and the values most
 * significant byte first, in the fewest bytes (8, 16, 24 or 32 bits) that hold them all. */
int32_t sam_write_short(SampleFile *f);
/** Writes a RIFF/WAVE integer PCM file at f->rate frames a second (44100 when 0); see
 * sam_write_wav_rate. */
int32_t sam_write_wav(SampleFile *f);
/** Reads the SAM form, full or short, in either layout the writers make or any header
 * it accepts. */
int32_t sam_read(SampleFile *f);
/** Reads a RIFF/WAVE integer PCM file: sam_read_wav_chunks without the format. */
int32_t sam_read_wav(SampleFile *f);
/** Reads headerless PCM of f->bits (8, 16, 24 or 32) bits a value, f->byte_order 'l' or
 * 'm' (any other reads each value's first byte alone); values are taken unsigned, as
 * stored (sam_sign_extend makes them signed). */
int32_t sam_read_raw(SampleFile *f);

/** A kind of sound file: one record per kind, in the order sam_load tries them. */
typedef struct SamKind {
    const char *name; /**< "WAV", "SAM", ... */
    /** Name endings that choose it, as sam_ends_with compares them; unused ones null. */
    const char *endings[3];
    /** 1 when a file starting with these bytes (the first sam_probe_size or fewer) is
     * this kind's; null when the kind has no such mark. */
    int32_t (*probe)(const uint8_t *head, int32_t size);
    int32_t (*read)(SampleFile *f);  /**< Null when another kind's reader takes its files. */
    int32_t (*write)(SampleFile *f); /**< Null when it is not written. */
    /** 1: values span the file's bits and it keeps channels and rate; 0: 16-bit values in
     * one stream at 44100 Hz. */
    uint8_t full_width;
} SamKind;

/** The sizes the kinds' probes look at. */
enum {
    sam_probe_size = 12 /**< Bytes of a file's start that the probes are given, at most. */
};
extern const SamKind sam_kinds[];    /**< Every kind, in the order sam_load tries them. */
extern const int32_t sam_kind_count; /**< The entries of sam_kinds. */
/** The kind whose ending name has, or null (sam_save then writes full SAM). */
const SamKind *sam_kind_named(const char *name);
/** The kind whose mark the first bytes of the regular file at path carry, or
 * null (no mark, or not a regular file). */
const SamKind *sam_kind_marked(const char *path);
/** Reads as sam_load does and returns the kind whose reader took the file:
 * first the kind its first bytes mark (when no stream is supplied), then the
 * kind its name's ending chooses, then the others in table order. Null when
 * none did. */
const SamKind *sam_load_kind(SampleFile *f);

/** What the format chunk of a WAV file says. */
typedef struct WavFormat {
    /** 1 integer PCM, 3 floating point, ...; the sub-format's code for
     * WAVE_FORMAT_EXTENSIBLE; 0 before one is found. */
    int32_t code;
    int32_t channels;      /**< Values per frame. */
    int32_t rate;          /**< Frames per second. */
    int32_t bits;          /**< Bits per value as stored. */
    uint32_t channel_mask; /**< Speaker positions of WAVE_FORMAT_EXTENSIBLE; 0: none given. */
    uint32_t data_size;    /**< The data chunk's size as its header gives it, in bytes. */
    uint32_t data_found;   /**< Bytes of the data the file holds, at most data_size. */
} WavFormat;

/** Reads a RIFF/WAVE file whatever its chunks: skips the ones it does not use
 * and takes a data size past the end of the file as "to the end". Decodes
 * integer PCM (also as WAVE_FORMAT_EXTENSIBLE) of 8 (unsigned, 0..255), 16,
 * 24 or 32 bits into whole frames, and sets rate. format, when given,
 * receives what the format chunk says even when the data is refused, so that
 * a caller can tell why. */
int32_t sam_read_wav_chunks(SampleFile *f, WavFormat *format);
/** sam_write_wav with the sample rate to record, from 1 to INT32_MAX. More
 * than 2 channels or 16 bits are written as WAVE_FORMAT_EXTENSIBLE with the
 * record's channel mask (for 1 or 2 channels and no mask: front centre, or
 * front left and right, as plain PCM files are taken). */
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
