#ifndef KELP_SDLSND_H
#define KELP_SDLSND_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
