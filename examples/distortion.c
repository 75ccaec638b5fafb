/* Sine distortions: the built-in logo waves sideways row by row (distx), and the
 * result waves up and down column by column (disty). */
#include <kelp6000/kelp6000.h>

enum { WIDTH = 256, HEIGHT = 256, FRAMES = 25 };

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "distortion.ppm";

    /* The logo, decoded from its PPM bytes and scaled to the frame. */
    Image *logo = img_parse_ppm_bounded(logo_gold_ppm, logo_gold_ppm_size);
    Image *source = img_create();
    img_resize(source, WIDTH, HEIGHT / 2);
    img_scale(logo, source);

    Image *layer = img_create(); /* between the two passes */
    img_resize(layer, WIDTH, HEIGHT);
    Image *frame = img_create();
    img_resize(frame, WIDTH, HEIGHT);

    /* Each pass: a shift of (sine x amplitude) >> 16 pixels, the sine index moving
     * wave.step per row (or column) and wave.phase_step per frame. The sources
     * stay the caller's. */
    Distortion *rows = distx_create();
    rows->source = source;
    rows->y = HEIGHT / 4; /* where source row 0 lands */
    rows->amplitude = 24;
    rows->wave.step = 8;
    rows->wave.phase_step = 12;
    Distortion *columns = disty_create();
    columns->source = layer;
    columns->amplitude = 12;
    columns->wave.step = 6;
    columns->wave.phase_step = 20;

    for (int f = 0; f < FRAMES; ++f) {
        img_clear(layer);
        distx_apply(rows, layer);
        distx_advance(rows);
        img_clear(frame);
        disty_apply(columns, frame);
        disty_advance(columns);
    }
    int written = img_write_ppm(frame, out);

    disty_destroy(&columns);
    distx_destroy(&rows);
    img_free(&frame);
    img_free(&layer);
    img_free(&source);
    img_free(&logo);
    return written ? 0 : 1;
}
