#ifndef KELP_SAM_H
#define KELP_SAM_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
