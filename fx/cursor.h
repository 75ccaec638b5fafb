#ifndef KELP_CURSOR_H
#define KELP_CURSOR_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
