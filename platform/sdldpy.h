#ifndef KELP_SDLDPY_H
#define KELP_SDLDPY_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
