#ifndef KELP_Y4M_H
#define KELP_Y4M_H
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* YUV4MPEG2 streams of frames: 8-bit Y'CbCr with the BT.601 matrix at full range
 * (0 to 255 on every plane) and no chroma subsampling (4:4:4), so that one-pixel
 * colour detail survives and a player converts back to within rounding of the
 * frame's own colours. */

/* Every frame starts with this line, then its Y, Cb and Cr planes. */
#define Y4M_FRAME_LINE "FRAME\n"

/* Writes the stream header for width x height frames at fps frames a second
 * into out (NUL-terminated); returns its length, or 0 when it does not fit in
 * size bytes or a value is not positive. */
size_t y4m_header(char *out, size_t size, int32_t width, int32_t height, int32_t fps);

/* Converts count pixels 0x00RRGGBB into the three planes, one byte per pixel
 * each: Y = 0.299 R + 0.587 G + 0.114 B, Cb = 128 + 0.5 (B - Y) / 0.886,
 * Cr = 128 + 0.5 (R - Y) / 0.701, each within 0.51 of the exact value (held to
 * 255). Integer arithmetic only. */
void y4m_convert(const uint32_t *pixels, int64_t count, uint8_t *y, uint8_t *cb, uint8_t *cr);

/* The same for the video files' planes: the BT.709 matrix at studio range,
 * Y = 16 + 219/255 (0.2126 R + 0.7152 G + 0.0722 B), Cb = 128 + 224/255 x 0.5 (B - Y') /
 * 0.9278, Cr = 128 + 224/255 x 0.5 (R - Y') / 0.7874 (Y' the unscaled weighted sum), each
 * within 0.51 of the exact value. */
void y4m_convert_bt709(const uint32_t *pixels, int64_t count, uint8_t *y, uint8_t *cb, uint8_t *cr);

#ifdef __cplusplus
}
#endif
#endif
