#ifndef KELP_OPTIONS_H
#define KELP_OPTIONS_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* What the command line asks of the program. */
typedef struct Options {
    int32_t scale;      /* --scale N: 1 to 8, or 0 when not given */
    uint8_t fullscreen; /* --fullscreen */
    const char
        *render;     /* --render OUT: the frames go to OUT, with no window; null when not given */
    int32_t frames;  /* --frames N: that many frames, or 0 for one cycle */
    uint8_t overlay; /* --overlay: the frame-rate display on from the start */
    uint8_t force;   /* --force: an existing OUT is overwritten */
    uint8_t music;   /* --music: the soundtrack in the window, or in the video rendered */
    int32_t width;   /* --size WxH: the render's picture, the frame enlarged and centred */
    int32_t height;  /* in it; both 0 when not given */
} Options;

/* Reads the command line in the manner of getopt_long ("--opt VALUE" or
 * "--opt=VALUE"; "--" ends the options). Returns -1 when the demo is to run as
 * *opts says. Otherwise it has said what it had to and returns the exit status:
 * 0 after --help (the usage on standard output) or --version, 2 after an unknown
 * option, a bad value, an argument or options that do not go together (one
 * line on standard error). */
int options_parse(int argc, char **argv, Options *opts);

/* Hands the presentation options to the display, before it opens. */
void options_apply(const Options *opts);

#ifdef __cplusplus
}
#endif
#endif
