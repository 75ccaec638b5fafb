/* A program with globals of its own named as the demo's state: the library
 * header declares none of them, and neither library kind defines them in a way
 * that clashes at the link. */
#include <kelp6000/kelp6000.h>

#include <stdio.h>

int screen = 7;
const char *display = "mine";
double bars[3] = {1.0, 2.0, 3.0};
unsigned char background = 42;

int main(void)
{
    Image *img = img_create();
    img_resize(img, 4, 4);
    img_fill_rect(img, 0, 0, 4, 4, 0x00ff00);
    RasterList *list = raster_create();
    raster_draw(list, img);
    const int ok = img_get_pixel(img, 3, 3) == 0 && screen == 7 && display[0] == 'm' &&
                   bars[2] == 3.0 && background == 42;
    raster_destroy(&list);
    img_free(&img);
    puts(ok ? "own globals kept" : "own globals changed");
    return ok ? 0 : 1;
}
