/* Private to the library (not installed): what the pixel loops of several modules share. */
#ifndef KELP_PIXEL_LOOPS_H
#define KELP_PIXEL_LOOPS_H

#include <stdint.h>

/* Marks a pixel loop worth compiling more than once. Installed programs must run on any
 * x86-64, so instead of building for the machine at hand each marked function gets an
 * AVX-512, an AVX2 and a baseline copy, and the loader picks one when the program starts.
 * Masked stores and 16-lane gathers make the AVX-512 copy the fastest where it runs.
 * clang 14 accepts the attribute but emits no dispatcher, so there it stays off. */
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__clang__)
#if __has_attribute(target_clones)
#define KELP_SIMD_DISPATCH __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
#endif
#ifndef KELP_SIMD_DISPATCH
#define KELP_SIMD_DISPATCH
#endif

/* offset mod size, taken in [0, size), for size > 0. The distortions pass offsets of a
 * few pixels, which need no division. */
inline int32_t wrap_offset(int32_t offset, int32_t size)
{
    const int32_t off = offset >= size || offset < -size ? offset % size : offset;
    return off < 0 ? off + size : off;
}

#endif
