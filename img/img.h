#ifndef KELP_IMG_H
#define KELP_IMG_H
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

typedef struct Image {
    int32_t width;
    int32_t height;
    uint32_t *pixels; /* owned; 0x00RRGGBB, row-major, (0, 0) top-left */
} Image;

/* Largest pixel count of any image (8192 x 8192, 256 MiB of pixels). Every
 * constructor and img_resize refuse larger or negative sizes, which also keeps
 * the 32-bit pixel index y * width + x from overflowing. */
#define IMG_MAX_PIXELS (1 << 26)

/* Set to 1 to have refused calls print "IMG error". */
extern uint8_t img_verbose;

void img_error(void);

/* Whole images */
Image *img_create(void);
void img_free(Image **img);
void img_resize(Image *img, int32_t w, int32_t h);
void img_clear(Image *img);
void img_copy(const Image *src, Image *dst);
int img_compare(const Image *a, const Image *b);
Image *img_duplicate(const Image *src);
uint32_t img_get_pixel(const Image *img, int32_t x, int32_t y);
void img_put_pixel(Image *img, int32_t x, int32_t y, uint32_t colour);
void img_fade(Image *img, int32_t amount);
/* 1 when the whole file was written; 0 on refusal or any write error, in which
 * case the incomplete file is removed. */
int img_write_ppm(const Image *img, const char *path);
/* As img_write_ppm, but only as a new file: a path that exists, a symbolic
 * link among them, is left as it is and refused (0, errno EEXIST). */
int img_write_ppm_new(const Image *img, const char *path);

/* PNM pictures P1..P6 and the "IMG{" text form. A bit of 1 is white. Samples
 * are taken as they stand up to a maxval of 255; above it (two bytes a raw
 * sample, up to 65535) each is scaled to 0..255. Short or damaged input is
 * refused (null). */
/* data: bytes or text; img_parse_ppm trusts it to hold a complete picture. */
Image *img_parse_ppm(const void *data);
Image *img_parse_ppm_bounded(const void *data, size_t size);
Image *img_read_ppm(const char *path);
char *img_to_text(const Image *img); /* release with free() */
Image *img_from_text(const char *text);
int img_strfind(const char *text, const char *pattern);

/* Compositing; a source pixel 0 is transparent where the name says blit. */
void img_blit(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
              int32_t w, int32_t h);
void img_blit_add(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                  int32_t w, int32_t h);
void img_blit_spread(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                     int32_t w, int32_t h, int32_t step_x, int32_t step_y);
void img_blit_half(const Image *src, Image *dst, int32_t x, int32_t y);
void img_copy_row(const Image *src, Image *dst, int32_t src_row, int32_t dst_row);
void img_blit_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                       int32_t x_offset);
void img_or_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                     int32_t x_offset);
void img_blit_column_wrap(const Image *src, Image *dst, int32_t src_col, int32_t dst_col,
                          int32_t y_offset);
void img_and(const Image *src, Image *dst);

/* Drawing. The two line operations return arrays to release with free(). */
void img_draw_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void img_fill_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void img_draw_circle(Image *img, int32_t cx, int32_t cy, int32_t radius, uint32_t colour);
int32_t *img_line_points(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t *img_line_runs(int32_t a, int32_t b);

/* Resampling; angles are in 1024ths of a turn. */
void img_scale(const Image *src, Image *dst);
Image *img_rotate(const Image *src, int32_t angle);

#ifdef __cplusplus
}
#endif
#endif
