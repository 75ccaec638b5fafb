#include "img.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

uint8_t img_verbose = 0;

namespace {

[[maybe_unused]] const char *const img_identity[] = {"CODE    ", "C++20   ", "OsvaldVT", "20101104",
                                                     "IMG     "};

// Pixel buffers are indexed with 32-bit arithmetic, so no image may hold
// more pixels than a signed 32-bit index reaches.
bool size_fits(int32_t w, int32_t h)
{
    return w >= 0 && h >= 0 && static_cast<int64_t>(w) * h <= INT32_MAX;
}

} // namespace

void img_error(void)
{
    if (img_verbose)
        std::puts("IMG error");
}

Image *img_create(void)
{
    auto *img = static_cast<Image *>(std::calloc(1, sizeof(Image)));
    if (!img) {
        img_error();
        return nullptr;
    }
    img->width = 16;
    img->height = 16;
    img->pixels = static_cast<uint32_t *>(std::calloc(256, sizeof(uint32_t)));
    if (!img->pixels) {
        std::free(img);
        img_error();
        return nullptr;
    }
    return img;
}

void img_free(Image **img)
{
    if (!img || !*img) {
        img_error();
        return;
    }
    std::free((*img)->pixels);
    std::free(*img);
    *img = nullptr;
}

void img_resize(Image *img, int32_t w, int32_t h)
{
    if (!img || !size_fits(w, h)) {
        img_error();
        return;
    }
    std::free(img->pixels);
    // calloc(0) may return null; keep a real buffer so an empty image still has one.
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    img->pixels = static_cast<uint32_t *>(std::calloc(count ? count : 1, sizeof(uint32_t)));
    img->width = w;
    img->height = h;
}

void img_clear(Image *img)
{
    if (!img || !img->pixels) {
        img_error();
        return;
    }
    std::memset(img->pixels, 0, static_cast<size_t>(img->width) * img->height * sizeof(uint32_t));
}

void img_copy(const Image *src, Image *dst)
{
    if (!src || !dst || src->width != dst->width || src->height != dst->height || !src->pixels ||
        !dst->pixels) {
        img_error();
        return;
    }
    std::memcpy(dst->pixels, src->pixels,
                static_cast<size_t>(src->width) * src->height * sizeof(uint32_t));
}

int img_compare(const Image *a, const Image *b)
{
    if (!a || !b) {
        img_error();
        return 0;
    }
    if (a->width != b->width || a->height != b->height)
        return 0;
    size_t count = static_cast<size_t>(a->width) * a->height;
    if (count == 0)
        return 1;
    if (!a->pixels || !b->pixels)
        return a->pixels == b->pixels;
    return std::memcmp(a->pixels, b->pixels, count * sizeof(uint32_t)) == 0;
}

Image *img_duplicate(const Image *src)
{
    if (!src) {
        img_error();
        return nullptr;
    }
    Image *copy = img_create();
    if (!copy)
        return nullptr;
    img_resize(copy, src->width, src->height);
    size_t count = static_cast<size_t>(src->width) * src->height;
    if (!copy->pixels || (count && !src->pixels)) {
        img_free(&copy);
        return nullptr;
    }
    if (count)
        std::memcpy(copy->pixels, src->pixels, count * sizeof(uint32_t));
    return copy;
}

uint32_t img_get_pixel(const Image *img, int32_t x, int32_t y)
{
    if (!img) {
        img_error();
        return 0;
    }
    // Outside the picture is not an error: effects draw partly off-screen.
    if (!img->pixels || x < 0 || y < 0 || x >= img->width || y >= img->height)
        return 0;
    return img->pixels[y * img->width + x];
}

void img_put_pixel(Image *img, int32_t x, int32_t y, uint32_t colour)
{
    if (!img || !img->pixels) {
        img_error();
        return;
    }
    if (x < 0 || y < 0 || x >= img->width || y >= img->height)
        return;
    img->pixels[y * img->width + x] = colour;
}

void img_fade(Image *img, int32_t amount)
{
    if (!img) {
        img_error();
        return;
    }
    if (!img->pixels) {
        // Every pixel write of the fade would be refused.
        if (img->width > 0 && img->height > 0)
            img_error();
        return;
    }
    const uint8_t a = static_cast<uint8_t>(amount);
    // Bytewise saturating subtraction: each channel stops at 0 and the top byte is cleared.
    uint8_t *bytes = reinterpret_cast<uint8_t *>(img->pixels);
    const size_t count = static_cast<size_t>(img->width) * img->height;
    for (size_t i = 0; i < count; ++i) {
        uint8_t *p = bytes + 4 * i;
        p[0] = p[0] > a ? p[0] - a : 0;
        p[1] = p[1] > a ? p[1] - a : 0;
        p[2] = p[2] > a ? p[2] - a : 0;
        p[3] = 0;
    }
}

int img_write_ppm(const Image *img, const char *path)
{
    if (!img || !img->pixels || !path || img->width == 0 || img->height == 0) {
        img_error();
        return 0;
    }
    FILE *f = std::fopen(path, "wb");
    if (!f) {
        img_error();
        return 0;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    // One row at a time keeps the write buffer small and the calls few.
    uint8_t row[3 * 1024];
    for (int32_t y = 0; y < img->height; ++y) {
        const uint32_t *src = img->pixels + static_cast<size_t>(y) * img->width;
        for (int32_t x0 = 0; x0 < img->width; x0 += 1024) {
            int32_t n = img->width - x0 < 1024 ? img->width - x0 : 1024;
            for (int32_t i = 0; i < n; ++i) {
                uint32_t p = src[x0 + i];
                row[3 * i] = static_cast<uint8_t>(p >> 16);
                row[3 * i + 1] = static_cast<uint8_t>(p >> 8);
                row[3 * i + 2] = static_cast<uint8_t>(p);
            }
            std::fwrite(row, 3, static_cast<size_t>(n), f);
        }
    }
    std::fclose(f);
    return 1;
}
