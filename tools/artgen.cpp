// Makes the demo's two font sheets and two logos from the designs in
// artgen_glyphs.h, and the program's icon from the logo's lettering:
// kelp_artgen ART_DIR ICON_DIR writes font_sheet_gold.ppm, font_sheet_blue.ppm,
// logo_gold.ppm and logo_cutout.ppm into ART_DIR and kelp6000-SIZE.ppm for
// each icon size into ICON_DIR.
// Only integer arithmetic is used, so every compiler and machine writes the
// same bytes and a test can compare them with the committed pictures.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "artgen_glyphs.h"

namespace
{

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    uint32_t &at(int x, int y)
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

struct Mask {
    int width;
    int height;
    std::vector<uint8_t> bits;
    Mask(int w, int h) : width(w), height(h), bits(size_t(w) * size_t(h), 0) {}
    bool on(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[size_t(y) * size_t(width) + size_t(x)];
    }
    void set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[size_t(y) * size_t(width) + size_t(x)] = 1;
    }
};

// ---- colours -------------------------------------------------------------

int clamp_channel(int v)
{
    return std::clamp(v, 0, 255);
}

uint32_t rgb(int r, int g, int b)
{
    return uint32_t(clamp_channel(r)) << 16 | uint32_t(clamp_channel(g)) << 8 |
           uint32_t(clamp_channel(b));
}

int red(uint32_t c)
{
    return int(c >> 16 & 255);
}
int green(uint32_t c)
{
    return int(c >> 8 & 255);
}
int blue(uint32_t c)
{
    return int(c & 255);
}

// t = 0 gives a, t = 256 gives b.
uint32_t mix(uint32_t a, uint32_t b, int t)
{
    t = std::clamp(t, 0, 256);
    return rgb((red(a) * (256 - t) + red(b) * t) >> 8, (green(a) * (256 - t) + green(b) * t) >> 8,
               (blue(a) * (256 - t) + blue(b) * t) >> 8);
}

// Positive amounts blend towards white, negative ones towards black.
uint32_t light(uint32_t c, int amount)
{
    return amount >= 0 ? mix(c, 0xFFFFFF, amount) : mix(c, 0x000000, -amount);
}

// Position along a ramp of evenly spaced colour stops, t in 0..256.
uint32_t ramp(const std::vector<uint32_t> &stops, int t)
{
    const int segments = int(stops.size()) - 1;
    const int scaled = std::clamp(t, 0, 256) * segments;
    const int i = std::min(scaled >> 8, segments - 1);
    return mix(stops[size_t(i)], stops[size_t(i) + 1], scaled - (i << 8));
}

// ---- noise ---------------------------------------------------------------

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Smoothly interpolated lattice noise, 0..255, with lattice cells of cw x ch pixels.
int value_noise(int x, int y, int cw, int ch, uint32_t seed)
{
    const int gx = x / cw, gy = y / ch;
    int fx = (x % cw) * 256 / cw, fy = (y % ch) * 256 / ch;
    fx = fx * fx * (768 - 2 * fx) >> 16; // smoothstep in 0..256
    fy = fy * fy * (768 - 2 * fy) >> 16;
    auto corner = [&](int i, int j) {
        return int(hash(uint32_t(gx + i), uint32_t(gy + j), seed) & 255);
    };
    const int top = corner(0, 0) * (256 - fx) + corner(1, 0) * fx;
    const int bottom = corner(0, 1) * (256 - fx) + corner(1, 1) * fx;
    return (top * (256 - fy) + bottom * fy) >> 16;
}

// ---- masks ---------------------------------------------------------------

Mask design_mask(const char *const *rows, int count)
{
    Mask m(int(std::strlen(rows[0])), count);
    for (int y = 0; y < count; ++y)
        for (int x = 0; x < m.width; ++x)
            if (rows[y][x] == '#')
                m.set(x, y);
    return m;
}

// Doubles a bitmap, filling the inner corners of diagonal steps so that
// slanted strokes come out smooth rather than as staircases.
Mask double_smooth(const Mask &m)
{
    Mask out(m.width * 2, m.height * 2);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const bool p = m.on(x, y), up = m.on(x, y - 1), down = m.on(x, y + 1),
                       left = m.on(x - 1, y), right = m.on(x + 1, y);
            const bool quad[4] = {
                left == up && left != right && up != down ? up : p,
                up == right && up != left && right != down ? right : p,
                left == down && left != up && down != right ? left : p,
                down == right && down != left && right != up ? right : p,
            };
            for (int q = 0; q < 4; ++q)
                if (quad[q])
                    out.set(2 * x + (q & 1), 2 * y + (q >> 1));
        }
    return out;
}

Mask mirror(const Mask &m)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.on(x, y))
                out.set(m.width - 1 - x, y);
    return out;
}

Mask transpose(const Mask &m)
{
    Mask out(m.height, m.width);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.on(x, y))
                out.set(y, x);
    return out;
}

// Sums of the mask over (2 rx + 1) x (2 ry + 1) boxes around every pixel.
std::vector<int> box_sums(const Mask &m, int rx, int ry)
{
    const int w = m.width, h = m.height;
    std::vector<int> table(size_t(w + 1) * size_t(h + 1), 0);
    auto t = [&](int x, int y) -> int & { return table[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t(x + 1, y + 1) = int(m.on(x, y)) + t(x, y + 1) + t(x + 1, y) - t(x, y);
    std::vector<int> sums(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(x - rx, 0), x1 = std::min(x + rx + 1, w);
            const int y0 = std::max(y - ry, 0), y1 = std::min(y + ry + 1, h);
            sums[size_t(y) * size_t(w) + size_t(x)] = t(x1, y1) - t(x0, y1) - t(x1, y0) + t(x0, y0);
        }
    return sums;
}

// Majority vote over a box: rounds corners and evens out the blocky steps of
// an enlarged design.
Mask round_off(const Mask &m, int rx, int ry)
{
    const std::vector<int> sums = box_sums(m, rx, ry);
    const int area = (2 * rx + 1) * (2 * ry + 1);
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (2 * sums[size_t(y) * size_t(m.width) + size_t(x)] > area)
                out.set(x, y);
    return out;
}

// Everything within the ellipse of radii rx, ry around the mask.
Mask grow(const Mask &m, int rx, int ry)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!m.on(x, y))
                continue;
            for (int dy = -ry; dy <= ry; ++dy)
                for (int dx = -rx; dx <= rx; ++dx)
                    if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry)
                        out.set(x + dx, y + dy);
        }
    return out;
}

// What is left of the mask after taking away an ellipse-wide band along its edge.
Mask shrink(const Mask &m, int rx, int ry)
{
    Mask outside(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (!m.on(x, y))
                outside.set(x, y);
    const Mask border = grow(outside, rx, ry);
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (!border.on(x, y))
                out.set(x, y);
    return out;
}

// Light from the upper left on the soft edge of a mask: positive where the
// mask rises towards the lower right, negative where it falls.
std::vector<int> edge_light(const Mask &m, int radius)
{
    const std::vector<int> sums = box_sums(m, radius, radius);
    const int w = m.width, h = m.height;
    std::vector<int> out(size_t(w) * size_t(h), 0);
    auto s = [&](int x, int y) {
        return sums[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] =
                s(x + 1, y) - s(x - 1, y) + s(x, y + 1) - s(x, y - 1);
    return out;
}

// ---- font sheets ---------------------------------------------------------

const GlyphDesign *text_design(int code)
{
    if (code < 32 || code > 126)
        return nullptr;
    const char upper = char(std::toupper(code));
    for (const GlyphDesign &g : text_glyphs)
        if (g.code == upper)
            return &g;
    return nullptr;
}

// The decorative rows: letters, digits and blanks stand for themselves,
// "a" to "p" for the sixteen ornaments.
struct DecorRow {
    int row;
    const char *cells;
};
const DecorRow decor_rows[] = {
    {0, "abcdefghijklmnop"},  {1, "bc  KELP6000  cb"},  {13, "ponmlkjihgfedcba"},
    {14, "a   ENJOY IT   a"}, {15, "dbdbdbdbdbdbdbdb"},
};

// The designed ornaments, then the arrow turned left, up and down.
Mask ornament(int index)
{
    const int designed = int(sizeof ornaments / sizeof ornaments[0]);
    if (index < designed)
        return design_mask(ornaments[index], 7);
    const Mask right = design_mask(ornaments[right_arrow], 7);
    switch (index - designed) {
    case 0:
        return mirror(right);
    case 1:
        return transpose(mirror(right));
    default:
        return transpose(right);
    }
}

const DecorRow *decor_row(int code)
{
    for (const DecorRow &d : decor_rows)
        if (code / 16 == d.row)
            return &d;
    return nullptr;
}

// Cells that carry lettering or an ornament, or are left blank on purpose (spaces).
bool drawn_cell(int code)
{
    return decor_row(code) || (code >= 32 && code <= 126);
}

// The glyph of a cell doubled to its drawn size; empty for blank cells.
Mask cell_glyph(int code)
{
    int c = code;
    if (const DecorRow *d = decor_row(code)) {
        c = d->cells[code % 16];
        if (c >= 'a' && c <= 'p')
            return double_smooth(ornament(c - 'a'));
    }
    if (const GlyphDesign *g = text_design(c))
        return double_smooth(design_mask(g->rows, 7));
    return Mask(0, 0);
}

// The glyph centred in a 16 x 16 cell.
Mask place_in_cell(const Mask &glyph)
{
    Mask cell(16, 16);
    const int ox = (16 - glyph.width) / 2, oy = (16 - glyph.height) / 2;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.on(x, y))
                cell.set(ox + x, oy + y);
    return cell;
}

// Polished gold: pale at the top, a dark horizon just above the middle, a
// bright reflection under it, deep amber at the foot.
const uint32_t gold_rows[16] = {0xFFF8D0, 0xFFF4B0, 0xFFE890, 0xFFD868, 0xF8C448, 0xE8A830,
                                0xC88A1C, 0xA86C10, 0xFFE27A, 0xFFD258, 0xF4BA3C, 0xE2A02A,
                                0xCA861C, 0xAE6C14, 0x8E540E, 0x70400A};

Picture gold_font_sheet()
{
    Picture sheet(256, 256);
    for (int code = 0; code < 256; ++code) {
        const Mask glyph = cell_glyph(code);
        if (glyph.width == 0)
            continue;
        const Mask cell = place_in_cell(glyph);
        const int cx = code % 16 * 16, cy = code / 16 * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t c = 0;
                if (cell.on(x, y)) {
                    c = gold_rows[y];
                    if (!cell.on(x, y - 1))
                        c = light(c, 110);
                    else if (!cell.on(x - 1, y))
                        c = light(c, 50);
                    if (!cell.on(x, y + 1))
                        c = light(c, -70);
                } else {
                    bool near = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            near = near || cell.on(x + dx, y + dy);
                    if (near)
                        c = mix(0x5C3408, 0x2C1404, y * 16);
                }
                sheet.at(cx + x, cy + y) = c;
            }
    }
    return sheet;
}

// A raised blue tile lit from the upper left with the glyph cut out of it.
Picture blue_font_sheet()
{
    Picture sheet(256, 256);
    for (int code = 0; code < 256; ++code) {
        // 0x0E stays black: the credits use it as an empty cell.
        const bool tile = (drawn_cell(code) && code != 0x0E) || (code >= 128 && code <= 143);
        if (!tile)
            continue;
        const Mask cut = place_in_cell(cell_glyph(code));
        const int cx = code % 16 * 16, cy = code / 16 * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool lit_edge = x == 0 || y == 0, shaded_edge = x == 15 || y == 15;
                uint32_t c;
                if (cut.on(x, y))
                    c = 0;
                else if (lit_edge && shaded_edge) // the two corners where light meets shade
                    c = 0x3050A8;
                else if (lit_edge)
                    c = 0xC8E0FF;
                else if (shaded_edge)
                    c = 0x0C1A50;
                else {
                    c = ramp({0x78A8FF, 0x4A7CE8, 0x2E5AC8, 0x1C3C98}, (y - 1) * 256 / 13);
                    c = light(c, x == 1 || y == 1 ? 40 : (x == 14 || y == 14 ? -40 : 0));
                    // The cut's edges catch the light on its far side.
                    if (cut.on(x, y - 1) || cut.on(x - 1, y))
                        c = light(c, 70);
                    else if (cut.on(x, y + 1) || cut.on(x + 1, y))
                        c = light(c, -60);
                }
                sheet.at(cx + x, cy + y) = c;
            }
    }
    return sheet;
}

// ---- logos ---------------------------------------------------------------

const int logo_width = 550, logo_height = 244;
const int unit_w = 9, unit_h = 8; // one design cell in pixels
const int letter_w = 12 * unit_w, letter_h = 11 * unit_h;
const int letter_gap = 18, line_gap = 18;
const int first_line_y = (logo_height - 2 * letter_h - line_gap) / 2;

const LogoLetter &logo_letter(char code)
{
    for (const LogoLetter &l : logo_letters)
        if (l.code == code)
            return l;
    return logo_letters[0];
}

// A letter of the logo's design at (x0, y0), each design cell enlarged to cell_w x cell_h.
void draw_logo_letter(Mask &m, char code, int x0, int y0, int cell_w, int cell_h)
{
    const LogoLetter &l = logo_letter(code);
    for (int y = 0; y < 11 * cell_h; ++y)
        for (int x = 0; x < 12 * cell_w; ++x)
            if (l.rows[y / cell_h][x / cell_w] == '#')
                m.set(x0 + x, y0 + y);
}

// "KELP" over "6000", each design cell enlarged and the outlines rounded.
Mask logo_lettering()
{
    Mask m(logo_width, logo_height);
    const char *const lines[2] = {"KELP", "6000"};
    const int line_w = 4 * letter_w + 3 * letter_gap;
    for (int line = 0; line < 2; ++line)
        for (int i = 0; i < 4; ++i)
            draw_logo_letter(m, lines[line][i],
                             (logo_width - line_w) / 2 + i * (letter_w + letter_gap),
                             first_line_y + line * (letter_h + line_gap), unit_w, unit_h);
    return round_off(m, 6, 4);
}

// Vertical position inside a line of lettering, 0 at its top and 256 at its foot.
int line_position(int y)
{
    const int top = y < first_line_y + letter_h + line_gap / 2 ? first_line_y
                                                               : first_line_y + letter_h + line_gap;
    return std::clamp((y - top) * 256 / letter_h, 0, 256);
}

// Dark brushed steel with a soft diagonal sheen, in a bevelled frame. The
// grain, sheen and frame are drawn `scale` times as large, for pictures that
// are shrunk afterwards.
Picture steel_plate(int width, int height, int scale)
{
    Picture plate(width, height);
    const int frame = 9 * scale;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int grain = value_noise(x, y, 97 * scale, scale, 11) / 2 +
                              value_noise(x, y, 23 * scale, scale, 12) / 3 +
                              value_noise(x, y, 5 * scale, scale, 13) / 6;
            const int cloud = value_noise(x, y, 61 * scale, 37 * scale, 14);
            const int band = (x + 2 * y) % (300 * scale);
            const int sheen = std::max(0, 60 * scale - std::abs(band - 150 * scale)) * 3 / scale;
            uint32_t c = ramp({0x303C5C, 0x243050, 0x1A2442}, y * 256 / height);
            c = light(c, (grain - 110) / 3 + (cloud - 128) / 6);
            c = light(c, sheen / 4);
            // The frame: a raised outer rim, a flat face, then a step down to the plate.
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            if (edge < frame) {
                const bool faces_light = x == edge || y == edge;
                const int relief = edge < 3 * scale ? 1 : (edge < 6 * scale ? 0 : -1);
                c = ramp({0x6A7894, 0x4A5672, 0x343E58}, y * 256 / height);
                c = light(c, (grain - 110) / 4 + relief * (faces_light ? 90 : -90));
            }
            plate.at(x, y) = c;
        }
    return plate;
}

// Gold letters with a dark outline and a cast shadow, drawn on `plate`.
// row_position gives each row's place down its line of lettering, 0 at the
// top and 256 at the foot; `scale` as for the plate.
void gild(Picture &plate, const Mask &letters, const std::vector<int> &row_position, int scale)
{
    const Mask outline = grow(letters, 6 * scale, 4 * scale);
    const std::vector<int> bevel = edge_light(letters, 4 * scale);
    for (int y = 0; y < plate.height; ++y)
        for (int x = 0; x < plate.width; ++x) {
            uint32_t &c = plate.at(x, y);
            const int t = row_position[size_t(y)];
            if (letters.on(x, y)) {
                uint32_t g = ramp({0xFFF6C8, 0xFFDC70, 0xE8A830, 0x9A5C10, 0xFFE07A, 0xF0B040,
                                   0xB87418, 0x7A4608},
                                  t);
                g = light(g, value_noise(x, y, 40 * scale, 2 * scale, 21) / 8 - 16);
                const int b = bevel[size_t(y) * size_t(plate.width) + size_t(x)];
                // The bevel's sums grow with its radius.
                c = light(g, std::clamp(b * 3 / scale, -170, 200));
            } else if (outline.on(x, y)) {
                c = mix(0x4A2A08, 0x1E0E04, t);
            } else if (letters.on(x - 9 * scale, y - 7 * scale) ||
                       outline.on(x - 9 * scale, y - 7 * scale)) {
                c = mix(c, 0x080810, 150); // cast shadow
            }
        }
}

Picture gold_logo(const Mask &letters)
{
    Picture logo = steel_plate(logo_width, logo_height, 1);
    std::vector<int> rows(logo_height);
    for (int y = 0; y < logo_height; ++y)
        rows[size_t(y)] = line_position(y);
    gild(logo, letters, rows, 1);
    return logo;
}

// The cut goes a little inside the lettering of the gold logo, and a gold
// trim lines it, so the holes keep to about a quarter of the picture.
Picture cutout_logo(const Mask &letters)
{
    Picture logo = steel_plate(logo_width, logo_height, 1);
    const Mask holes = shrink(letters, 3, 2);
    const Mask trim = grow(letters, 5, 3);
    const std::vector<int> bevel = edge_light(trim, 3);
    for (int y = 0; y < logo_height; ++y)
        for (int x = 0; x < logo_width; ++x) {
            uint32_t &c = logo.at(x, y);
            if (holes.on(x, y)) {
                c = 0;
            } else if (trim.on(x, y)) {
                const uint32_t g = ramp({0xFFE8A0, 0xE8AC38, 0xB07018}, line_position(y));
                const int b = bevel[size_t(y) * size_t(logo_width) + size_t(x)];
                c = light(g, std::clamp(b * 6, -150, 170));
            }
        }
    return logo;
}

// ---- icon ----------------------------------------------------------------

// The icon is the logo's gold "K" on its steel plate, drawn once at a size
// every icon size divides and shrunk by averaging, so that the small sizes
// keep the look of the large ones rather than aliasing.
const int icon_sizes[] = {16, 32, 48, 64, 128, 256};
const int icon_master = 768;
const int icon_scale = icon_master / 256; // the plate's grain at 256 pixels is the logo's
const int icon_unit = 44;                 // one design cell in pixels of the master

Picture icon_master_picture()
{
    Picture icon = steel_plate(icon_master, icon_master, icon_scale);
    const int w = 12 * icon_unit, h = 11 * icon_unit;
    const int x0 = (icon_master - w) / 2, y0 = (icon_master - h) / 2;
    Mask letter(icon_master, icon_master);
    draw_logo_letter(letter, 'K', x0, y0, icon_unit, icon_unit);
    letter = round_off(letter, icon_unit * 2 / 3, icon_unit / 2);
    std::vector<int> rows(icon_master);
    for (int y = 0; y < icon_master; ++y)
        rows[size_t(y)] = std::clamp((y - y0) * 256 / h, 0, 256);
    gild(icon, letter, rows, icon_scale);
    return icon;
}

// Each pixel the rounded mean of the square of the master it covers.
Picture shrink_by_mean(const Picture &master, int size)
{
    const int f = master.width / size, area = f * f;
    Picture out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < f; ++dy) {
                const uint32_t *row =
                    &master.pixels[size_t(y * f + dy) * size_t(master.width) + size_t(x * f)];
                for (int dx = 0; dx < f; ++dx) {
                    r += red(row[dx]);
                    g += green(row[dx]);
                    b += blue(row[dx]);
                }
            }
            out.at(x, y) = rgb((r + area / 2) / area, (g + area / 2) / area, (b + area / 2) / area);
        }
    return out;
}

// ---- output --------------------------------------------------------------

bool write_ppm(const std::string &path, const char *comment1, const char *comment2,
               const Picture &pic)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    if (comment1)
        std::fprintf(f, "P6\n# %s\n# %s\n%d %d\n255\n", comment1, comment2, pic.width, pic.height);
    else // as the Netpbm tools write it, so that a PNG turned back compares equal
        std::fprintf(f, "P6\n%d %d\n255\n", pic.width, pic.height);
    std::vector<uint8_t> bytes;
    bytes.reserve(pic.pixels.size() * 3);
    for (uint32_t p : pic.pixels) {
        bytes.push_back(uint8_t(red(p)));
        bytes.push_back(uint8_t(green(p)));
        bytes.push_back(uint8_t(blue(p)));
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ART_DIR ICON_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const std::string icon_dir = std::string(argv[2]) + "/";
    Picture gold = gold_font_sheet();
    Picture tiles = blue_font_sheet();
    const Mask letters = logo_lettering();
    Picture logo = gold_logo(letters);
    Picture cutout = cutout_logo(letters);
    const char *const cells = "16 x 16 cells in character-code order";
    bool ok =
        write_ppm(dir + "font_sheet_gold.ppm", "KELP6000 gold font", cells, gold) &&
        write_ppm(dir + "font_sheet_blue.ppm", "KELP6000 tile font", cells, tiles) &&
        write_ppm(dir + "logo_gold.ppm", "KELP6000 logo", "gold letters on a steel plate", logo) &&
        write_ppm(dir + "logo_cutout.ppm", "KELP6000 logo", "letters cut out of a steel plate",
                  cutout);
    const Picture icon = icon_master_picture();
    for (int size : icon_sizes)
        ok = ok && write_ppm(icon_dir + "kelp6000-" + std::to_string(size) + ".ppm", nullptr,
                             nullptr, shrink_by_mean(icon, size));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s and %s\n", argv[0], argv[1],
                     argv[2]);
        return 1;
    }
    return 0;
}
