#ifndef KELP_FPS_H
#define KELP_FPS_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
