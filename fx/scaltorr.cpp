/*
 * Animates a column of shaded bars swaying on two sine waves. scaltorr_create or scaltorr_setup
 * fills a SineBars record, scaltorr_step moves both wave phases on once per frame, and
 * scaltorr_draw stamps each bar into a one-row line buffer and copies that buffer onto the
 * target's rows. The record owns its line buffer and palette, which scaltorr_destroy frees with
 * it. Step and draw need a set-up record, and every refused call records a reason and prints one
 * line when scaltorr_verbose is set.
 */
#include "scaltorr.h"

#include "reason.h"
#include "sine.h"

#include <cstdio>
#include <cstdlib>

uint8_t scaltorr_verbose = 0;

// Two colours to a line, a blank line between rows; every sample ends in a comma.
const char palette_text[] = "P3\n"
                            "# KELP6000 sine bar palette\n"
                            "# six shaded ramps: red, yellow, green, cyan, blue, magenta\n"
                            "16 6\n"
                            "255\n"
                            " 64,0,0,  96,0,0,\n"
                            "128,0,0, 160,0,0,\n"
                            "192,0,0, 192,0,0,\n"
                            "224,0,0, 224,0,0,\n"
                            "224,0,0, 224,0,0,\n"
                            "192,0,0, 192,0,0,\n"
                            "160,0,0, 128,0,0,\n"
                            " 96,0,0,  64,0,0,\n"
                            "\n"
                            " 64, 64,0,  96, 96,0,\n"
                            "128,128,0, 160,160,0,\n"
                            "192,192,0, 192,192,0,\n"
                            "224,224,0, 224,224,0,\n"
                            "224,224,0, 224,224,0,\n"
                            "192,192,0, 192,192,0,\n"
                            "160,160,0, 128,128,0,\n"
                            " 96, 96,0,  64, 64,0,\n"
                            "\n"
                            "0, 64,0, 0, 96,0,\n"
                            "0,128,0, 0,160,0,\n"
                            "0,192,0, 0,192,0,\n"
                            "0,224,0, 0,224,0,\n"
                            "0,224,0, 0,224,0,\n"
                            "0,192,0, 0,192,0,\n"
                            "0,160,0, 0,128,0,\n"
                            "0, 96,0, 0, 64,0,\n"
                            "\n"
                            "0, 64, 64, 0, 96, 96,\n"
                            "0,128,128, 0,160,160,\n"
                            "0,192,192, 0,192,192,\n"
                            "0,224,224, 0,224,224,\n"
                            "0,224,224, 0,224,224,\n"
                            "0,192,192, 0,192,192,\n"
                            "0,160,160, 0,128,128,\n"
                            "0, 96, 96, 0, 64, 64,\n"
                            "\n"
                            "0,0, 64, 0,0, 96,\n"
                            "0,0,128, 0,0,160,\n"
                            "0,0,192, 0,0,192,\n"
                            "0,0,224, 0,0,224,\n"
                            "0,0,224, 0,0,224,\n"
                            "0,0,192, 0,0,192,\n"
                            "0,0,160, 0,0,128,\n"
                            "0,0, 96, 0,0, 64,\n"
                            "\n"
                            " 64,0, 64,  96,0, 96,\n"
                            "128,0,128, 160,0,160,\n"
                            "192,0,192, 192,0,192,\n"
                            "224,0,224, 224,0,224,\n"
                            "224,0,224, 224,0,224,\n"
                            "192,0,192, 192,0,192,\n"
                            "160,0,160, 128,0,128,\n"
                            " 96,0, 96,  64,0, 64,\n";

namespace
{

[[maybe_unused]] const char *const scaltorr_identity[] = {"CODE    ", "C++20   ", "OsvaldVT",
                                                          "20110114", "SCALTORR"};

// Each refused path in this file calls this once, so with scaltorr_verbose set a failed call
// prints exactly one line.
void scaltorr_error()
{
    if (scaltorr_verbose)
        std::puts("SCALTORR error");
}

// Step and draw need a line buffer, a palette with at least one row (the bar colour is
// chosen by a remainder by its height) and bars to stamp. A refusal records which is missing.
bool ready(const SineBars *bars, const char *op)
{
    // Each check only dereferences pointers that the earlier ones have ruled out, and the first
    // one that fails is the one reported. A palette height of 0 is refused here because draw takes
    // k % palette->height.
    const char *missing = !bars                                      ? "no bars"
                          : !bars->line || !bars->line->pixels       ? "no line buffer"
                          : !bars->palette || !bars->palette->pixels ? "no palette"
                          : bars->palette->height <= 0               ? "an empty palette"
                          : bars->bar_count == 0                     ? "a bar count of 0"
                                                                     : nullptr;
    if (missing)
        reason_set("%s: %s", op, missing);
    return !missing;
}

// Wave term of a bar's position: (sine x amplitude) >> 15, the table read with a wrapped index.
int64_t swing(int32_t index, int32_t amplitude)
{
    // The product is taken in 64 bits, and the shift rounds toward minus infinity: with amplitude
    // 42, a sine of -32766 gives -1376172 >> 15 = -42, where a division would give -41.
    return (int64_t{sine_table[index & sine_mask]} * amplitude) >> 15;
}

} // namespace

SineBars *scaltorr_create(void)
{
    // calloc leaves the line and palette pointers null, so setup finds nothing old to free, and it
    // leaves x and y at 0.
    auto *bars = static_cast<SineBars *>(std::calloc(1, sizeof(SineBars)));
    if (!bars) {
        reason_set("scaltorr_create: out of memory");
        scaltorr_error();
        return nullptr;
    }
    // A palette that fails to parse leaves the record without one: step and draw refuse it.
    scaltorr_setup(bars, 256, 256, 32, 262144, img_parse_ppm(palette_text));
    if (!bars->line) {
        // scaltorr_destroy also frees the palette and nulls bars, so the return below gives null.
        scaltorr_destroy(&bars);
        reason_set("scaltorr_create: out of memory for the line buffer");
        scaltorr_error();
    }
    return bars;
}

SineBars *scaltorr_create_from(const void *source)
{
    if (!source) {
        reason_set("scaltorr_create_from: no source");
        scaltorr_error();
        return nullptr;
    }
    // source is only tested against null and is never read.
    return scaltorr_create();
}

void scaltorr_setup(SineBars *bars, int32_t width, int32_t height, int32_t bar_count,
                    int32_t bar_spacing, Image *palette)
{
    // A negative width cannot size the line buffer.
    if (!bars || width <= 0 || height == 0) {
        if (!bars)
            reason_set("scaltorr_setup: no bars");
        else
            reason_set("scaltorr_setup: width %d is below 1 or height is 0", width);
        scaltorr_error();
        return;
    }
    bars->width = width;
    bars->height = height;
    bars->bar_spacing = bar_spacing;
    bars->bar_count = bar_count;

    // The old line is freed before a new one is made, so a repeated setup resizes the line to the
    // new width.
    if (bars->line)
        img_free(&bars->line);
    bars->line = img_create();
    img_resize(bars->line, width, 1);
    if (bars->line && !bars->line->pixels)
        img_free(&bars->line); // the resize ran out of memory

    // Handing the current palette back in must not free it.
    if (palette && palette != bars->palette) {
        if (bars->palette)
            img_free(&bars->palette);
        bars->palette = palette;
    }

    // Six rand() draws in this order: phase, speed and step of A, then of B. Phases fall in
    // 0..1022, speeds in 1..12 and steps in 1..16. A refused setup returns before any draw and
    // leaves the rand() sequence as it was.
    bars->phase_a = std::rand() % 1023;
    bars->speed_a = std::rand() % 12 + 1;
    // For width 256 the swings are 85 and 42 pixels.
    bars->amp_a = width / 3;
    bars->step_a = std::rand() % 16 + 1;
    bars->phase_b = std::rand() % 1023;
    bars->speed_b = std::rand() % 12 + 1;
    bars->amp_b = width / 6;
    bars->step_b = std::rand() % 16 + 1;
}

void scaltorr_step(SineBars *bars)
{
    if (!ready(bars, "scaltorr_step")) {
        scaltorr_error();
        return;
    }
    // Truncating remainder by 1023, one less than the table length.
    bars->phase_a = static_cast<int32_t>((int64_t{bars->phase_a} + bars->speed_a) % sine_mask);
    // A negative speed can leave a phase below 0: 3 - 5 gives -2, which swing's & sine_mask reads
    // as index 1022.
    bars->phase_b = static_cast<int32_t>((int64_t{bars->phase_b} + bars->speed_b) % sine_mask);
}

void scaltorr_draw(SineBars *bars, Image *target)
{
    if (!ready(bars, "scaltorr_draw") || !target) {
        if (!target)
            reason_set("scaltorr_draw: no target image");
        scaltorr_error();
        return;
    }
    const Image *palette = bars->palette;
    // The line buffer is cleared once per frame: each bar stays for every row below its own.
    img_clear(bars->line);
    // Left edge of a bar with no swing. Each half is truncated on its own: width 256, x 0 and a
    // 16-wide palette give 128 - 8 = 120.
    const int64_t centre = int64_t{bars->width / 2} + bars->x - palette->width / 2;
    int32_t a = bars->phase_a;
    int32_t b = bars->phase_b;
    uint32_t acc = 0; // 16.16; unsigned so that a long run of bars wraps instead of overflowing
    int32_t k = 0;
    for (int32_t y = 0; y < target->height; ++y) {
        // acc >> 16 is the row of the next bar, and every bar due on row y is stamped before the
        // copy. A spacing below 65536 puts several bars on one row, and 0 puts them all on row 0.
        // A negative spacing makes acc read as a negative row after bar 0, so no later bar is
        // stamped.
        while ((static_cast<int32_t>(acc) >> 16) == y && k < bars->bar_count) {
            const int64_t bx = centre + swing(a, bars->amp_a) + swing(b, bars->amp_b);
            // Bar k takes palette row k % height, so 32 bars cycle through the six built-in ramps.
            // img_blit clips a bar that swings past either end of the line.
            img_blit(palette, bars->line, 0, k % palette->height, static_cast<int32_t>(bx), 0,
                     palette->width, 1);
            acc += static_cast<uint32_t>(bars->bar_spacing);
            a = static_cast<int32_t>((int64_t{a} + bars->step_a) & sine_mask);
            b = static_cast<int32_t>((int64_t{b} + bars->step_b) & sine_mask);
            ++k;
        }
        // Each target row gets the line as it stands, so the rows after the last bar repeat it.
        // The copy lands y rows lower, and img_blit clips rows outside target.
        img_blit(bars->line, target, 0, 0, 0, static_cast<int32_t>(int64_t{y} + bars->y),
                 bars->line->width, 1);
    }
}

void scaltorr_destroy(SineBars **bars)
{
    // Otherwise the line, the owned palette and the record are freed, and the caller's pointer is
    // nulled.
    if (!bars || !*bars) {
        reason_set("scaltorr_destroy: no bars");
        scaltorr_error();
        return;
    }
    if ((*bars)->line)
        img_free(&(*bars)->line);
    if ((*bars)->palette)
        img_free(&(*bars)->palette);
    std::free(*bars);
    *bars = nullptr;
}
