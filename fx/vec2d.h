#ifndef KELP_VEC2D_H
#define KELP_VEC2D_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
