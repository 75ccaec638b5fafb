/* Sine bars: a column of shaded bars swaying on two sine waves, drawn from the
 * built-in palette over a scrolling raster background. */
#include <kelp6000/kelp6000.h>

#include <stdlib.h>

enum { WIDTH = 256, HEIGHT = 256, FRAMES = 60 };

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "sine_bars.ppm";
    srand(1); /* the set-up draws its wave speeds with rand() */

    Image *frame = img_create();
    img_resize(frame, WIDTH, HEIGHT);

    /* 64 bars, four rows apart (16.16 fixed point), the default palette. */
    SineBars *bars = scaltorr_create();
    scaltorr_setup(bars, WIDTH, HEIGHT, 64, 0x40000, NULL);

    /* A background scrolled by a 16.16 speed of half a row per frame. */
    RasterList *back = raster_create();
    raster_resize(back, 64);
    for (int i = 0; i < 64; ++i)
        back->colours[i] = (uint32_t)(i < 32 ? i : 63 - i) * 0x020204;
    back->speed = 0x8000;

    for (int f = 0; f < FRAMES; ++f) {
        raster_draw(back, frame);
        raster_scroll(back);
        scaltorr_step(bars);
        scaltorr_draw(bars, frame);
    }
    int written = img_write_ppm(frame, out);

    raster_destroy(&back);
    scaltorr_destroy(&bars);
    img_free(&frame);
    return written ? 0 : 1;
}
