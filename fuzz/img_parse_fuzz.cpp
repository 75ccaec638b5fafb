// The bounded PNM parser on any bytes; every picture it accepts must survive
// the text form unchanged.
#include "img.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Larger inputs only make bigger rasters, not new header paths.
    if (size > 65536)
        return 0;
    Image *img = img_parse_ppm_bounded(data, size);
    if (!img)
        return 0;
    if (img->width <= 0 || img->height <= 0 ||
        static_cast<int64_t>(img->width) * img->height > IMG_MAX_PIXELS)
        std::abort();
    char *text = img_to_text(img);
    Image *back = img_from_text(text);
    if (!back || back->width != img->width || back->height != img->height)
        std::abort();
    const size_t n = static_cast<size_t>(img->width) * img->height;
    for (size_t i = 0; i < n; ++i)
        if (back->pixels[i] != (img->pixels[i] & 0xffffff))
            std::abort();
    std::free(text);
    img_free(&back);
    img_free(&img);
    return 0;
}
