/* The skeleton of a demo of one's own: a window, the keyboard, the frame pacer
 * holding 50 frames a second, an effect, and "q" or the close button to quit. */
#include <kelp6000/kelp6000.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    /* Optional: stop after this many frames (for a run without a screen), and
     * write the last frame to a file. */
    const int frames = argc > 1 ? atoi(argv[1]) : 0;
    const char *out = argc > 2 ? argv[2] : NULL;

    sdldpy_set_title("My effect");
    Display *display = sdldpy_create(); /* a 256 x 256 window */
    if (!display || !sdldpy_surface) {
        fprintf(stderr, "no window: %s\n", reason_get());
        return 2;
    }
    Keyboard *keyboard = sdlkbd_create(); /* needs the window */
    Image *frame = img_create();
    img_resize(frame, display->width, display->height);
    RasterList *rows = raster_create();
    for (int i = 0; i < rows->count; ++i)
        rows->colours[i] = (uint32_t)(sine_table[i * 4] / 256 + 128) * 0x010001;
    rows->speed = 2 << 16; /* two rows a frame, 16.16 */

    fps_target = 50;
    int done = 0;
    for (int n = 0; !done; ++n) {
        /* The effect: scrolling rows and a bouncing box. */
        raster_draw(rows, frame);
        raster_scroll(rows);
        const int y = 100 + sine_table[(n * 8) & sine_mask] / 512;
        img_fill_rect(frame, 96, y, 64, 40, 0xffcc00);

        /* fps_tick counts the frame; fps_wait sleeps the rest of its period. */
        fps_tick();
        fps_wait();
        sdldpy_present(display, frame);

        sdlkbd_poll(keyboard); /* keys[0]: the last key pressed, 0 for none */
        if (keyboard->keys[0] == 'q' || sdlkbd_quit)
            done = 1;
        keyboard->keys[0] = 0;
        if (frames > 0 && n + 1 == frames)
            done = 1;
    }
    int status = 0;
    if (out && !img_write_ppm(frame, out)) {
        fprintf(stderr, "%s\n", reason_get());
        status = 1;
    }

    raster_destroy(&rows);
    img_free(&frame);
    sdlkbd_destroy(&keyboard);
    sdldpy_destroy(&display);
    return status;
}
