#ifndef KELP_ADDRAND_H
#define KELP_ADDRAND_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* The additive feedback generator behind the GNU C library's rand: 34 words of
 * state, each new word the sum of the words 31 and 3 places back, the result its
 * top 31 bits. The desktop program draws its random scene parameters from that
 * rand, so the browser and Windows builds, whose C libraries have other ones, link
 * this one in its place and show the same frames. */
typedef struct AddRand {
    uint32_t words[34]; /* the last 34 words, word n at n mod 34 */
    uint32_t next;      /* n of the next word */
} AddRand;

/* Seeds as srand does: 0 counts as 1; the first 310 results are dropped. */
void addrand_seed(AddRand *g, uint32_t seed);
/* The next result, 0 to 2^31 - 1. */
int32_t addrand_next(AddRand *g);

#ifdef __cplusplus
}
#endif
#endif
