/** @file kelp6000.h
 * KELP6000: the library for making effects of one's own. Every public record,
 * operation, module variable and built-in asset of the library: pictures (img.h),
 * effects (cursor.h, raster.h, font.h, vec2d.h, distx.h, disty.h, scaltorr.h), the
 * window, keyboard and frame pacer (sdldpy.h, sdlkbd.h, fps.h), sound (sample.h,
 * sam.h, sdlsnd.h) and music (synth.h, score.h), the integer array (array.h), the
 * sine table (sine.h), the demo's built-in assets (assets.h) and the reason for the
 * latest refusal (reason.h).
 * Usable from C99 and C++.
 *
 * The demo program's own state and operations, for programs that drive the demo
 * in-process, are in <kelp6000/demo.h>, which this header does not include.
 *
 * X11's headers name their own types Display, Cursor and Font. A program that
 * includes them as well defines KELP6000_PREFIX_NAMES before including any of the
 * library's headers: the library's records are then named KelpDisplay, KelpCursor
 * and KelpFont, and X11's keep their names. */
#ifndef KELP6000_H
#define KELP6000_H

#include "array.h"
#include "assets.h"
#include "cursor.h"
#include "distx.h"
#include "disty.h"
#include "font.h"
#include "fps.h"
#include "img.h"
#include "raster.h"
#include "reason.h"
#include "sam.h"
#include "sample.h"
#include "scaltorr.h"
#include "score.h"
#include "sdldpy.h"
#include "sdlkbd.h"
#include "sdlsnd.h"
#include "sine.h"
#include "stub.h"
#include "synth.h"
#include "vec2d.h"

#endif
