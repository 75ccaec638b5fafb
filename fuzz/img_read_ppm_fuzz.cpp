// The PNM file reader on any file contents, through a temporary file.
#include "img.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Memory-backed where possible: rewriting a file on disk each run waits for
// its writeback and slows the target a hundredfold.
const char *scratch_path()
{
    static char in_memory[] = "/dev/shm/img_read_ppm_fuzz_XXXXXX";
    static char on_disk[] = "/tmp/img_read_ppm_fuzz_XXXXXX";
    static const char *path = nullptr;
    if (!path) {
        int fd = mkstemp(in_memory);
        path = in_memory;
        if (fd < 0) {
            fd = mkstemp(on_disk);
            path = on_disk;
        }
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(path); });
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
