/* A sine scroller: text in the built-in 16 x 16 bitmap font moves right to left,
 * each letter riding a sine wave, over a blended raster gradient. */
#include <kelp6000/kelp6000.h>

#include <string.h>

enum { WIDTH = 320, HEIGHT = 120, FRAMES = 150 };

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "scroller.ppm";
    const char *text = "HELLO FROM YOUR OWN SCROLLER...  ";

    /* The font sheet is a PPM in memory: 16 x 16 cells in character-code order. */
    Font *font = font_create();
    font->sheet = img_parse_ppm_bounded(font_sheet_gold, font_sheet_gold_size);
    font->glyph_width = 16;
    font->glyph_height = 16;

    /* A background of one colour per row, blended at half strength. */
    RasterList *sky = raster_create();
    raster_resize(sky, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        sky->colours[y] = (uint32_t)(y * 2) << 8 | (uint32_t)(40 + y);
    Image *frame = img_create();
    img_resize(frame, WIDTH, HEIGHT);

    const int length = (int)strlen(text);
    for (int f = 0; f < FRAMES; ++f) {
        img_clear(frame);
        raster_draw_blend(sky, frame, 128); /* alpha 0 keeps the picture, 256 the list */
        const int scrolled = f * 3;         /* pixels moved so far */
        const int first = scrolled / font->glyph_width;
        for (int i = 0; i <= WIDTH / font->glyph_width + 1; ++i) {
            const int x = (first + i) * font->glyph_width - scrolled;
            const int y = HEIGHT / 2 - 8 + sine_table[(x * 4 + f * 16) & sine_mask] / 1024;
            font_draw_char(font, text[(first + i) % length], x, y, frame);
        }
    }
    int written = img_write_ppm(frame, out);

    img_free(&frame);
    raster_destroy(&sky);
    font_destroy(&font); /* frees the sheet too */
    return written ? 0 : 1;
}
