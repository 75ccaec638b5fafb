// Reads what the sound output played (the disk audio driver's file: signed
// 16-bit little-endian mono) and checks that it is exactly the soundtrack of a
// run of the demo: after the device's leading silence, the silent opening fade,
// then each scene's frames from its first, each ended by its last frame or cut
// short (a skip or a quit) and followed by its fade, and after the last fade
// nothing but silence. Prints one line per scene and exits 0; on the first
// difference, says where and exits 1.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "demo.h"
#include "music.h"

namespace
{

using Block = std::vector<int16_t>;

struct Played {
    std::vector<int16_t> values;
    size_t at = 0; // the next value to match
    bool holds(const Block &expected) const
    {
        if (at + expected.size() > values.size())
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (values[at + i] != expected[i])
                return false;
        return true;
    }
    // Where the played values differ from the expected ones, and how: a run of
    // silence in the place of sound is the device having run dry.
    std::string difference(const Block &expected) const
    {
        size_t i = 0;
        while (at + i < values.size() && i < expected.size() && values[at + i] == expected[i])
            ++i;
        if (at + i >= values.size())
            return "the sound ends " + std::to_string(i) + " values into the picture";
        size_t zeros = 0;
        while (at + i + zeros < values.size() && values[at + i + zeros] == 0)
            ++zeros;
        return "value " + std::to_string(i) + " of the picture differs" +
               (zeros >= 64 ? " (" + std::to_string(zeros) + " silent values: the device ran dry)"
                            : "");
    }
    bool silent_from_here() const
    {
        for (size_t i = at; i < values.size(); ++i)
            if (values[i])
                return false;
        return true;
    }
};

Block picture(Synth *synth, int32_t scene, int32_t frame, int32_t fade_step)
{
    Block block(SYNTH_FRAME_SAMPLES);
    synth_render_picture(synth, scene, frame, fade_step, block.data());
    return block;
}

int fail(const Played &played, const std::string &what)
{
    std::fprintf(stderr, "music_check: %s (at value %zu of %zu)\n", what.c_str(), played.at,
                 played.values.size());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: music_check PLAYED.raw\n");
        return 2;
    }
    Played played;
    FILE *in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 2;
    }
    uint8_t pair[2];
    while (std::fread(pair, 1, 2, in) == 2)
        played.values.push_back(static_cast<int16_t>(pair[0] | (pair[1] << 8)));
    std::fclose(in);
    Synth *synth = music_create_synth();
    if (!synth)
        return fail(played, "no synthesiser");

    // The device's silence and the opening fade's run together: the first
    // sound is the first scene's first frame.
    const Block opening = picture(synth, 0, 0, -1);
    size_t lead = 0;
    while (lead < opening.size() && opening[lead] == 0)
        ++lead;
    while (played.at < played.values.size() && played.values[played.at] == 0)
        ++played.at;
    if (played.at < lead || played.at == played.values.size())
        return fail(played, "no sound");
    played.at -= lead;

    int32_t scene = 0;
    for (;;) {
        int32_t frame = 0;
        const int32_t length = demo_scene_frames(scene);
        while (frame < length && played.holds(picture(synth, scene, frame, -1))) {
            played.at += SYNTH_FRAME_SAMPLES;
            ++frame;
        }
        if (frame == 0)
            return fail(played, "scene " + std::to_string(scene) + " does not start");
        for (int32_t step = 0; step < DEMO_FADE_STEPS; ++step) {
            const Block fading = picture(synth, scene, frame + step, step);
            if (!played.holds(fading))
                return fail(played, "scene " + std::to_string(scene) + " after frame " +
                                        std::to_string(frame) + ": fade step " +
                                        std::to_string(step) + ": " + played.difference(fading));
            played.at += SYNTH_FRAME_SAMPLES;
        }
        std::printf("scene %d: %d of %d frames, then its fade\n", scene, frame, length);
        if (played.silent_from_here())
            break;
        scene = (scene + 1) % demo_scene_count();
    }
    synth_destroy(&synth);
    std::printf("then silence to the end\n");
    return 0;
}
