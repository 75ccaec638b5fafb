/*
 * Runs sam_read_wav_chunks with a null second argument over each input of 1 to 65536 bytes.
 */
#include "sam_fuzz.h"

namespace
{

// Fits the two-argument reader to read_sample_file's one-argument form.
int32_t read_wav_chunks(SampleFile *f)
{
    return sam_read_wav_chunks(f, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1 << 16))
        return 0;
    read_sample_file(data, size, read_wav_chunks, 0, 0);
    return 0;
}
