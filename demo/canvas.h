#ifndef KELP_CANVAS_H
#define KELP_CANVAS_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* The picture a render writes: the frame enlarged by a whole factor, each frame
 * pixel a block of one colour, and centred on a canvas of its own size with
 * black around it (as full screen does on a screen). Planes hold one value a
 * pixel, rows packed. The enlarging writes only the picture's part of a canvas:
 * its black border is the caller's, filled once. */
typedef struct Canvas {
    int32_t width, height; /* the canvas */
    int32_t factor;        /* the enlargement, 1 or more */
    int32_t left, top;     /* where the enlarged frame starts: even numbers */
} Canvas;

/* The canvas width x height with the frame enlarged by the largest whole factor
 * that fits, centred (left and top even, so that each 2 x 2 block of a 4:2:0
 * plane lies within one frame pixel wherever the factor is even); factor 0 when
 * the frame does not fit at all. */
Canvas canvas_fit(int32_t width, int32_t height, int32_t frame_width, int32_t frame_height);

/* A frame plane (frame_width x frame_height) enlarged into its place on a plane of
 * the canvas's size. */
void canvas_enlarge(const Canvas *canvas, const uint8_t *frame, int32_t frame_width,
                    int32_t frame_height, uint8_t *out);
void canvas_enlarge_words(const Canvas *canvas, const uint32_t *frame, int32_t frame_width,
                          int32_t frame_height, uint32_t *out);

/* A frame's chroma plane enlarged onto the canvas's 4:2:0 plane ((width + 1) / 2 x
 * (height + 1) / 2): each sample is the rounded mean of the four canvas pixels it
 * stands for, those off the picture counting as black. Writes the samples that
 * the picture touches. */
void canvas_enlarge_half(const Canvas *canvas, const uint8_t *frame, int32_t frame_width,
                         int32_t frame_height, uint8_t black, uint8_t *out);

#ifdef __cplusplus
}
#endif
#endif
