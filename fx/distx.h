#ifndef KELP_DISTX_H
#define KELP_DISTX_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
