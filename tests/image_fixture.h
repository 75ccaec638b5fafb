// An Image owned by a test: made at a size, filled with one colour, freed at scope end.
#ifndef KELP_TESTS_IMAGE_FIXTURE_H
#define KELP_TESTS_IMAGE_FIXTURE_H

#include "img.h"

struct ImagePtr {
    Image *img = img_create();
    ImagePtr(int32_t w, int32_t h, uint32_t fill = 0)
    {
        img_resize(img, w, h);
        for (int32_t i = 0; i < w * h; ++i)
            img->pixels[i] = fill;
    }
    ImagePtr(const ImagePtr &) = delete;
    ImagePtr &operator=(const ImagePtr &) = delete;
    ~ImagePtr()
    {
        img_free(&img);
    }
    uint32_t at(int32_t x, int32_t y) const
    {
        return img_get_pixel(img, x, y);
    }
    void set(int32_t x, int32_t y, uint32_t p)
    {
        img_put_pixel(img, x, y, p);
    }
};

#endif
