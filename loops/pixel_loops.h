/* Private to the library (not installed): what the pixel loops of several modules share. */
#ifndef KELP_PIXEL_LOOPS_H
#define KELP_PIXEL_LOOPS_H

#include <stdint.h>

#include <functional>

/* Marks a pixel loop worth compiling more than once. Installed programs must run on any
 * x86-64, so instead of building for the machine at hand each marked function gets an
 * AVX-512, an AVX2 and a baseline copy, and the loader picks one when the program starts.
 * Masked stores and 16-lane gathers make the AVX-512 copy the fastest where it runs.
 * clang 14 accepts the attribute but emits no dispatcher, and Windows has no loader
 * support for the choice (no ifunc), so there it stays off. */
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__clang__) && !defined(_WIN32)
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

/* Whether two buffers of a_count and b_count pixels share memory: where they do, the order in
 * which a loop reads and writes decides its result. */
inline bool pixels_overlap(const uint32_t *a, int64_t a_count, const uint32_t *b, int64_t b_count)
{
    return std::less<const uint32_t *>()(a, b + b_count) &&
           std::less<const uint32_t *>()(b, a + a_count);
}

/* Copies n pixels where the source pixel is not 0 (transparent). Whole blocks of 16 go with
 * masked stores that never read the destination; the last few take a select each, which needs
 * no branch that random holes would mispredict. */
__attribute__((always_inline)) inline void put_transparent(const uint32_t *s, uint32_t *d,
                                                           int64_t n)
{
    const int64_t bulk = n - n % 16;
    for (int64_t i = 0; i < bulk; ++i)
        if (const uint32_t p = s[i])
            d[i] = p;
    for (int64_t i = bulk; i < n; ++i) {
        const uint32_t keep = s[i] ? 0 : ~0u;
        d[i] = s[i] | (d[i] & keep);
    }
}

/* Puts source pixels 0 to n - 1 on a destination row of `width` pixels from column off on,
 * wrapping at the row's end (0 <= off < width, n <= width): copied where not 0 (transparent),
 * or ORed in. The row blits and the horizontal distortion draw with it. */
template <bool transparent>
__attribute__((always_inline)) inline void put_row_wrapped(const uint32_t *s, int32_t n,
                                                           uint32_t *d, int32_t width, int32_t off)
{
    // Source columns that fit right of off, then the rest from column 0.
    const int32_t right = n < width - off ? n : width - off;
    if (transparent) {
        put_transparent(s, d + off, right);
        put_transparent(s + right, d, n - right);
    } else {
        for (int32_t c = 0; c < right; ++c)
            d[off + c] |= s[c];
        for (int32_t c = 0; c < n - right; ++c)
            d[c] |= s[right + c];
    }
}

#endif
