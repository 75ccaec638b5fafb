#include "synth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reason.h"

uint8_t synth_verbose = 0;

namespace
{

// Refuses: records why, and prints the module's line when asked to.
void refuse(const std::string &why)
{
    reason_set("%s", why.c_str());
    synth_error();
}

constexpr int32_t bar_frames = SCORE_BAR_ROWS * SCORE_ROW_FRAMES;
constexpr int32_t full_level = 1 << 24; // envelope level, Q24
constexpr int32_t wave_peak = 16384;    // each wave swings within +-wave_peak
constexpr int32_t pitch_fine = 64;      // a pitch is a MIDI note in 64ths of a semitone
constexpr int32_t top_pitch = 127 * pitch_fine;

// Phase increments (2^32 * f / 44100) of MIDI notes 120 to 131; a note n is
// the entry of n mod 12 shifted down by its octaves below: no pow(), no floats.
constexpr uint32_t top_octave[12] = {815363807,  863847862,  915214929,  969636441,
                                     1027294024, 1088380105, 1153098554, 1221665363,
                                     1294309365, 1371273005, 1452813141, 1539201906};

uint32_t note_increment(int32_t note)
{
    return top_octave[note % 12] >> (10 - note / 12);
}

// Between two semitones the increment is interpolated: at most about a cent off.
uint32_t pitch_increment(int32_t pitch)
{
    pitch = pitch < 0 ? 0 : pitch > top_pitch ? top_pitch : pitch;
    const int32_t note = pitch / pitch_fine;
    const uint32_t low = note_increment(note);
    const uint32_t high = note_increment(note + 1);
    return low + static_cast<uint32_t>((uint64_t(high - low) * uint32_t(pitch % pitch_fine)) /
                                       pitch_fine);
}

// Rounding to nearest where the bus drops bits: flooring would leave a filter
// that has gone quiet stuck at -1 instead of 0.
constexpr int64_t half(int bits)
{
    return int64_t(1) << (bits - 1);
}

// The mix bus's low-pass: a second-order Butterworth at 9 kHz (bilinear,
// coefficients in Q14), which takes the naive waves' and the noise's harmonics
// well down before 16 kHz.
constexpr int64_t lp_b0 = 3493, lp_b1 = 6986, lp_b2 = 3493;
constexpr int64_t lp_a1 = -5557, lp_a2 = 3145;

// Pulses of uneven duty, a kick's first swing and the shift register's
// extra one leave a little DC under their envelopes: a one-pole high-pass at
// about 5 Hz takes it out. Its output is kept in Q16, so rounding adds none.
constexpr int64_t dc_keep = 32745; // Q15: 1 - 2 pi 5 Hz / 44100

// The soft limit: straight below the knee, then bending towards the ceiling
// without reaching it, so no sample comes near full scale.
constexpr int32_t limit_knee = 20000;
constexpr int32_t limit_ceiling = 27500;

int16_t soft_limit(int32_t x)
{
    const int32_t magnitude = x < 0 ? -x : x;
    if (magnitude <= limit_knee)
        return static_cast<int16_t>(x);
    const int64_t over = magnitude - limit_knee;
    const int64_t room = limit_ceiling - limit_knee;
    const int32_t bent = limit_knee + static_cast<int32_t>(over * room / (over + room));
    return static_cast<int16_t>(x < 0 ? -bent : bent);
}

enum EventKind : uint8_t { event_none, event_note, event_chord, event_drum, event_release };

struct Event {
    EventKind kind;
    uint8_t note;       // MIDI note
    uint8_t major;      // chords: 1 major, 0 minor
    uint8_t instrument; // drums: the instrument called by name
};

struct ParsedBar {
    Event rows[SCORE_VOICES][SCORE_BAR_ROWS];
};

struct ParsedSection {
    ParsedBar *bars; // bar_count of them, then the fill when there is one
    int32_t bar_count;
    bool has_fill;
};

enum Stage : uint8_t { stage_off, stage_attack, stage_decay, stage_sustain, stage_release };

struct Voice {
    const ScoreInstrument *instrument;
    uint32_t phase;
    uint32_t increment;
    uint32_t duty; // pulse threshold of the phase
    int32_t pitch; // the note's own, before slide, chord and vibrato
    int32_t slid;  // the slide so far
    int32_t frames_on;
    int32_t level; // Q24
    int32_t attack_step, decay_step, release_step, sustain_level;
    int32_t duty_256;
    uint16_t noise;  // the shift register
    int8_t chord[3]; // semitones above the root; all 0 for a plain note
    Stage stage;
};

int32_t ms_step(uint16_t ms)
{
    const int32_t samples = ms * SYNTH_RATE / 1000;
    return full_level / (samples > 0 ? samples : 1);
}

int32_t clamp_duty(int32_t duty)
{
    return duty < 32 ? 32 : duty > 224 ? 224 : duty;
}

// Half the step of a band-limited edge, in Q16, for a phase just after
// (below increment) or just before (above -increment) the edge: the
// two-sample polynomial that takes the naive edge's aliasing down.
int32_t edge_correction(uint32_t phase, uint32_t increment)
{
    if (phase < increment) {
        const int64_t x = (int64_t(phase) << 16) / increment;
        return static_cast<int32_t>(-((65536 - x) * (65536 - x) >> 16));
    }
    const uint32_t before = 0u - phase;
    if (before <= increment) {
        const int64_t u = (int64_t(before) << 16) / increment;
        return static_cast<int32_t>((65536 - u) * (65536 - u) >> 16);
    }
    return 0;
}

} // namespace

struct Synth {
    const Score *score;
    ParsedSection sections[SYNTH_MAX_SCENES];
    int32_t section_count;
    int32_t scene_frames[SYNTH_MAX_SCENES];
    int32_t scene_count;
    int32_t fade_frames;
    Voice voices[SCORE_VOICES];
    int32_t dc_x1;
    int64_t dc_y1; // Q16
    int32_t filter_x1, filter_x2, filter_y1, filter_y2;
    int32_t scene;      // whose music the voices hold; -1: none
    int32_t next_frame; // the frame they are ready for
    int32_t mix[SYNTH_FRAME_SAMPLES];
};

namespace
{

bool parse_note(const char *token, size_t length, Event *event)
{
    static const int8_t semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (length < 3 || length > 4 || token[0] < 'A' || token[0] > 'G' ||
        (token[1] != '-' && token[1] != '#') || token[2] < '0' || token[2] > '9')
        return false;
    const int32_t note =
        12 * (token[2] - '0' + 1) + semitone[token[0] - 'A'] + (token[1] == '#' ? 1 : 0);
    if (note > 127)
        return false;
    event->note = static_cast<uint8_t>(note);
    event->kind = event_note;
    if (length == 4) {
        if (token[3] != 'm' && token[3] != 'M')
            return false;
        event->kind = event_chord;
        event->major = token[3] == 'M';
    }
    return true;
}

// One pattern text into its rows; false (with the reason kept) on a bad token.
bool parse_pattern(const Score *score, const char *text, Event *rows, const std::string &where)
{
    std::memset(rows, 0, sizeof(Event) * SCORE_BAR_ROWS);
    if (!text)
        return true;
    const char *at = text;
    for (int32_t row = 0; row < SCORE_BAR_ROWS; ++row) {
        while (*at == ' ' || *at == '\n')
            ++at;
        const char *end = at;
        while (*end && *end != ' ' && *end != '\n')
            ++end;
        const size_t length = static_cast<size_t>(end - at);
        const std::string token(at, length);
        const std::string here = where + " row " + std::to_string(row) + ": ";
        if (length == 0) {
            refuse(here + "the pattern has " + std::to_string(row) + " rows, not " +
                   std::to_string(SCORE_BAR_ROWS));
            return false;
        }
        Event &event = rows[row];
        if (token == "...")
            event.kind = event_none;
        else if (token == "===")
            event.kind = event_release;
        else if (!parse_note(at, length, &event)) {
            int32_t found = -1;
            for (int32_t i = 0; i < score->instrument_count && found < 0; ++i)
                if (token == std::string(score->instruments[i].name, 3) && length == 3)
                    found = i;
            if (found < 0 || found > 255) {
                refuse(here + "\"" + token +
                       "\" is not a note, chord, instrument name, ... or ===");
                return false;
            }
            event.kind = event_drum;
            event.instrument = static_cast<uint8_t>(found);
        }
        at = end;
    }
    while (*at == ' ' || *at == '\n')
        ++at;
    if (*at) {
        refuse(where + ": the pattern has more than " + std::to_string(SCORE_BAR_ROWS) + " rows");
        return false;
    }
    return true;
}

bool parse_bar(const Score *score, const ScoreBar &bar, ParsedBar *parsed, const std::string &where)
{
    for (int32_t v = 0; v < SCORE_VOICES; ++v)
        if (!parse_pattern(score, bar.voice[v], parsed->rows[v],
                           where + " voice " + std::to_string(v)))
            return false;
    return true;
}

void free_sections(Synth *synth)
{
    for (int32_t i = 0; i < synth->section_count; ++i)
        std::free(synth->sections[i].bars);
    synth->section_count = 0;
}

bool parse_score(Synth *synth, const Score *score)
{
    if (!score->instruments || !score->sections || score->instrument_count < 1 ||
        score->section_count < 1 || score->section_count > SYNTH_MAX_SCENES) {
        refuse("synth_create: the score needs instruments and 1 to " +
               std::to_string(SYNTH_MAX_SCENES) + " sections");
        return false;
    }
    for (int32_t s = 0; s < score->section_count; ++s) {
        const ScoreSection &section = score->sections[s];
        const std::string where =
            std::string("synth_create: section ") + (section.name ? section.name : "?");
        for (int32_t v = 0; v < SCORE_VOICES; ++v)
            if (section.instrument[v] < 0 || section.instrument[v] >= score->instrument_count) {
                refuse(where + " voice " + std::to_string(v) + ": no instrument " +
                       std::to_string(section.instrument[v]));
                return false;
            }
        if (!section.bars || section.bar_count < 1 || section.bar_count > 4096) {
            refuse(where + ": a section needs 1 to 4096 bars");
            return false;
        }
        ParsedSection &parsed = synth->sections[s];
        const int32_t total = section.bar_count + (section.fill ? 1 : 0);
        parsed.bars = static_cast<ParsedBar *>(std::calloc(size_t(total), sizeof(ParsedBar)));
        if (!parsed.bars) {
            refuse(where + ": out of memory");
            return false;
        }
        synth->section_count = s + 1;
        parsed.bar_count = section.bar_count;
        parsed.has_fill = section.fill != nullptr;
        for (int32_t b = 0; b < section.bar_count; ++b)
            if (!parse_bar(score, section.bars[b], &parsed.bars[b],
                           where + " bar " + std::to_string(b)))
                return false;
        if (section.fill &&
            !parse_bar(score, *section.fill, &parsed.bars[section.bar_count], where + " fill"))
            return false;
    }
    return true;
}

void reset_voices(Synth *synth)
{
    std::memset(synth->voices, 0, sizeof synth->voices);
    for (Voice &voice : synth->voices)
        voice.noise = 1;
    synth->dc_x1 = 0;
    synth->dc_y1 = 0;
    synth->filter_x1 = synth->filter_x2 = synth->filter_y1 = synth->filter_y2 = 0;
}

void start_note(Voice &voice, const ScoreInstrument *instrument, int32_t note, const int8_t *chord)
{
    voice.instrument = instrument;
    voice.pitch = note * pitch_fine;
    voice.slid = 0;
    voice.frames_on = 0;
    std::memcpy(voice.chord, chord, sizeof voice.chord);
    voice.duty_256 = instrument->duty;
    voice.attack_step = ms_step(instrument->attack_ms);
    voice.decay_step = ms_step(instrument->decay_ms);
    voice.release_step = ms_step(instrument->release_ms);
    voice.sustain_level = instrument->sustain << 16;
    // The level goes on from where it is, so a new note never jumps.
    voice.stage = stage_attack;
}

void play_event(Synth *synth, int32_t v, const Event &event, const ScoreInstrument *own)
{
    static const int8_t plain[3] = {0, 0, 0};
    static const int8_t minor[3] = {0, 3, 7};
    static const int8_t major[3] = {0, 4, 7};
    Voice &voice = synth->voices[v];
    switch (event.kind) {
    case event_none:
        break;
    case event_note:
        start_note(voice, own, event.note, plain);
        break;
    case event_chord:
        start_note(voice, own, event.note, event.major ? major : minor);
        break;
    case event_drum: {
        const ScoreInstrument *drum = &synth->score->instruments[event.instrument];
        start_note(voice, drum, drum->note, plain);
        break;
    }
    case event_release:
        if (voice.stage != stage_off)
            voice.stage = stage_release;
        break;
    }
}

// The row events due at this frame of the section, if a row starts on it.
void sequence(Synth *synth, int32_t scene, int32_t frame)
{
    const int32_t index = scene % synth->section_count;
    const ParsedSection &section = synth->sections[index];
    const ScoreSection &score_section = synth->score->sections[index];
    const int64_t fill_start =
        int64_t(synth->scene_frames[scene]) + synth->fade_frames - bar_frames;
    const ParsedBar *bar;
    int32_t within;
    if (section.has_fill && frame >= fill_start && fill_start >= 0) {
        bar = &section.bars[section.bar_count];
        within = static_cast<int32_t>(frame - fill_start);
    } else {
        bar = &section.bars[(frame / bar_frames) % section.bar_count];
        within = frame % bar_frames;
    }
    if (within % SCORE_ROW_FRAMES != 0 || within >= bar_frames)
        return;
    const int32_t row = within / SCORE_ROW_FRAMES;
    for (int32_t v = 0; v < SCORE_VOICES; ++v)
        play_event(synth, v, bar->rows[v][row],
                   &synth->score->instruments[score_section.instrument[v]]);
}

// The once-a-frame changes: slide, chord step, vibrato, duty sweep, hold.
void step_voice_frame(Voice &voice)
{
    if (voice.stage == stage_off)
        return;
    const ScoreInstrument &instrument = *voice.instrument;
    int32_t pitch = voice.pitch + voice.slid + voice.chord[voice.frames_on % 3] * pitch_fine;
    if (instrument.vibrato_rate && voice.frames_on >= instrument.vibrato_delay) {
        const int32_t at = (voice.frames_on - instrument.vibrato_delay) % instrument.vibrato_rate;
        const int32_t q = at * 256 / instrument.vibrato_rate;
        const int32_t triangle = q < 128 ? 2 * q - 128 : 383 - 2 * q; // -128..127
        pitch += triangle * instrument.vibrato_depth / 128;
    }
    voice.increment = pitch_increment(pitch);
    voice.duty = uint32_t(voice.duty_256) << 24;
    voice.slid += instrument.slide;
    voice.duty_256 = clamp_duty(voice.duty_256 + instrument.duty_sweep);
    ++voice.frames_on;
    if (instrument.hold_frames && voice.frames_on == instrument.hold_frames &&
        voice.stage != stage_release)
        voice.stage = stage_release;
}

// The envelope one sample on; the level it gives, Q24.
inline int32_t step_envelope(Voice &voice)
{
    switch (voice.stage) {
    case stage_attack:
        voice.level += voice.attack_step;
        if (voice.level >= full_level) {
            voice.level = full_level;
            voice.stage = stage_decay;
        }
        break;
    case stage_decay:
        voice.level -= voice.decay_step;
        if (voice.level <= voice.sustain_level) {
            voice.level = voice.sustain_level;
            voice.stage = stage_sustain;
        }
        break;
    case stage_release:
        voice.level -= voice.release_step;
        if (voice.level <= 0) {
            voice.level = 0;
            voice.stage = stage_off;
        }
        break;
    case stage_sustain:
    case stage_off:
        break;
    }
    return voice.level;
}

// Adds one frame of a voice to the mix; the wave is chosen once a frame.
template <typename Wave> void add_voice(Synth *synth, Voice &voice, Wave wave)
{
    const int32_t volume = voice.instrument->volume;
    for (int32_t i = 0; i < SYNTH_FRAME_SAMPLES; ++i) {
        const int32_t level = step_envelope(voice);
        const int32_t amplitude = ((level >> 9) * volume) >> 8; // Q15
        const int32_t value = wave();
        voice.phase += voice.increment;
        synth->mix[i] += (value * amplitude) >> 15;
    }
}

void add_voices(Synth *synth)
{
    for (Voice &voice : synth->voices) {
        if (voice.stage == stage_off)
            continue;
        const uint32_t increment = voice.increment;
        switch (voice.instrument->wave) {
        case score_pulse: {
            // High for the duty, low for the rest, the two levels apart by
            // 2 * wave_peak and averaging 0, so no duty adds DC.
            const uint32_t duty = voice.duty;
            const int32_t high = (256 - voice.duty_256) * (2 * wave_peak / 256);
            const int32_t low = high - 2 * wave_peak;
            add_voice(synth, voice, [&voice, duty, high, low, increment] {
                const uint32_t p = voice.phase;
                const int32_t naive = p < duty ? high : low;
                const int32_t edges =
                    edge_correction(p, increment) - edge_correction(p - duty, increment);
                return naive + ((edges * wave_peak) >> 16);
            });
            break;
        }
        case score_triangle:
            add_voice(synth, voice, [&voice] {
                const int32_t u = static_cast<int32_t>(voice.phase >> 16);
                return (u < 32768 ? u : 65535 - u) - wave_peak;
            });
            break;
        case score_saw:
            add_voice(synth, voice, [&voice, increment] {
                const uint32_t p = voice.phase;
                const int32_t naive = (static_cast<int32_t>(p >> 16) - 32768) / 2;
                return naive - ((edge_correction(p, increment) * wave_peak) >> 16);
            });
            break;
        default:
            add_voice(synth, voice, [&voice, increment] {
                // A new register bit each time the phase wraps: bits 0 and 1
                // fed back into bit 14, a 32767-step sequence.
                if (voice.phase < increment) {
                    const uint16_t r = voice.noise;
                    voice.noise = static_cast<uint16_t>((r >> 1) | (((r ^ (r >> 1)) & 1) << 14));
                }
                return (voice.noise & 1) ? wave_peak : -wave_peak;
            });
            break;
        }
    }
}

// One picture: sequence, voices, DC removal, low-pass, fade, gain and limit.
// The fade comes after the filters, so their state never depends on it and a
// replay at full level leaves them as the fading run did.
void render(Synth *synth, int32_t scene, int32_t frame, int32_t fade_step, int16_t *out)
{
    if (frame == 0)
        reset_voices(synth);
    sequence(synth, scene, frame);
    for (Voice &voice : synth->voices)
        step_voice_frame(voice);
    std::memset(synth->mix, 0, sizeof synth->mix);
    add_voices(synth);
    synth->scene = scene;
    synth->next_frame = frame + 1;
    // The fade level, Q30, falls by one fade step over the picture's samples.
    const int64_t fade_span = int64_t(synth->fade_frames) * SYNTH_FRAME_SAMPLES;
    int64_t level = int64_t(1) << 30;
    int64_t fall = 0;
    if (fade_step >= 0) {
        level = (int64_t(synth->fade_frames - fade_step) << 30) / synth->fade_frames;
        fall = (int64_t(1) << 30) / fade_span;
    }
    const int64_t gain = synth->score->gain;
    for (int32_t i = 0; i < SYNTH_FRAME_SAMPLES; ++i) {
        const int32_t mixed = synth->mix[i];
        synth->dc_y1 = (int64_t(mixed - synth->dc_x1) << 16) + ((synth->dc_y1 * dc_keep) >> 15);
        synth->dc_x1 = mixed;
        const int32_t x = static_cast<int32_t>((synth->dc_y1 + half(16)) >> 16);
        const int64_t y = (lp_b0 * x + lp_b1 * synth->filter_x1 + lp_b2 * synth->filter_x2 -
                           lp_a1 * synth->filter_y1 - lp_a2 * synth->filter_y2 + half(14)) >>
                          14;
        synth->filter_x2 = synth->filter_x1;
        synth->filter_x1 = x;
        synth->filter_y2 = synth->filter_y1;
        synth->filter_y1 = static_cast<int32_t>(y);
        int64_t scaled = (((y * level) >> 30) * gain + half(8)) >> 8;
        level -= fall;
        scaled = scaled > 1000000 ? 1000000 : scaled < -1000000 ? -1000000 : scaled;
        out[i] = soft_limit(static_cast<int32_t>(scaled));
    }
}

} // namespace

void synth_error(void)
{
    if (synth_verbose)
        std::puts("SYNTH error");
}

Synth *synth_create(const Score *score, const int32_t *scene_frames, int32_t scene_count,
                    int32_t fade_frames)
{
    if (!score || !scene_frames || scene_count < 1 || scene_count > SYNTH_MAX_SCENES ||
        fade_frames < 1 || fade_frames > 1000) {
        refuse("synth_create: needs a score, 1 to " + std::to_string(SYNTH_MAX_SCENES) +
               " scenes and 1 to 1000 fade frames");
        return nullptr;
    }
    for (int32_t i = 0; i < scene_count; ++i)
        if (scene_frames[i] < 1 || scene_frames[i] > 1000000) {
            refuse("synth_create: scene " + std::to_string(i) + " lasts " +
                   std::to_string(scene_frames[i]) + " frames, not 1 to 1000000");
            return nullptr;
        }
    auto *synth = static_cast<Synth *>(std::calloc(1, sizeof(Synth)));
    if (!synth) {
        refuse("synth_create: out of memory");
        return nullptr;
    }
    synth->score = score;
    if (!parse_score(synth, score)) {
        free_sections(synth);
        std::free(synth);
        return nullptr;
    }
    std::memcpy(synth->scene_frames, scene_frames, sizeof(int32_t) * size_t(scene_count));
    synth->scene_count = scene_count;
    synth->fade_frames = fade_frames;
    synth->scene = -1;
    reset_voices(synth);
    return synth;
}

void synth_destroy(Synth **synth)
{
    if (!synth || !*synth) {
        refuse("synth_destroy: no synthesiser");
        return;
    }
    free_sections(*synth);
    std::free(*synth);
    *synth = nullptr;
}

int64_t synth_cycle_frames(const Synth *synth)
{
    if (!synth)
        return 0;
    int64_t frames = 0;
    for (int32_t i = 0; i < synth->scene_count; ++i)
        frames += synth->scene_frames[i] + synth->fade_frames;
    return frames;
}

int32_t synth_render_picture(Synth *synth, int32_t scene, int32_t frame, int32_t fade_step,
                             int16_t *out)
{
    if (!synth || !out || scene < -1 || scene >= synth->scene_count || frame < 0 ||
        frame > synth->scene_frames[scene < 0 ? 0 : scene] + synth->fade_frames ||
        fade_step >= synth->fade_frames) {
        refuse("synth_render_picture: no synthesiser or output, or scene, frame or fade step "
               "out of range");
        return 0;
    }
    if (scene < 0) {
        std::memset(out, 0, sizeof(int16_t) * SYNTH_FRAME_SAMPLES);
        synth->scene = -1;
        return 1;
    }
    // Anything but the next picture replays the scene from its first frame.
    if (frame != 0 && (scene != synth->scene || frame != synth->next_frame))
        for (int32_t f = 0; f < frame; ++f)
            render(synth, scene, f, -1, out);
    render(synth, scene, frame, fade_step, out);
    return 1;
}

int32_t synth_render_fade(Synth *synth, int32_t fade_step, int16_t *out)
{
    if (!synth || !out || fade_step < 0 || fade_step >= synth->fade_frames) {
        refuse("synth_render_fade: no synthesiser or output, or a fade step out of range");
        return 0;
    }
    return synth_render_picture(synth, synth->scene, synth->scene < 0 ? 0 : synth->next_frame,
                                fade_step, out);
}

int32_t synth_render_frames(Synth *synth, int64_t first, int32_t count, int16_t *out)
{
    if (!synth || !out || first < 0 || count < 1) {
        refuse("synth_render_frames: no synthesiser or output, or a negative range");
        return 0;
    }
    const int64_t cycle = synth_cycle_frames(synth);
    for (int32_t n = 0; n < count; ++n) {
        // Where picture first + n falls: which scene's fade or frames.
        const int64_t picture = first + n;
        int64_t at = picture % cycle;
        int32_t scene = 0;
        while (at >= synth->fade_frames + synth->scene_frames[scene]) {
            at -= synth->fade_frames + synth->scene_frames[scene];
            ++scene;
        }
        int16_t *samples = out + int64_t(n) * SYNTH_FRAME_SAMPLES;
        if (at >= synth->fade_frames) {
            synth_render_picture(synth, scene, static_cast<int32_t>(at - synth->fade_frames), -1,
                                 samples);
            continue;
        }
        // A fade carries the scene before it on; the very first has none.
        const int32_t before = scene > 0 ? scene - 1 : synth->scene_count - 1;
        const int32_t step = static_cast<int32_t>(at);
        if (picture < synth->fade_frames)
            synth_render_picture(synth, -1, 0, step, samples);
        else
            synth_render_picture(synth, before, synth->scene_frames[before] + step, step, samples);
    }
    return 1;
}
