/* Keeps what a window shows when it goes away: the window is redirected
 * through the Composite extension and its pixmap named, which outlives the
 * window. Prints "ready" once set up, then waits for the window to be destroyed
 * and writes its last picture as a binary PPM. With --now it writes what the
 * window (or, for "root", the whole screen) shows at once, a screenshot.
 * Usage: window_last_image [--now] WINDOW-ID FILE */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int channel(unsigned long pixel, unsigned long mask)
{
    while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return (int)((pixel & mask) * 255 / mask);
}

/* Writes the w x h picture of a drawable in the visual's colours as a binary PPM. */
static int write_picture(Display *dpy, Drawable drawable, const Visual *visual, int w, int h,
                         const char *path)
{
    XImage *image = XGetImage(dpy, drawable, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    FILE *out = image ? fopen(path, "wb") : NULL;
    if (!out) {
        fputs("window_last_image: cannot keep the picture\n", stderr);
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            fputc(channel(p, visual->red_mask), out);
            fputc(channel(p, visual->green_mask), out);
            fputc(channel(p, visual->blue_mask), out);
        }
    XDestroyImage(image);
    return fclose(out) == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    const int now = argc == 4 && strcmp(argv[1], "--now") == 0;
    if (argc != 3 && !now) {
        fputs("usage: window_last_image [--now] WINDOW-ID FILE\n", stderr);
        return 2;
    }
    argv += now;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fputs("window_last_image: cannot open the display\n", stderr);
        return 1;
    }
    int event_base, error_base;
    if (!XCompositeQueryExtension(dpy, &event_base, &error_base)) {
        fputs("window_last_image: the X server has no Composite extension\n", stderr);
        return 1;
    }
    Window window =
        strcmp(argv[1], "root") == 0 ? DefaultRootWindow(dpy) : (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes)) {
        fputs("window_last_image: no such window\n", stderr);
        return 1;
    }
    /* An image of a pixmap carries no colour masks; the window's visual has them. */
    const Visual *visual = attributes.visual;
    if (!visual->red_mask || !visual->green_mask || !visual->blue_mask) {
        fputs("window_last_image: the window is not true colour\n", stderr);
        return 1;
    }
    if (now) {
        const int status =
            write_picture(dpy, window, visual, attributes.width, attributes.height, argv[2]);
        XCloseDisplay(dpy);
        return status;
    }
    XSelectInput(dpy, window, StructureNotifyMask);
    XCompositeRedirectWindow(dpy, window, CompositeRedirectAutomatic);
    Pixmap pixmap = XCompositeNameWindowPixmap(dpy, window);
    XSync(dpy, False);
    puts("ready");
    fflush(stdout);

    XEvent event;
    do
        XNextEvent(dpy, &event);
    while (event.type != DestroyNotify || event.xdestroywindow.window != window);

    const int status =
        write_picture(dpy, pixmap, visual, attributes.width, attributes.height, argv[2]);
    XFreePixmap(dpy, pixmap);
    XCloseDisplay(dpy);
    return status;
}
