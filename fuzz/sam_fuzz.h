// Shared by the sample file fuzz targets: runs one reader over bytes handed to
// it as an open stream, as a caller may do instead of naming a file.
#ifndef KELP_SAM_FUZZ_H
#define KELP_SAM_FUZZ_H
#include "sam.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline void read_sample_file(const uint8_t *data, size_t size, int32_t (*reader)(SampleFile *),
                             int32_t bits, uint8_t byte_order)
{
    FILE *stream = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    SampleFile *f = sam_create();
    if (!stream || !f) {
        if (stream)
            std::fclose(stream);
        sam_destroy(&f);
        return;
    }
    f->stream = stream;
    f->bits = bits;
    f->byte_order = byte_order;
    int32_t read = reader(f);
    // Every value comes from at least one byte of the file; the stream is closed.
    if (f->stream || (read && (!f->sample || static_cast<size_t>(f->sample->length) > size)))
        __builtin_trap();
    sam_destroy(&f);
}

#endif
