/*
 * Runs sam_read over each input of 1 to 65536 bytes.
 */
#include "sam_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1 << 16))
        return 0;
    read_sample_file(data, size, sam_read, 0, 0);
    return 0;
}
