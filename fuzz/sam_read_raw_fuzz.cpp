#include "sam_fuzz.h"

// The first byte picks the width and byte order, undecodable ones included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > (1 << 16))
        return 0;
    const int32_t widths[] = {8, 16, 24, 32, 0, 12, 40, -8};
    const uint8_t orders[] = {'l', 'm', 'x', 0};
    read_sample_file(data + 1, size - 1, sam_read_raw, widths[data[0] & 7],
                     orders[data[0] >> 3 & 3]);
    return 0;
}
