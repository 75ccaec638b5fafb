#include "gifframe.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct GifFrameTable {
    // Open addressing on the colour; a slot belongs to this frame when its stamp is the
    // frame's, so that a new frame clears nothing.
    std::vector<uint32_t> keys, stamps, slot_ids;
    uint32_t stamp = 0;
    std::vector<uint32_t> colours, weights; // the frame's colours by first sight, their pixels
    std::vector<uint32_t> ids;              // each pixel's colour
};

namespace
{

struct Entry {
    uint32_t colour, weight, id;
};

struct Box {
    size_t begin, end;
    int axis;      // the channel along which its pixels spread the most
    double spread; // how much: the sum over its pixels of the squared distance to their mean
};

int channel(uint32_t colour, int axis)
{
    return static_cast<int>(colour >> (16 - 8 * axis) & 0xFF);
}

Box measured(const std::vector<Entry> &entries, size_t begin, size_t end)
{
    Box box = {begin, end, 0, 0};
    double weight = 0, sum[3] = {}, squares[3] = {};
    for (size_t i = begin; i < end; ++i) {
        const double w = entries[i].weight;
        weight += w;
        for (int axis = 0; axis < 3; ++axis) {
            const double v = channel(entries[i].colour, axis);
            sum[axis] += w * v;
            squares[axis] += w * v * v;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double spread = squares[axis] - sum[axis] * sum[axis] / weight;
        if (spread > box.spread) {
            box.spread = spread;
            box.axis = axis;
        }
    }
    return box;
}

// Splits the colour set into 256 boxes, always the box whose pixels spread the most, at
// their median along the channel they spread along the most; each colour's entry becomes
// its box's mean.
void median_cut(GifFrameTable &t, uint32_t palette[256], std::vector<uint8_t> &entry_of)
{
    std::vector<Entry> entries(t.colours.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {t.colours[i], t.weights[i], static_cast<uint32_t>(i)};
    std::vector<Box> boxes = {measured(entries, 0, entries.size())};
    while (boxes.size() < 256) {
        size_t chosen = 0;
        for (size_t b = 1; b < boxes.size(); ++b)
            if (boxes[b].spread > boxes[chosen].spread)
                chosen = b;
        // Rounding can leave a trace of spread in a box of one value: it takes a real one.
        if (boxes[chosen].spread < 0.25)
            break;
        const Box box = boxes[chosen];
        const int axis = box.axis;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const Entry &a, const Entry &b) {
                      return channel(a.colour, axis) < channel(b.colour, axis);
                  });
        uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += entries[i].weight;
        // The pixels' median, moved to the nearest change of value (up, else down), so
        // that the two boxes share no value and neither is empty.
        const auto value = [&entries, axis](size_t i) { return channel(entries[i].colour, axis); };
        uint64_t below = 0;
        size_t median = box.begin;
        while (median + 1 < box.end && 2 * (below + entries[median].weight) <= total)
            below += entries[median++].weight;
        size_t split = std::max(median, box.begin + 1);
        while (split < box.end && value(split - 1) == value(split))
            ++split;
        if (split == box.end) {
            split = std::max(median, box.begin + 1);
            while (value(split - 1) == value(split))
                --split;
        }
        boxes[chosen] = measured(entries, box.begin, split);
        boxes.push_back(measured(entries, split, box.end));
    }
    entry_of.assign(entries.size(), 0);
    for (size_t b = 0; b < boxes.size(); ++b) {
        uint64_t sum[3] = {}, weight = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (int axis = 0; axis < 3; ++axis)
                sum[axis] += uint64_t{entries[i].weight} * channel(entries[i].colour, axis);
            weight += entries[i].weight;
            entry_of[entries[i].id] = static_cast<uint8_t>(b);
        }
        uint32_t colour = 0;
        for (int axis = 0; axis < 3; ++axis)
            colour = colour << 8 | static_cast<uint32_t>((sum[axis] + weight / 2) / weight);
        palette[b] = colour;
    }
}

void put16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t *at, uint32_t value)
{
    put16(at, value);
    put16(at + 2, value >> 16);
}

} // namespace

GifFrameTable *gifframe_table_new(void)
{
    return new GifFrameTable;
}

void gifframe_table_free(GifFrameTable *table)
{
    delete table;
}

int64_t gifframe_palette(GifFrameTable *table, const uint32_t *pixels, int64_t count,
                         uint32_t palette[256], uint8_t *indices)
{
    GifFrameTable &t = *table;
    size_t capacity = 1024;
    while (capacity < 2 * static_cast<size_t>(count))
        capacity *= 2;
    if (t.keys.size() < capacity) {
        t.keys.assign(capacity, 0);
        t.stamps.assign(capacity, 0);
        t.slot_ids.assign(capacity, 0);
        t.stamp = 0;
    }
    if (++t.stamp == 0) { // after 2^32 frames the old stamps could match again
        std::fill(t.stamps.begin(), t.stamps.end(), 0);
        t.stamp = 1;
    }
    const size_t mask = t.keys.size() - 1;
    t.colours.clear();
    t.weights.clear();
    t.ids.resize(static_cast<size_t>(count));
    // Runs of one colour are the rule: a pixel like the one before takes its colour.
    uint32_t last_colour = 0, last_id = 0;
    bool have_last = false;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t colour = pixels[i] & 0xFFFFFF;
        if (!have_last || colour != last_colour) {
            size_t slot = (colour * 2654435761u) >> 7 & mask;
            while (t.stamps[slot] == t.stamp && t.keys[slot] != colour)
                slot = (slot + 1) & mask;
            if (t.stamps[slot] != t.stamp) {
                t.stamps[slot] = t.stamp;
                t.keys[slot] = colour;
                t.slot_ids[slot] = static_cast<uint32_t>(t.colours.size());
                t.colours.push_back(colour);
                t.weights.push_back(0);
            }
            last_colour = colour;
            last_id = t.slot_ids[slot];
            have_last = true;
        }
        ++t.weights[last_id];
        t.ids[static_cast<size_t>(i)] = last_id;
    }
    std::fill(palette, palette + 256, 0);
    const size_t colours = t.colours.size();
    if (colours <= 256) {
        std::copy(t.colours.begin(), t.colours.end(), palette);
        for (int64_t i = 0; i < count; ++i)
            indices[i] = static_cast<uint8_t>(t.ids[static_cast<size_t>(i)]);
    } else {
        std::vector<uint8_t> entry_of;
        median_cut(t, palette, entry_of);
        for (int64_t i = 0; i < count; ++i)
            indices[i] = entry_of[t.ids[static_cast<size_t>(i)]];
    }
    return static_cast<int64_t>(colours);
}

size_t gifframe_bmp_header(uint8_t *out, int32_t width, int32_t height, const uint32_t palette[256])
{
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t row = (static_cast<uint64_t>(width) + 3) / 4 * 4;
    const uint64_t size = GIFFRAME_HEADER_SIZE + row * static_cast<uint64_t>(height);
    if (size >= uint64_t{1} << 31)
        return 0;
    std::memset(out, 0, GIFFRAME_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<uint32_t>(size));
    put32(out + 10, GIFFRAME_HEADER_SIZE);
    put32(out + 14, 40);
    put32(out + 18, static_cast<uint32_t>(width));
    put32(out + 22, static_cast<uint32_t>(-height)); // negative: the top row first
    put16(out + 26, 1);                              // planes
    put16(out + 28, 8);                              // bits a pixel
    put32(out + 34, static_cast<uint32_t>(size - GIFFRAME_HEADER_SIZE));
    put32(out + 38, 2835); // 72 dots an inch
    put32(out + 42, 2835);
    put32(out + 46, 256); // palette entries
    for (int i = 0; i < 256; ++i)
        put32(out + 54 + 4 * i, palette[i] & 0xFFFFFF); // blue, green, red, 0
    return static_cast<size_t>(size);
}
