#ifndef KELP_SAMPLE_H
#define KELP_SAMPLE_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
