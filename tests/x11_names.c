/* A program that uses X11 and the library together: X11's Display, Cursor and
 * Font keep their names, and the library's records take prefixed ones. */
#include <X11/Xlib.h>

#define KELP6000_PREFIX_NAMES
#include <kelp6000/demo.h>
#include <kelp6000/kelp6000.h>

#include <stdio.h>

int main(void)
{
    /* X11's own types, untouched by the library's headers. */
    Display *x_display = NULL;
    Cursor x_cursor = None;
    Font x_font = None;
    const char *name = XDisplayName(NULL);

    KelpDisplay *d = sdldpy_create();
    KelpCursor *c = cursor_create();
    KelpFont *f = font_create();
    Distortion *wave = distx_create();
    const int ok = d && sdldpy_check(d) == d && c && c->period == 1024 && f &&
                   f->glyph_width == 6 && wave && wave->wave.period == 1024 && name &&
                   x_display == NULL && x_cursor == None && x_font == None && keyboard == NULL;
    distx_destroy(&wave);
    font_destroy(&f);
    cursor_destroy(&c);
    sdldpy_destroy(&d);
    puts(ok ? "X11 and the library together" : "X11 and the library disagree");
    return ok ? 0 : 1;
}
