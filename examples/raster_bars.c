/* Raster bars: a cursor walks the sine table to place five colour bars in a raster
 * list, one colour per row, which paints the picture row by row. */
#include <kelp6000/kelp6000.h>

#include <string.h>

enum { WIDTH = 256, HEIGHT = 256, BAR = 24, BARS = 5, FRAMES = 40 };

/* A bar: a ramp from dark to bright and back in one colour's channels. */
static void fill_bar(uint32_t *rows, uint32_t channels)
{
    for (int i = 0; i < BAR; ++i) {
        const uint32_t level = (uint32_t)(i < BAR / 2 ? i : BAR - 1 - i) * 21 + 10;
        rows[i] = (level * 0x010101) & channels;
    }
}

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "raster_bars.ppm";
    const uint32_t channels[BARS] = {0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0xff00ff};
    uint32_t bar[BARS][BAR];
    for (int b = 0; b < BARS; ++b)
        fill_bar(bar[b], channels[b]);

    Image *frame = img_create();
    img_resize(frame, WIDTH, HEIGHT);
    RasterList *rows = raster_create(); /* 256 black entries */
    raster_resize(rows, HEIGHT);

    /* index = (phase + offset) mod period: cursor_step moves along the bars,
     * cursor_advance moves the whole pattern on by a frame. */
    Cursor *wave = cursor_create();
    cursor_setup(wave, sine_length, 0, 9, 0, 70);

    for (int f = 0; f < FRAMES; ++f) {
        raster_clear(rows);
        cursor_seek(wave, 0);
        for (int b = 0; b < BARS; ++b) {
            /* sine_table peaks at +-32766: scale it to the free rows. */
            const int swing = sine_table[cursor_step(wave)] * (HEIGHT - BAR) / 65536;
            const int top = (HEIGHT - BAR) / 2 + swing;
            memcpy(rows->colours + top, bar[b], sizeof bar[b]);
        }
        cursor_advance(wave);
        raster_draw(rows, frame);
    }
    int written = img_write_ppm(frame, out);

    cursor_destroy(&wave);
    raster_destroy(&rows);
    img_free(&frame);
    return written ? 0 : 1;
}
