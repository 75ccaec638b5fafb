/** @file img.h
 * Pictures: the 32-bit image and everything done to it. A refused call (a null
 * image, missing pixels, an argument out of range) changes nothing, returns 0 or null,
 * records its reason (reason.h) and prints "IMG error" when img_verbose is set. */
#ifndef KELP_IMG_H
#define KELP_IMG_H
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A 32-bit picture. Made by img_create or another constructor, released by img_free. */
typedef struct Image {
    int32_t width;    /**< Pixels across, 0 or more. */
    int32_t height;   /**< Pixels down, 0 or more. */
    uint32_t *pixels; /**< width x height pixels 0x00RRGGBB, row-major, (0, 0) top-left; owned. */
} Image;

/** Largest pixel count of any image (8192 x 8192, 256 MiB of pixels). Every
 * constructor and img_resize refuse larger or negative sizes, which also keeps
 * the 32-bit pixel index y * width + x from overflowing. */
#define IMG_MAX_PIXELS (1 << 26)

/** Set to 1 to have refused calls print "IMG error" on standard output. */
extern uint8_t img_verbose;

/** Prints "IMG error" when img_verbose is set; every refused call calls it once. */
void img_error(void);

/** A new 16 x 16 black image; null when memory runs out. Release with img_free. */
Image *img_create(void);
/** Frees *img and its pixels and sets *img to null; a null img or *img is refused. */
void img_free(Image **img);
/** Gives img a new black w x h buffer; the old pixels are gone. A size past
 * IMG_MAX_PIXELS or negative, or a failed allocation, is refused and keeps the image. */
void img_resize(Image *img, int32_t w, int32_t h);
/** Sets every pixel to 0 (black). */
void img_clear(Image *img);
/** Copies src's pixels into dst, which must have the same size (else refused). */
void img_copy(const Image *src, Image *dst);
/** 1 when a and b have the same size and pixels, else 0; a null image is refused. */
int img_compare(const Image *a, const Image *b);
/** A new image equal to src; null when refused or memory runs out. */
Image *img_duplicate(const Image *src);
/** The pixel at (x, y); 0 outside the picture (not an error). */
uint32_t img_get_pixel(const Image *img, int32_t x, int32_t y);
/** Sets the pixel at (x, y); outside the picture nothing happens (not an error). */
void img_put_pixel(Image *img, int32_t x, int32_t y, uint32_t colour);
/** Darkens every pixel: amount (0 to 255) is taken from each channel, stopping at 0,
 * and the top byte is cleared. 32 fades by 8 turn any picture black. */
void img_fade(Image *img, int32_t amount);
/** Writes img as a binary PPM (P6) file. 1 when the whole file was written; 0 on refusal
 * (no pixels, an empty image, no path) or any write error, in which case the incomplete
 * file is removed. */
int img_write_ppm(const Image *img, const char *path);
/** As img_write_ppm, but only as a new file: a path that exists, a symbolic
 * link among them, is left as it is and refused (0, errno EEXIST). */
int img_write_ppm_new(const Image *img, const char *path);

/** Decodes a PNM picture (P1 to P6) from memory. The data is trusted to hold a complete
 * picture, so it is for built-in data only: use img_parse_ppm_bounded for anything else.
 * A bit of 1 is white. Samples are taken as they stand up to a maxval of 255; above it
 * (two bytes a raw sample, up to 65535) each is scaled to 0..255. Returns a new image to
 * release with img_free, or null: short or damaged input is refused. */
Image *img_parse_ppm(const void *data);
/** As img_parse_ppm, reading at most size bytes of data. */
Image *img_parse_ppm_bounded(const void *data, size_t size);
/** Reads a PNM file (P1 to P6) as img_parse_ppm_bounded reads memory; null when the path
 * is no regular file, cannot be read or holds no complete picture (reason_get says why). */
Image *img_read_ppm(const char *path);
/** The "IMG{" text form of img: a plain (P3) PPM between "IMG{" and "}", six pixels a
 * line. Release it with free(); null when refused. */
char *img_to_text(const Image *img);
/** Decodes the "IMG{" text form (the P3 part after "IMG", "{" and "P3"); null when refused. */
Image *img_from_text(const char *text);
/** The index just past the first occurrence of pattern in text; 0 when there is none or
 * either is empty. */
int img_strfind(const char *text, const char *pattern);

/** Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, clipped to both;
 * source pixels of value 0 are transparent (the colour key). */
void img_blit(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
              int32_t w, int32_t h);
/** As img_blit, but adds each source pixel to the destination pixel as one 32-bit
 * number: a channel that overflows carries into the next. */
void img_blit_add(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                  int32_t w, int32_t h);
/** As img_blit, but source pixel (i, j) of the rectangle lands on (dx + i x step_x,
 * dy + j x step_y); steps below 1 are refused. */
void img_blit_spread(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                     int32_t w, int32_t h, int32_t step_x, int32_t step_y);
/** Blends all of src onto dst at (x, y), clipped: each non-zero source pixel becomes the
 * average of itself and the destination pixel, per channel (each halved, rounded down). */
void img_blit_half(const Image *src, Image *dst, int32_t x, int32_t y);
/** Copies row src_row of src onto row dst_row of dst, over the narrower width, zeros
 * included; a row outside its image is refused. */
void img_copy_row(const Image *src, Image *dst, int32_t src_row, int32_t dst_row);
/** Puts row src_row of src onto row dst_row of dst shifted right by x_offset, wrapping
 * around dst's width; 0 is transparent. A row outside its image is refused. */
void img_blit_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                       int32_t x_offset);
/** As img_blit_row_wrap, but ORs the source pixels into the destination. */
void img_or_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                     int32_t x_offset);
/** Puts column src_col of src onto column dst_col of dst shifted down by y_offset,
 * wrapping around dst's height; 0 is transparent. A column outside its image is refused. */
void img_blit_column_wrap(const Image *src, Image *dst, int32_t src_col, int32_t dst_col,
                          int32_t y_offset);
/** ANDs src's pixels into dst's, pixel by pixel in memory order, over the smaller image. */
void img_and(const Image *src, Image *dst);

/** Outlines the w x h box at (x, y) one pixel wide. The box must lie wholly inside the
 * picture with w and h at least 1, else refused. */
void img_draw_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
/** Fills the w x h box at (x, y), which must lie wholly inside the picture. */
void img_fill_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
/** Plots 1024 points of a circle of radius pixels (at least 1) around (cx, cy), clipped;
 * a centre outside the picture is refused. */
void img_draw_circle(Image *img, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
/** The points of the line from (x0, y0) to (x1, y1), both ends included: element 0 holds
 * the count of numbers that follow (2 per point), then x, y of each point. Release it
 * with free(); null when memory runs out or the line is too long. */
int32_t *img_line_points(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/** The run table of a line of |a| by |b| steps: for each of the min + 1 positions
 * along the shorter axis, how many positions of the longer it covers. Release it with
 * free(); null when refused. */
int32_t *img_line_runs(int32_t a, int32_t b);

/** Scales all of src to fill all of dst (its size is the target size), each pixel
 * taken from one source pixel. Empty images change nothing. */
void img_scale(const Image *src, Image *dst);
/** A new image holding src turned about its centre, sized 1.414 times src so every
 * orientation fits, with black corners. angle is in 1024ths of a turn (any value,
 * taken mod 1024): 512 leaves the picture upright, 0 turns it half a turn, and each
 * 256 more turns it a further quarter turn counter-clockwise. Release it with
 * img_free; null when refused. */
Image *img_rotate(const Image *src, int32_t angle);

#ifdef __cplusplus
}
#endif
#endif
