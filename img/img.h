#ifndef KELP_IMG_H
#define KELP_IMG_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

typedef struct Image {
    int32_t width;
    int32_t height;
    uint32_t *pixels; /* owned; 0x00RRGGBB, row-major, (0, 0) top-left */
} Image;

/* Set to 1 to have refused calls print "IMG error". */
extern uint8_t img_verbose;

void img_error(void);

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
int img_write_ppm(const Image *img, const char *path);

#ifdef __cplusplus
}
#endif
#endif
