// Says what captured demo frames show, for the window tests. The colours are
// worked out here from the drawing rules, not taken from the program's tables.
//
//   frame_check scene FILE...             per frame: 1, 2 or 3, the scene whose
//                                         look it has, or - for none
//   frame_check overlay SHEET FILE...     per frame: the two glyphs of the gold
//                                         font SHEET drawn at the top left, "none"
//                                         when the scene shows there untouched,
//                                         or ? for anything else
//   frame_check alpha FILE...             the weights 0 to 254 with which each
//                                         frame is the band blended over the one
//                                         before
//   frame_check background ALPHA FILE...  per frame after the first: the sine bar
//                                         backgrounds (0 to 3) that explain it,
//                                         given the frame before, or -
//   frame_check faded FRAME PICTURE       the step counts 0 to 32 for which
//                                         PICTURE is FRAME faded by 8 per step
//   frame_check enlarged FACTOR X Y PICTURE FILE...
//                                         the FILEs that PICTURE shows enlarged
//                                         FACTOR times with its top left at X, Y;
//                                         fails unless every FACTOR x FACTOR block
//                                         there is one colour and all else black
#include "img.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int size = 256;

// Colour channels a hue lights: red, yellow, green, cyan, blue, magenta.
constexpr uint32_t hues[6] = {0x010000, 0x010100, 0x000100, 0x000101, 0x000001, 0x010001};

// Brightness profile of a raster bar.
constexpr uint32_t bar_levels[40] = {64,  80,  96,  112, 128, 144, 160, 160, 176, 176,
                                     192, 192, 208, 208, 224, 224, 224, 240, 240, 240,
                                     240, 240, 240, 224, 224, 224, 208, 208, 192, 192,
                                     176, 176, 160, 160, 144, 128, 112, 96,  80,  64};

// One shaded sine bar, left to right.
constexpr uint32_t ramp_levels[16] = {64,  96,  128, 160, 192, 192, 224, 224,
                                      224, 224, 192, 192, 160, 128, 96,  64};

// The band behind the sine bars: dark blue and the grey levels it passes through.
constexpr uint32_t band_blue = 0x000037;
constexpr uint32_t band_greys[] = {0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0,
                                   0xC0, 0xD0, 0xE0, 0xF0, 0xFF};

struct Frame {
    Image *image = nullptr;
    explicit Frame(const char *path) : image(img_read_ppm(path))
    {
        if (!image || image->width != size || image->height != size) {
            std::fprintf(stderr, "frame_check: %s is not a %d x %d picture\n", path, size, size);
            std::exit(2);
        }
    }
    ~Frame()
    {
        img_free(&image);
    }
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;
    uint32_t at(int x, int y) const
    {
        return image->pixels[y * size + x];
    }
};

bool contains(const std::vector<uint32_t> &set, uint32_t colour)
{
    for (uint32_t c : set)
        if (c == colour)
            return true;
    return false;
}

std::vector<uint32_t> bar_colours()
{
    std::vector<uint32_t> colours;
    for (uint32_t hue : hues)
        for (uint32_t level : bar_levels)
            colours.push_back(level * hue);
    return colours;
}

std::vector<uint32_t> band_colours()
{
    std::vector<uint32_t> colours = {band_blue};
    for (uint32_t grey : band_greys)
        colours.push_back(grey * 0x010101);
    return colours;
}

std::array<uint32_t, 96> rainbow()
{
    std::array<uint32_t, 96> colours{};
    for (uint32_t j = 0; j < 16; ++j) {
        const uint32_t up = 0x10 * j;
        const uint32_t down = 0xF0 - 0x10 * j;
        colours[j] = 0xF00000 | up << 8;
        colours[16 + j] = down << 16 | 0xF000;
        colours[32 + j] = 0xF000 | up;
        colours[48 + j] = up << 16 | 0xF0F0;
        colours[64 + j] = 0xF000F0 | down << 8;
        colours[80 + j] = 0xF00000 | down;
    }
    return colours;
}

// The overlay may cover the top-left 32 x 16 pixels; scene checks look past it.
int first_column_clear_of_overlay(int y)
{
    return y < 16 ? 32 : 0;
}

// The colour of row y when the row is one colour (the overlay corner aside).
bool row_colour(const Frame &f, int y, uint32_t &colour)
{
    colour = f.at(size - 1, y);
    for (int x = first_column_clear_of_overlay(y); x < size; ++x)
        if (f.at(x, y) != colour)
            return false;
    return true;
}

// Raster bars: the logo (rows 24 to 231, swung up to 6 rows up or 5 down) never
// reaches rows 0 to 17 or 237 onward, where each row is one bar colour or black.
bool looks_like_bars(const Frame &f)
{
    static const std::vector<uint32_t> colours = bar_colours();
    for (int y = 0; y < size; y = y == 17 ? 237 : y + 1) {
        uint32_t c = 0;
        if (!row_colour(f, y, c) || (c != 0 && !contains(colours, c)))
            return false;
    }
    return true;
}

// Sine bars: bar 4 (blue) is stamped on row 16 and lies on top of the earlier
// bars down to row 19; at least 9 of its 16 pixels are on the screen.
bool looks_like_sine_bars(const Frame &f)
{
    for (int left = -15; left < size; ++left) {
        int shown = 0;
        bool match = true;
        for (int j = 0; j < 16 && match; ++j) {
            const int x = left + j;
            if (x < 0 || x >= size)
                continue;
            ++shown;
            for (int y = 16; y < 20; ++y)
                match = match && f.at(x, y) == ramp_levels[j] * hues[4];
        }
        if (match && shown >= 9)
            return true;
    }
    return false;
}

// Credits: above and below the tiles every row is one rainbow colour, the
// rows following the rainbow in order from some start.
bool looks_like_credits(const Frame &f)
{
    static const std::array<uint32_t, 96> colours = rainbow();
    for (int start = 0; start < 96; ++start) {
        bool match = true;
        for (int y = 0; y < size && match; y = y == 31 ? 240 : y + 1) {
            uint32_t c = 0;
            match = row_colour(f, y, c) && c == colours[(start + y) % 96];
        }
        if (match)
            return true;
    }
    return false;
}

int scene(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i) {
        const Frame f(argv[i]);
        std::string seen;
        if (looks_like_bars(f))
            seen += '1';
        if (looks_like_sine_bars(f))
            seen += '2';
        if (looks_like_credits(f))
            seen += '3';
        std::puts(seen.empty() ? "-" : seen.c_str());
    }
    return 0;
}

// The glyph of `code` from a sheet of 16 x 16 cells drawn over a scene whose
// rows are `under`: a match needs every glyph pixel where the glyph is lit and
// the scene's row colour where it is black.
bool shows_glyph(const Frame &f, int left, const Image *sheet, int code,
                 const std::array<uint32_t, 16> &under)
{
    const int sx = code % 16 * 16;
    const int sy = code / 16 * 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t g = sheet->pixels[(sy + y) * sheet->width + sx + x];
            if (f.at(left + x, y) != (g ? g : under[y]))
                return false;
        }
    return true;
}

int overlay(int argc, char **argv)
{
    Image *sheet = img_read_ppm(argv[0]);
    if (!sheet || sheet->width != 256 || sheet->height != 256) {
        std::fprintf(stderr, "frame_check: %s is not a 256 x 256 font sheet\n", argv[0]);
        return 2;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 1; i < argc; ++i) {
        const Frame f(argv[i]);
        // The scene under the corner: rows that are one colour past it.
        std::array<uint32_t, 16> under{};
        bool plain = true;
        for (int y = 0; y < 16 && plain; ++y)
            plain = row_colour(f, y, under[y]);
        bool untouched = plain;
        for (int y = 0; y < 16 && untouched; ++y)
            for (int x = 0; x < 32; ++x)
                untouched = untouched && f.at(x, y) == under[y];
        std::string read;
        for (int cell = 0; cell < 2 && plain && !untouched; ++cell)
            for (const char *d = digits; *d; ++d)
                if (shows_glyph(f, cell * 16, sheet, *d, under)) {
                    read += *d;
                    break;
                }
        std::puts(untouched ? "none" : read.size() == 2 ? read.c_str() : "?");
    }
    img_free(&sheet);
    return 0;
}

uint32_t fade(uint32_t p, uint32_t amount)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t c = p >> shift & 255;
        out |= (c > amount ? c - amount : 0) << shift;
    }
    return out;
}

uint32_t blend(uint32_t old, uint32_t colour, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t o = old >> shift & 255;
        const uint32_t c = colour >> shift & 255;
        out |= (o * (256 - alpha) + c * alpha) >> 8 << shift;
    }
    return out;
}

// The sine bars as drawn on a frame: bar k, a ramp in palette row k mod 6, is
// stamped into a line buffer on row 4k and shows on that row and every row below
// it. With the swing of a 256-pixel line its left edge lies in -7 to 245.
// Returns the line buffer of each group of 4 rows, or nothing when the frame
// does not show the bars.
using Line = std::array<uint32_t, size>;
bool find_sine_bars(const Frame &f, std::vector<Line> &lines)
{
    Line line{};
    lines.clear();
    for (int k = 0; k < 64; ++k) {
        const int y = 4 * k;
        const uint32_t hue = hues[k % 6];
        // Bar k lies on top on its first row. An older bar of the same colour may
        // show there too; it is already in the line buffer.
        int left = size;
        for (int bx = -7; bx <= 245; ++bx) {
            bool shown = true;
            bool known = true;
            for (int j = 0; j < 16 && shown; ++j) {
                const int x = bx + j;
                if (x < 0 || x >= size)
                    continue;
                shown = f.at(x, y) == ramp_levels[j] * hue;
                known = known && line[x] == ramp_levels[j] * hue;
            }
            if (shown && (left == size || !known))
                left = bx;
            if (shown && !known)
                break;
        }
        if (left == size)
            return false;
        for (int j = 0; j < 16; ++j)
            if (left + j >= 0 && left + j < size)
                line[left + j] = ramp_levels[j] * hue;
        lines.push_back(line);
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (lines[y / 4][x] && f.at(x, y) != lines[y / 4][x])
                return false;
    return true;
}

// One frame of the sine bars scene with the frame before it: every pixel the
// bars leave free is background, which each mode makes in its own way.
struct Pair {
    const Frame &prev;
    const Frame &cur;
    std::vector<uint8_t> bar;

    Pair(const Frame &p, const Frame &c, const std::vector<Line> &lines)
        : prev(p), cur(c), bar(size * size)
    {
        for (int i = 0; i < size * size; ++i)
            bar[i] = lines[i / size / 4][i % size] != 0;
    }

    // Mode 0: black.
    bool black() const
    {
        for (int i = 0; i < size * size; ++i)
            if (!bar[i] && cur.image->pixels[i] != 0)
                return false;
        return true;
    }

    // Mode 1: the band, one band colour per row.
    bool band() const
    {
        static const std::vector<uint32_t> colours = band_colours();
        for (int y = 0; y < size; ++y) {
            uint32_t c = 0;
            bool seen = false;
            for (int x = 0; x < size; ++x) {
                if (bar[y * size + x])
                    continue;
                if (!seen)
                    c = cur.at(x, y);
                else if (cur.at(x, y) != c)
                    return false;
                seen = true;
            }
            if (seen && !contains(colours, c))
                return false;
        }
        return true;
    }

    // Mode 2: the frame before, darkened by 32 in each channel.
    bool trails() const
    {
        for (int i = 0; i < size * size; ++i)
            if (!bar[i] && cur.image->pixels[i] != fade(prev.image->pixels[i], 32))
                return false;
        return true;
    }

    // Mode 3: one band colour per row blended over the frame before. The list
    // of row colours starts out black and fills 16 rows a frame, so early in
    // the first pass rows may blend in black.
    bool blended(uint32_t alpha) const
    {
        static const std::vector<uint32_t> colours = [] {
            std::vector<uint32_t> c = band_colours();
            c.push_back(0);
            return c;
        }();
        for (int y = 0; y < size; ++y) {
            bool row_fits = false;
            for (uint32_t c : colours) {
                bool fits = true;
                for (int x = 0; x < size && fits; ++x)
                    fits = bar[y * size + x] || cur.at(x, y) == blend(prev.at(x, y), c, alpha);
                if (fits) {
                    row_fits = true;
                    break;
                }
            }
            if (!row_fits)
                return false;
        }
        return true;
    }
};

int alpha(int argc, char **argv)
{
    std::array<bool, 255> fit;
    fit.fill(true);
    for (int i = 1; i < argc; ++i) {
        const Frame prev(argv[i - 1]);
        const Frame cur(argv[i]);
        std::vector<Line> lines;
        if (!find_sine_bars(cur, lines))
            return 0;
        const Pair pair(prev, cur, lines);
        for (uint32_t a = 0; a < 255; ++a)
            fit[a] = fit[a] && pair.blended(a);
    }
    std::string fits;
    for (uint32_t a = 0; a < 255; ++a)
        if (fit[a]) {
            if (!fits.empty())
                fits += ' ';
            fits += std::to_string(a);
        }
    std::puts(fits.c_str());
    return 0;
}

int background(int argc, char **argv)
{
    char *end = nullptr;
    const long a = std::strtol(argv[0], &end, 10);
    if (*end || a < 0 || a > 254) {
        std::fprintf(stderr, "frame_check: bad weight '%s'\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const Frame prev(argv[i - 1]);
        const Frame cur(argv[i]);
        std::vector<Line> lines;
        if (!find_sine_bars(cur, lines)) {
            std::puts("-");
            continue;
        }
        const Pair pair(prev, cur, lines);
        std::string modes;
        if (pair.black())
            modes += '0';
        if (pair.band())
            modes += '1';
        if (pair.trails())
            modes += '2';
        if (pair.blended(static_cast<uint32_t>(a)))
            modes += '3';
        std::puts(modes.empty() ? "-" : modes.c_str());
    }
    return 0;
}

int faded(char **argv)
{
    const Frame frame(argv[0]);
    const Frame picture(argv[1]);
    std::string steps;
    for (uint32_t k = 0; k <= 32; ++k) {
        bool match = true;
        for (int i = 0; i < size * size && match; ++i)
            match = picture.image->pixels[i] == fade(frame.image->pixels[i], 8 * k);
        if (match) {
            if (!steps.empty())
                steps += ' ';
            steps += std::to_string(k);
        }
    }
    std::puts(steps.c_str());
    return 0;
}

int enlarged(int count, char **argv)
{
    const int factor = std::atoi(argv[0]), left = std::atoi(argv[1]), top = std::atoi(argv[2]);
    Image *picture = img_read_ppm(argv[3]);
    const int side = size * factor;
    if (!picture || factor < 1 || left < 0 || top < 0 || picture->width < left + side ||
        picture->height < top + side) {
        std::fprintf(stderr, "frame_check: %s holds no %d x %d picture at %d, %d\n", argv[3], side,
                     side, left, top);
        return 2;
    }
    Image *shrunk = img_create();
    img_resize(shrunk, size, size);
    int status = 0;
    for (int y = 0; y < picture->height && !status; ++y)
        for (int x = 0; x < picture->width && !status; ++x) {
            const uint32_t p = picture->pixels[y * picture->width + x];
            const int fx = x - left, fy = y - top;
            if (fx < 0 || fy < 0 || fx >= side || fy >= side) {
                if (p != 0) {
                    std::printf("not black outside the picture at %d, %d\n", x, y);
                    status = 1;
                }
            } else if (fx % factor == 0 && fy % factor == 0) {
                shrunk->pixels[fy / factor * size + fx / factor] = p;
            } else if (p != shrunk->pixels[fy / factor * size + fx / factor]) {
                std::printf("the block at %d, %d is not one colour\n", x, y);
                status = 1;
            }
        }
    for (int i = 4; i < count && !status; ++i) {
        const Frame frame(argv[i]);
        if (std::memcmp(frame.image->pixels, shrunk->pixels, size * size * 4) == 0)
            std::puts(argv[i]);
    }
    img_free(&picture);
    img_free(&shrunk);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const int count = argc - 2;
    if (command == "scene" && count >= 1)
        return scene(count, argv + 2);
    if (command == "overlay" && count >= 2)
        return overlay(count, argv + 2);
    if (command == "alpha" && count >= 2)
        return alpha(count, argv + 2);
    if (command == "background" && count >= 2)
        return background(count, argv + 2);
    if (command == "faded" && count == 2)
        return faded(argv + 2);
    if (command == "enlarged" && count >= 4)
        return enlarged(count, argv + 2);
    std::fputs("usage: frame_check scene FILE... | overlay SHEET FILE... | alpha FILE... | "
               "background ALPHA FILE... | faded FRAME PICTURE | "
               "enlarged FACTOR X Y PICTURE FILE...\n",
               stderr);
    return 2;
}
