#ifndef KELP_RENDER_H
#define KELP_RENDER_H
#include "options.h"
#ifdef __cplusplus
extern "C" {
#endif

/* The frames a viewer of the window sees with no key pressed, written to a file
 * instead of shown: the demo runs as it does in the window, its pacer's clock
 * stepping one frame period per frame and never sleeping, and its display
 * handing every presented frame (fade steps included) to the chosen output. */

/* The kinds of output; the outputs themselves (their endings, and ffmpeg's arguments
 * for each) are the rows of a table in render.cpp. */
typedef enum RenderFormat {
    render_unknown = 0,
    render_y4m,      /* written by the program: NAME.y4m, or - for standard output (see y4m.h) */
    render_pictures, /* a name with one printf number, ending .ppm: a P6 file per frame, from 1 */
    render_ffmpeg,   /* NAME.mp4, .webm, .mkv or .gif: the frames piped to ffmpeg */
    render_wav       /* NAME.wav: the soundtrack of the frames alone, 16-bit mono 44100 Hz */
} RenderFormat;

/* The kind of output a name asks for; render_unknown for any other name. */
RenderFormat render_format(const char *out);
/* 1 when the output a name asks for carries the soundtrack with --music (a video
 * with a sound track, or the soundtrack alone); 0 otherwise. */
int32_t render_takes_music(const char *out);

/* The outputs as the help lists them ("NAME.y4m or - (YUV4MPEG2 to standard output),
 * ... through ffmpeg") and as a refused name is told them ("NAME.y4m, -, ..."). */
const char *render_outputs_help(void);
const char *render_outputs_named(void);

/* Renders opts->frames frames (one cycle, demo_cycle_frames(), when 0) to opts->render, enlarged by
 * opts->scale (1 when 0), or onto a picture of opts->width x opts->height when
 * they are set (the largest whole factor that fits, centred on black),
 * with the frame-rate overlay when opts->overlay is set, and with the
 * soundtrack (music.h) as its sound track when opts->music is set and the output
 * takes it; NAME.wav is the soundtrack of those frames alone, and no demo runs
 * for it. An existing output is kept unless opts->force is set. A progress line goes to
 * standard error while it is a terminal. Returns the exit status: 0 when every
 * frame is written; 1 when the output exists or cannot be made (ffmpeg missing
 * or failing, a write failing), with one line on standard error; 128 + the signal
 * when SIGINT, SIGTERM or SIGHUP stopped it (ffmpeg's process group is ended then).
 * Every file is written under a name of its own beside the one asked for and takes
 * that name only once the render is whole; on failure or a stop it is removed, and an
 * older file of the name stays. */
int render_run(const Options *opts);

#ifdef __cplusplus
}
#endif
#endif
