#ifndef KELP_DEMO_H
#define KELP_DEMO_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
