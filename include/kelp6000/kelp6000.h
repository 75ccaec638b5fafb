/* KELP6000: every public record, operation, module variable and built-in
 * asset of the library. Usable from C99 and C++. */
#ifndef KELP6000_H
#define KELP6000_H

#include "sine.h"
#include "img.h"
#include "sdldpy.h"
#include "sdlkbd.h"
#include "fps.h"
#include "cursor.h"
#include "raster.h"
#include "font.h"
#include "vec2d.h"
#include "distx.h"
#include "disty.h"
#include "scaltorr.h"
#include "sample.h"
#include "sam.h"
#include "sdlsnd.h"
#include "array.h"
#include "assets.h"
#include "demo.h"
#include "options.h"
#include "render.h"
#include "y4m.h"
#include "stub.h"

#endif
