// The demo's soundtrack, written as a tracker would show it: A minor, 125
// beats a minute (a row of 6 frames, 4 rows a beat, 16 rows a bar). Each scene
// has its section: the theme, a driving variation, a calmer part whose fill
// leads back into the theme. score.h says how patterns are written; change
// the notes here and the synthesiser plays them.
#include "score.h"

namespace
{

// clang-format off

// The sounds. Times in milliseconds, levels out of 255; a drum pattern calls
// an instrument by its three-letter name.
enum { bass, lead, chord, kick, hat, drive, pad, softbass, calm };
// The order must match the enum above, since sections pick instruments by those indices; the last
// three entries have no enum name and are reached only by drum tokens. In the header's units the
// kick starts at MIDI note 60, slides -200/64 (about 3.1 semitones) lower each frame and releases
// itself after 8 frames, 0.16 s at 50 frames a second. The lead's vibrato waits 12 frames, swings
// 8/64 of a semitone either way and repeats every 8 frames, 6.25 times a second. Drums have
// sustain 0, so they fade out during decay.
const ScoreInstrument instruments[] = {
    // name   wave            vol duty sweep atk  dec sus  rel hold note slide vib: delay depth rate
    {"bas", score_pulse,     150,  64,  0,   2, 140, 120,  40,  0,   0,    0,       0,   0,   0},
    {"led", score_pulse,     110,  64,  1,   6, 250, 170, 120,  0,   0,    0,      12,   8,   8},
    {"crd", score_pulse,      60, 128,  0,   2, 120,  70,  60,  0,   0,    0,       0,   0,   0},
    {"kik", score_triangle,  255, 128,  0,   1, 160,   0,  10,  8,  60, -200,       0,   0,   0},
    {"hat", score_noise,      44, 128,  0,   1,  40,   0,  10,  0, 127,    0,       0,   0,   0},
    {"drv", score_saw,        95, 128,  0,   3, 180, 150,  80,  0,   0,    0,      10,   6,   8},
    {"pad", score_pulse,      55, 128,  2,  60, 400, 150, 300,  0,   0,    0,       0,   0,   0},
    {"sub", score_triangle,  230, 128,  0,   8, 300, 200, 200,  0,   0,    0,       0,   0,   0},
    {"tri", score_triangle,  190, 128,  0,  20, 400, 200, 250,  0,   0,    0,      15,  10,  10},
    {"snr", score_noise,      95, 128,  0,   1, 170,   0,  20,  0, 112,    0,       0,   0,   0},
    {"ohh", score_noise,      36, 128,  0,   1, 200,   0,  40,  0, 127,    0,       0,   0,   0},
    {"tom", score_triangle,  230, 128,  0,   1, 220,   0,  20, 10,  55,  -48,       0,   0,   0},
};

// ---- Scene 1: the theme. Am F C G, Am F C E. -------------------------------------
const char bass_am[]  = "A-2 ... A-3 ... A-2 ... A-3 ... A-2 ... A-3 ... A-2 ... A-3 ...";
// These bass patterns alternate root and octave every second row, eighth notes at four rows a
// beat; only bass_e doubles up in its last four rows.
const char bass_f[]   = "F-2 ... F-3 ... F-2 ... F-3 ... F-2 ... F-3 ... F-2 ... F-3 ...";
const char bass_c[]   = "C-2 ... C-3 ... C-2 ... C-3 ... C-2 ... C-3 ... C-2 ... C-3 ...";
const char bass_g[]   = "G-2 ... G-3 ... G-2 ... G-3 ... G-2 ... G-3 ... G-2 ... G-3 ...";
const char bass_e[]   = "E-2 ... E-3 ... E-2 ... E-3 ... E-2 ... E-3 ... E-2 E-3 E-2 E-3";

// Every pattern holds exactly SCORE_BAR_ROWS (16) tokens; at 6 frames a row a bar is 96 frames,
// 1.92 s. A note rings on through "..." until the next note or "===", so the release on row 7 of
// theme_2 leaves a gap before row 8.
const char theme_1[]  = "A-4 ... ... ... C-5 ... E-5 ... ... ... D-5 ... C-5 ... B-4 ...";
const char theme_2[]  = "C-5 ... ... ... A-4 ... ... === C-5 ... F-5 ... E-5 ... C-5 ...";
const char theme_3[]  = "G-4 ... ... ... C-5 ... E-5 ... G-5 ... ... ... E-5 ... D-5 ...";
const char theme_4[]  = "D-5 ... ... ... B-4 ... ... === G-4 ... A-4 ... B-4 ... D-5 ...";
const char theme_5[]  = "E-5 ... ... ... A-5 ... ... ... G-5 ... E-5 ... C-5 ... D-5 ...";
const char theme_6[]  = "C-5 ... ... ... A-4 ... ... ... F-5 ... ... ... E-5 ... D-5 ...";
const char theme_7[]  = "E-5 ... ... ... G-5 ... ... ... C-6 ... B-5 ... G-5 ... E-5 ...";
// G#4 matches the E major chord of this bar; the release on row 14 lets the lead fade before the
// next bar starts.
const char theme_8[]  = "D-5 ... ... ... B-4 ... ... ... G#4 ... ... ... B-4 ... === ...";

// Each stab is a one-row chord on rows 2, 6, 10 and 14, released on the row after; over its 6
// frames the voice cycles the three chord notes one frame each, so each sounds twice.
const char stab_am[]  = "... ... A-3m === ... ... A-3m === ... ... A-3m === ... ... A-3m ===";
const char stab_f[]   = "... ... F-3M === ... ... F-3M === ... ... F-3M === ... ... F-3M ===";
const char stab_c[]   = "... ... C-4M === ... ... C-4M === ... ... C-4M === ... ... C-4M ===";
const char stab_g[]   = "... ... G-3M === ... ... G-3M === ... ... G-3M === ... ... G-3M ===";
const char stab_e[]   = "... ... E-3M === ... ... E-3M === ... ... E-3M === ... ... E-3M ===";

// Kick on rows 0 and 8, beats one and three, against the snare of hats_beat on rows 4 and 12.
const char kick_half[] = "kik ... ... ... ... ... ... ... kik ... ... ... ... ... ... ...";
const char hats_beat[] = "hat ... hat ... snr ... hat ... hat ... hat ... snr ... hat ...";

// ---- Scene 2: the drive. Am G F E, the bass in sixteenths, four kicks a bar. -----------
const char run_am[]   = "A-2 A-3 A-2 A-3 A-2 A-3 A-2 A-3 A-2 A-3 A-2 A-3 A-2 A-3 A-2 A-3";
// Run patterns strike every row, sixteenth notes; run_c serves only the drive fill.
const char run_g[]    = "G-2 G-3 G-2 G-3 G-2 G-3 G-2 G-3 G-2 G-3 G-2 G-3 G-2 G-3 G-2 G-3";
const char run_f[]    = "F-2 F-3 F-2 F-3 F-2 F-3 F-2 F-3 F-2 F-3 F-2 F-3 F-2 F-3 F-2 F-3";
const char run_e[]    = "E-2 E-3 E-2 E-3 E-2 E-3 E-2 E-3 E-2 E-3 E-2 E-3 E-2 E-3 E-2 E-3";
const char run_c[]    = "C-2 C-3 C-2 C-3 C-2 C-3 C-2 C-3 C-2 C-3 C-2 C-3 C-2 C-3 C-2 C-3";

// The drive_ arpeggios play in the section's second four bars, after the sparse call_ phrases of
// the first four.
const char drive_am[] = "A-4 ... C-5 ... E-5 ... A-5 ... G-5 ... E-5 ... C-5 ... E-5 ...";
const char drive_g[]  = "G-4 ... B-4 ... D-5 ... G-5 ... F-5 ... D-5 ... B-4 ... D-5 ...";
const char drive_f[]  = "F-4 ... A-4 ... C-5 ... F-5 ... E-5 ... C-5 ... A-4 ... C-5 ...";
const char drive_e[]  = "E-4 ... G#4 ... B-4 ... E-5 ... D-5 ... B-4 ... G#4 ... B-4 ...";
const char call_am[]  = "E-5 ... ... ... ... ... ... ... ... ... ... ... A-4 ... C-5 ...";
const char call_g[]   = "D-5 ... ... ... ... ... ... ... ... ... ... ... G-4 ... B-4 ...";
const char call_f[]   = "C-5 ... ... ... ... ... ... ... A-4 ... ... ... C-5 ... F-5 ...";
const char call_e[]   = "E-5 ... ... ... ... ... ... ... D-5 ... ... ... B-4 ... G#4 ...";

// Chord tokens take four characters but are still one row each; these strike every second row
// against the run's sixteenths.
const char pulse_am[] = "A-3m ... A-3m ... A-3m ... A-3m ... A-3m ... A-3m ... A-3m ... A-3m ...";
const char pulse_g[]  = "G-3M ... G-3M ... G-3M ... G-3M ... G-3M ... G-3M ... G-3M ... G-3M ...";
const char pulse_f[]  = "F-3M ... F-3M ... F-3M ... F-3M ... F-3M ... F-3M ... F-3M ... F-3M ...";
const char pulse_e[]  = "E-3M ... E-3M ... E-3M ... E-3M ... E-3M ... E-3M ... E-3M ... E-3M ...";
const char pulse_c[]  = "C-4M ... C-4M ... C-4M ... C-4M ... C-4M ... C-4M ... C-4M ... C-4M ...";

// kick_four lands on every beat; hats_run fills all 16 rows, with the open hat on rows 2, 6, 10
// and 14 and the snare on 4 and 12.
const char kick_four[] = "kik ... ... ... kik ... ... ... kik ... ... ... kik ... ... ...";
const char hats_run[]  = "hat hat ohh hat snr hat ohh hat hat hat ohh hat snr hat ohh hat";

// ---- Scene 3: calm. F G Em Am, long notes on triangles, half-time drums. ---------------
const char long_f[]   = "F-2 ... ... ... ... ... ... ... C-3 ... ... ... ... ... ... ...";
// Root on row 0 and fifth on row 8, each held for half a bar.
const char long_g[]   = "G-2 ... ... ... ... ... ... ... D-3 ... ... ... ... ... ... ...";
const char long_em[]  = "E-2 ... ... ... ... ... ... ... B-2 ... ... ... ... ... ... ...";
const char long_am[]  = "A-2 ... ... ... ... ... ... ... E-3 ... ... ... ... ... ... ...";

// Notes fall four to eight rows apart and ring on; calm_4 releases on row 12, closing the
// section's first half.
const char calm_1[]   = "C-5 ... ... ... ... ... A-4 ... ... ... ... ... F-4 ... ... ...";
const char calm_2[]   = "D-5 ... ... ... ... ... B-4 ... ... ... ... ... G-4 ... ... ...";
const char calm_3[]   = "E-5 ... ... ... ... ... G-5 ... ... ... ... ... B-4 ... ... ...";
const char calm_4[]   = "A-4 ... ... ... ... ... ... ... ... ... ... ... === ... ... ...";
const char calm_5[]   = "A-5 ... ... ... G-5 ... ... ... F-5 ... ... ... E-5 ... ... ...";
const char calm_6[]   = "D-5 ... ... ... ... ... ... ... B-4 ... ... ... D-5 ... ... ...";
const char calm_7[]   = "E-5 ... ... ... ... ... ... ... D-5 ... ... ... B-4 ... ... ...";
const char calm_8[]   = "C-5 ... ... ... ... ... ... ... B-4 ... ... ... A-4 ... ... ...";

// One chord a bar, struck on row 0 with no release in the pattern, so it sounds until the next bar
// strikes again.
const char hold_f[]   = "F-3M ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";
const char hold_g[]   = "G-3M ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";
const char hold_em[]  = "E-3m ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";
const char hold_am[]  = "A-3m ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";

// Half-time: one kick a bar, and the snare on row 8 only.
const char kick_one[]  = "kik ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";
const char hats_slow[] = "hat ... ... ... hat ... ... ... snr ... ... ... hat ... ... ...";

// ---- Fills: each ends on the next scene's first frame. ---------------------------------
const char rise_lead[]  = "G-4 ... A-4 ... B-4 ... D-5 ... ... ... E-5 ... F-5 ... G-5 ...";
const char fall_lead[]  = "E-5 ... D-5 ... C-5 ... B-4 ... A-4 ... G-4 ... E-4 ... ... ...";
const char turn_lead[]  = "B-4 ... ... ... G#4 ... ... ... B-4 ... D-5 ... E-5 ... G#5 ...";
// Fill drums thicken toward the bar's end, toms on the last rows or snare rolls such as
// roll_long's rows 8 to 15, so the scene change falls on the next bar's first row. The tom slides
// -48/64, three quarters of a semitone, each frame.
const char kick_toms[]  = "kik ... ... ... ... ... ... ... kik ... ... ... tom tom tom tom";
const char kick_push[]  = "kik ... ... ... kik ... ... ... kik ... ... ... kik ... kik kik";
const char kick_turn[]  = "kik ... ... ... ... ... ... ... kik ... ... ... kik ... tom tom";
const char roll_long[]  = "hat ... hat ... snr ... hat ... snr snr snr snr snr snr snr snr";
const char roll_run[]   = "hat hat hat hat snr hat hat hat hat hat hat hat snr snr snr snr";
const char roll_turn[]  = "hat ... hat ... snr ... hat ... hat ... snr ... snr snr snr snr";

//                           bass      lead      chords    kick        noise
const ScoreBar theme_bars[] = {
    {{bass_am,  theme_1,  stab_am,  kick_half,  hats_beat}},
    {{bass_f,   theme_2,  stab_f,   kick_half,  hats_beat}},
    {{bass_c,   theme_3,  stab_c,   kick_half,  hats_beat}},
    {{bass_g,   theme_4,  stab_g,   kick_half,  hats_beat}},
    {{bass_am,  theme_5,  stab_am,  kick_half,  hats_beat}},
    {{bass_f,   theme_6,  stab_f,   kick_half,  hats_beat}},
    {{bass_c,   theme_7,  stab_c,   kick_half,  hats_beat}},
    {{bass_e,   theme_8,  stab_e,   kick_half,  hats_beat}},
};
// Played in place of a theme bar so that it ends on the drive scene's first frame, over a G chord
// before drive's opening A minor.
const ScoreBar theme_fill = {{bass_g, rise_lead, stab_g, kick_toms, roll_long}};

const ScoreBar drive_bars[] = {
    {{run_am,   call_am,  pulse_am, kick_four,  hats_run}},
    {{run_g,    call_g,   pulse_g,  kick_four,  hats_run}},
    {{run_f,    call_f,   pulse_f,  kick_four,  hats_run}},
    {{run_e,    call_e,   pulse_e,  kick_four,  hats_run}},
    {{run_am,   drive_am, pulse_am, kick_four,  hats_run}},
    {{run_g,    drive_g,  pulse_g,  kick_four,  hats_run}},
    {{run_f,    drive_f,  pulse_f,  kick_four,  hats_run}},
    {{run_e,    drive_e,  pulse_e,  kick_four,  hats_run}},
};
// Closes the drive on a C chord before calm opens on F.
const ScoreBar drive_fill = {{run_c, fall_lead, pulse_c, kick_push, roll_run}};

const ScoreBar calm_bars[] = {
    {{long_f,   calm_1,   hold_f,   kick_one,   hats_slow}},
    {{long_g,   calm_2,   hold_g,   kick_one,   hats_slow}},
    {{long_em,  calm_3,   hold_em,  kick_one,   hats_slow}},
    {{long_am,  calm_4,   hold_am,  kick_one,   hats_slow}},
    {{long_f,   calm_5,   hold_f,   kick_one,   hats_slow}},
    {{long_g,   calm_6,   hold_g,   kick_one,   hats_slow}},
    {{long_em,  calm_7,   hold_em,  kick_one,   hats_slow}},
    {{long_am,  calm_8,   hold_am,  kick_one,   hats_slow}},
};
// Reuses the theme's E patterns, but notes play on the calm section's instruments: bass_e sounds
// on sub and stab_e on pad.
const ScoreBar calm_fill = {{bass_e, turn_lead, stab_e, kick_turn, roll_turn}};

//                              instruments: bass, lead, chords, kick, noise
const ScoreSection sections[] = {
    {"theme", {bass,     lead,  chord, kick, hat}, theme_bars, 8, &theme_fill},
    {"drive", {bass,     drive, chord, kick, hat}, drive_bars, 8, &drive_fill},
    {"calm",  {softbass, calm,  pad,   kick, hat}, calm_bars,  8, &calm_fill},
};

// clang-format on

} // namespace

// The counts come from sizeof, so adding an instrument or section needs no edit here: 12 and 3 as
// written. A gain of 190 scales the mix bus to 190/256, about 0.74 of unity.
const Score score_kelp6000 = {instruments, sizeof instruments / sizeof instruments[0], sections,
                              sizeof sections / sizeof sections[0], 190};
