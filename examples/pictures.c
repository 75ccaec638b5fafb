/* Pictures: reads a PPM, blits it with black as the colour key, adds and halves,
 * scales, rotates, draws primitives and writes the result as a PPM. */
#include <kelp6000/kelp6000.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    const char *in = argc > 1 ? argv[1] : "picture.ppm";
    const char *out = argc > 2 ? argv[2] : "pictures.ppm";

    Image *picture = img_read_ppm(in);
    if (!picture) {
        fprintf(stderr, "%s\n", reason_get()); /* says which file and why */
        return 1;
    }
    Image *canvas = img_create();
    img_resize(canvas, 320, 240);

    /* Primitives: a dark blue ground, a frame and two circles. */
    img_fill_rect(canvas, 0, 0, 320, 240, 0x101830);
    img_draw_rect(canvas, 4, 4, 312, 232, 0xffcc00);
    img_draw_circle(canvas, 50, 60, 36, 0x00ff80);
    img_fill_rect(canvas, 110, 150, 100, 70, 0xc02060);

    /* The picture shrunk to 160 x 72 by img_scale, which fills the whole target. */
    Image *small = img_create();
    img_resize(small, 160, 72);
    img_scale(picture, small);

    /* Colour key: pixel value 0 (black) is transparent in img_blit. */
    img_blit(small, canvas, 0, 0, 80, 16, small->width, small->height);
    /* Halve: each pixel the average of picture and ground, over the red box. */
    img_blit_half(small, canvas, 80, 148);

    /* Add: pixels add as 32-bit numbers (a channel past 255 carries into the next),
     * so a dim grey lightens the circle's corner of the ground. */
    Image *grey = img_create();
    img_resize(grey, 60, 60);
    img_fill_rect(grey, 0, 0, 60, 60, 0x303030);
    img_blit_add(grey, canvas, 0, 0, 50, 60, 60, 60);

    /* Rotation: 1024ths of a turn, where 512 keeps the picture upright (0 turns it
     * over), so 512 + 64 turns it a sixteenth counter-clockwise. The result is
     * larger, with black corners that the colour key leaves out. */
    Image *turned = img_rotate(picture, 512 + 64);
    Image *thumb = img_create();
    img_resize(thumb, 110, 48);
    img_scale(turned, thumb);
    img_blit(thumb, canvas, 0, 0, 200, 94, 110, 48);

    int written = img_write_ppm(canvas, out);
    if (!written)
        fprintf(stderr, "%s\n", reason_get());

    img_free(&thumb);
    img_free(&grey);
    img_free(&turned);
    img_free(&small);
    img_free(&canvas);
    img_free(&picture);
    return written ? 0 : 1;
}
