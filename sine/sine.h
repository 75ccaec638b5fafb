/** @file sine.h
 * The sine table every wave of the library reads. */
#ifndef KELP_SINE_H
#define KELP_SINE_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** One sine period in 1024 steps: sine_table[i] = 32767 x sin(2 pi i / 1024),
 * peaks +32766 and -32766. An index outside 0..1023 reads past the table: wrap
 * it first with `& sine_mask`. A quarter turn is 256 steps. */
extern const int16_t sine_table[1024];
extern const int sine_length; /**< 1024, the entries of sine_table. */
extern const int sine_mask;   /**< 1023: `index & sine_mask` wraps any index into the table. */

#ifdef __cplusplus
}
#endif
#endif
