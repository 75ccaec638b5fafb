// The PNM file reader on any file contents, through a temporary file.
#include "img.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{

const char *scratch_path()
{
    static char path[] = "/tmp/img_read_ppm_fuzz_XXXXXX";
    static bool made = false;
    if (!made) {
        int fd = mkstemp(path);
        if (fd < 0)
            std::abort();
        close(fd);
        made = true;
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    const char *path = scratch_path();
    FILE *f = std::fopen(path, "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    Image *img = img_read_ppm(path);
    if (img && (img->width <= 0 || img->height <= 0 || !img->pixels))
        std::abort();
    if (img)
        img_free(&img);
    return 0;
}
