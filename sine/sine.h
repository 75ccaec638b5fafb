#ifndef KELP_SINE_H
#define KELP_SINE_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* One sine period, peaks +32766 and -32766; users wrap their index into 0..1023. */
extern const int16_t sine_table[1024];
extern const int sine_length; /* 1024 */
extern const int sine_mask;   /* 1023 */

#ifdef __cplusplus
}
#endif
#endif
