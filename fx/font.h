#ifndef KELP_FONT_H
#define KELP_FONT_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
