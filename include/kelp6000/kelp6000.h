/* KELP6000: every public record, operation, module variable and built-in
 * asset of the library. Usable from C99 and C++. */
#ifndef KELP6000_H
#define KELP6000_H

#include "array.h"
#include "assets.h"
#include "cursor.h"
#include "demo.h"
#include "distx.h"
#include "disty.h"
#include "font.h"
#include "fps.h"
#include "img.h"
#include "music.h"
#include "options.h"
#include "raster.h"
#include "render.h"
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
#include "y4m.h"

#endif
