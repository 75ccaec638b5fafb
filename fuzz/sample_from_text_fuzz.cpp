#include "sample.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The text form ends at its terminating zero, so the input gets one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    auto *text = static_cast<char *>(std::malloc(size + 1));
    if (!text)
        return 0;
    std::memcpy(text, data, size);
    text[size] = '\0';
    Sample *s = sample_from_text(text);
    sample_destroy(&s);
    std::free(text);
    return 0;
}
