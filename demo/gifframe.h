#ifndef KELP_GIFFRAME_H
#define KELP_GIFFRAME_H
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Frames for a gif: at most 256 colours a frame, each frame with a palette of its
 * own, handed to the encoder as 8-bit BMP pictures (which carry their palette). A
 * frame of at most 256 colours keeps them exactly; a frame of more is reduced by
 * median cut to 256, each colour to the mean of its box, with no dithering. */

/* Every BMP picture starts with this header and its 256-entry palette. */
#define GIFFRAME_HEADER_SIZE (14 + 40 + 256 * 4)

/* What gifframe_palette needs between frames: a table of the colours seen. */
typedef struct GifFrameTable GifFrameTable;
GifFrameTable *gifframe_table_new(void);
void gifframe_table_free(GifFrameTable *table);

/* The palette of count pixels 0x00RRGGBB into palette (unused entries 0) and each
 * pixel's entry into indices; returns the number of colours the frame has. */
int64_t gifframe_palette(GifFrameTable *table, const uint32_t *pixels, int64_t count,
                         uint32_t palette[256], uint8_t *indices);

/* The header of a width x height picture with the palette, top row first, into out
 * (GIFFRAME_HEADER_SIZE bytes); the rows of indices follow it, each padded with
 * zeros to a multiple of 4 bytes. Returns the picture's whole size, or 0 when a
 * side is not positive or the size passes 2^31. */
size_t gifframe_bmp_header(uint8_t *out, int32_t width, int32_t height,
                           const uint32_t palette[256]);

#ifdef __cplusplus
}
#endif
#endif
