#ifndef KELP_SCALTORR_H
#define KELP_SCALTORR_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
