#ifndef KELP_ARRAY_H
#define KELP_ARRAY_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
