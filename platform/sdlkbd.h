#ifndef KELP_SDLKBD_H
#define KELP_SDLKBD_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
