#ifndef KELP_DISTY_H
#define KELP_DISTY_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
