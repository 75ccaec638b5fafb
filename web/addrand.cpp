#include "addrand.h"

#include <cstdlib>

void addrand_seed(AddRand *g, uint32_t seed)
{
    // The first 31 words come from a multiplicative generator (16807 modulo
    // 2^31 - 1, in Schrage's form so that nothing overflows 32 bits).
    int32_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    g->words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < 31; ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        g->words[i] = static_cast<uint32_t>(word);
    }
    for (int i = 31; i < 34; ++i)
        g->words[i] = g->words[i - 31];
    g->next = 34;
    for (int i = 0; i < 310; ++i)
        addrand_next(g);
}

int32_t addrand_next(AddRand *g)
{
    const uint32_t n = g->next++;
    // Word n - 34 is no longer needed: word n takes its place.
    const uint32_t sum = g->words[(n - 31) % 34] + g->words[(n - 3) % 34];
    g->words[n % 34] = sum;
    return static_cast<int32_t>(sum >> 1);
}

#if defined(__EMSCRIPTEN__) || defined(_WIN32)
// The browser and Windows builds' rand and srand: the C library's own are left out of
// the link.
namespace
{

AddRand &generator()
{
    // A program that never seeds draws as after srand(1).
    static AddRand g = [] {
        AddRand seeded{};
        addrand_seed(&seeded, 1);
        return seeded;
    }();
    return g;
}

} // namespace

extern "C" int rand(void)
{
    return addrand_next(&generator());
}

extern "C" void srand(unsigned seed)
{
    addrand_seed(&generator(), seed);
}
#endif
