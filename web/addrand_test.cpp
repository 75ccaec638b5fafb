// The browser's rand must draw exactly what the desktop's C library draws, so
// the generator is held to the C library's own sequence here, on the desktop.
#include "addrand.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(AddRand, DrawsTheCLibrarySequenceForEverySeed)
{
    // 0 and 1 give the same sequence; seeds past 2^31 go through the signed words.
    for (const uint32_t seed :
         {0u, 1u, 2u, 6000u, 127773u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        AddRand g;
        addrand_seed(&g, seed);
        std::srand(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(addrand_next(&g), std::rand()) << "draw " << i;
    }
    std::srand(1);
}
