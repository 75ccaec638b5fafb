// The text-form reader on any zero-terminated text; what it accepts must
// come back unchanged through the writer.
#include "img.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    // An exact-size copy, so that a read past the terminating zero is caught.
    char *text = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;
    Image *img = img_from_text(text);
    std::free(text);
    if (!img)
        return 0;
    char *again = img_to_text(img);
    Image *back = img_from_text(again);
    const size_t n = static_cast<size_t>(img->width) * img->height;
    if (n) {
        if (!back || back->width != img->width || back->height != img->height)
            std::abort();
        for (size_t i = 0; i < n; ++i)
            if (back->pixels[i] != (img->pixels[i] & 0xffffff))
                std::abort();
    }
    std::free(again);
    if (back)
        img_free(&back);
    img_free(&img);
    return 0;
}
