/*
 * Defines the demo's fixed data: raster colour tables, a raster list over the rainbow table,
 * credits text laid out for a tile font, and three texts that are stored but not shown.
 * band_colours holds 24 entries of dark blue, then a 24-step grey band that peaks at 0xFFFFFF,
 * then 25 more dark blue entries, 73 in all. rainbow_colours holds six 16-entry ramps, each moving
 * one channel by 0x10 a step. Each ramp's first entry repeats the previous ramp's last, and the
 * final entry 0xF00000 equals the first, so cycling the table has no jump. rainbow_colours is the
 * only writable table, because credits_raster holds a plain pointer to it, with 0x40000 (4 *
 * 0x10000) as its second field and a count of 96. Array sizes are written as literals beside their
 * count constants, so each pair must change together.
 */
#include "assets.h"

// Length of each bar in bar_colours; it must stay equal to the 40 in that array's bound and to the
// 40 entries each BAR expansion produces, since entry k of bar b is read at b * 40 + k.
const int bar_height = 40;

// Every bar has the same brightness profile; the mask puts the level into the
// bar's channels.
// clang-format off
#define BAR(mask)                                                                     \
     64 * (mask),  80 * (mask),  96 * (mask), 112 * (mask), 128 * (mask),             \
    144 * (mask), 160 * (mask), 160 * (mask), 176 * (mask), 176 * (mask),             \
    192 * (mask), 192 * (mask), 208 * (mask), 208 * (mask), 224 * (mask),             \
    224 * (mask), 224 * (mask), 240 * (mask), 240 * (mask), 240 * (mask),             \
    240 * (mask), 240 * (mask), 240 * (mask), 224 * (mask), 224 * (mask),             \
    224 * (mask), 208 * (mask), 208 * (mask), 192 * (mask), 192 * (mask),             \
    176 * (mask), 176 * (mask), 160 * (mask), 160 * (mask), 144 * (mask),             \
    128 * (mask), 112 * (mask),  96 * (mask),  80 * (mask),  64 * (mask)
// Six bars of 40 entries, with bar b starting at b * 40. Each mask has a 1 in the byte of every
// channel it lights, so level times mask copies the level into those channels without carrying
// into the next byte, because no level exceeds 240. For example, yellow's 0x010100 at the 240 peak
// gives 0xF0F000, and magenta's last entry, 64 * 0x010001, is 0x400040. The profile climbs from 64
// to a six-entry plateau of 240 and falls back symmetrically.
const uint32_t bar_colours[6 * 40] = {
    BAR(0x010000u), BAR(0x010100u), BAR(0x000100u), BAR(0x000101u), BAR(0x000001u), BAR(0x010001u),
};
// clang-format on
#undef BAR

// clang-format off
const uint32_t band_colours[73] = {
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0,
    0xE0E0E0, 0xF0F0F0, 0xF0F0F0, 0xFFFFFF, 0xFFFFFF, 0xF0F0F0, 0xF0F0F0, 0xE0E0E0,
    0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0, 0x909090, 0x808080, 0x707070, 0x606060,
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037, 0x000037,
    0x000037,
};

// Each ramp starts on the colour that ended the one before.
uint32_t rainbow_colours[96] = {
    0xF00000, 0xF01000, 0xF02000, 0xF03000, 0xF04000, 0xF05000, 0xF06000, 0xF07000,
    0xF08000, 0xF09000, 0xF0A000, 0xF0B000, 0xF0C000, 0xF0D000, 0xF0E000, 0xF0F000,
    0xF0F000, 0xE0F000, 0xD0F000, 0xC0F000, 0xB0F000, 0xA0F000, 0x90F000, 0x80F000,
    0x70F000, 0x60F000, 0x50F000, 0x40F000, 0x30F000, 0x20F000, 0x10F000, 0x00F000,
    0x00F000, 0x00F010, 0x00F020, 0x00F030, 0x00F040, 0x00F050, 0x00F060, 0x00F070,
    0x00F080, 0x00F090, 0x00F0A0, 0x00F0B0, 0x00F0C0, 0x00F0D0, 0x00F0E0, 0x00F0F0,
    0x00F0F0, 0x10F0F0, 0x20F0F0, 0x30F0F0, 0x40F0F0, 0x50F0F0, 0x60F0F0, 0x70F0F0,
    0x80F0F0, 0x90F0F0, 0xA0F0F0, 0xB0F0F0, 0xC0F0F0, 0xD0F0F0, 0xE0F0F0, 0xF0F0F0,
    0xF0F0F0, 0xF0E0F0, 0xF0D0F0, 0xF0C0F0, 0xF0B0F0, 0xF0A0F0, 0xF090F0, 0xF080F0,
    0xF070F0, 0xF060F0, 0xF050F0, 0xF040F0, 0xF030F0, 0xF020F0, 0xF010F0, 0xF000F0,
    0xF000F0, 0xF000E0, 0xF000D0, 0xF000C0, 0xF000B0, 0xF000A0, 0xF00090, 0xF00080,
    0xF00070, 0xF00060, 0xF00050, 0xF00040, 0xF00030, 0xF00020, 0xF00010, 0xF00000,
};
// clang-format on

RasterList credits_raster = {0, 0x40000, 96, rainbow_colours};

// Code 0x0E is an empty cell of the tile font: it only moves the line one cell on.
#define EMPTY_CELL "\x0e"

namespace
{
// One tile-font empty cell and 18 blanks, 19 bytes in all. It is defined once, so every blank
// credits line points at this same string, and the tests check that by comparing pointers.
const char blank_line[] = EMPTY_CELL "                  ";
}

// Must equal the bound of credits_lines; only their matching literals tie the two together.
const int credits_count = 14;
// Entry 0 is the empty string with no leading cell. Every other entry is EMPTY_CELL plus exactly
// 18 printable characters, padded with blanks on the right, 19 bytes in all. Entries 1, 3, 6, 9,
// 11, 12 and 13 are blank_line itself rather than copies of it.
const char *const credits_lines[14] = {
    "",
    blank_line,
    EMPTY_CELL "     KELP6000     ",
    blank_line,
    EMPTY_CELL "Visit:            ",
    EMPTY_CELL "WWW.KELP6000.TEST ",
    blank_line,
    EMPTY_CELL "E-MAIL            ",
    EMPTY_CELL "CREW@KELP6000.TEST",
    blank_line,
    EMPTY_CELL " GREETINGS TO ALL ",
    blank_line,
    blank_line,
    blank_line,
};
#undef EMPTY_CELL

namespace
{
// Starts with a line feed, and every line ends with a blank before its line feed. A lone line feed
// separates paragraphs, and the heading runs straight into the first paragraph. The tests pin the
// text at 2155 bytes, 78 pieces when split at line feeds, and no piece longer than 37 characters.
// Any change to the wording must keep those numbers or update the tests.
const char declaration_preamble[] = "\n"
                                    "UNIVERSAL DECLARATION OF \n"
                                    "HUMAN RIGHTS, 1948-12-10, \n"
                                    "UNITED NATIONS OF EARTH: \n"
                                    "PREAMBLE: \n"
                                    "Whereas recognition of the inherent \n"
                                    "dignity and of the equal and \n"
                                    "inalienable rights of all members \n"
                                    "of the human family is the \n"
                                    "foundation of freedom, justice and \n"
                                    "peace in the world, \n"
                                    "\n"
                                    "Whereas disregard and contempt for \n"
                                    "human rights have resulted in \n"
                                    "barbarous acts which have outraged \n"
                                    "the conscience of mankind, and the \n"
                                    "advent of a world in which human \n"
                                    "beings shall enjoy freedom of \n"
                                    "speech and belief and freedom from \n"
                                    "fear and want has been proclaimed \n"
                                    "as the highest aspiration of the \n"
                                    "common people, \n"
                                    "\n"
                                    "Whereas it is essential, if man is \n"
                                    "not to be compelled to have \n"
                                    "recourse, as a last resort, to \n"
                                    "rebellion against tyranny and \n"
                                    "oppression, that human rights \n"
                                    "should be protected by the rule of \n"
                                    "law, \n"
                                    "\n"
                                    "Whereas it is essential to promote \n"
                                    "the development of friendly \n"
                                    "relations between nations, \n"
                                    "\n"
                                    "Whereas the peoples of the United \n"
                                    "Nations have in the Charter \n"
                                    "reaffirmed their faith in \n"
                                    "fundamental human rights, in the \n"
                                    "dignity and worth of the human \n"
                                    "person and in the equal rights of \n"
                                    "men and women and have determined \n"
                                    "to promote social progress and \n"
                                    "better standards of life in larger \n"
                                    "freedom, \n"
                                    "\n"
                                    "Whereas Member States have pledged \n"
                                    "themselves to achieve, in \n"
                                    "co-operation with the United \n"
                                    "Nations, the promotion of universal \n"
                                    "respect for and observance of human \n"
                                    "rights and fundamental freedoms, \n"
                                    "\n"
                                    "Whereas a common understanding of \n"
                                    "these rights and freedoms is of the \n"
                                    "greatest importance for the full \n"
                                    "realization of this pledge, \n"
                                    "\n"
                                    "Now, Therefore THE GENERAL ASSEMBLY \n"
                                    "proclaims THIS UNIVERSAL \n"
                                    "DECLARATION OF HUMAN RIGHTS as a \n"
                                    "common standard of achievement for \n"
                                    "all peoples and all nations, to the \n"
                                    "end that every individual and every \n"
                                    "organ of society, keeping this \n"
                                    "Declaration constantly in mind, \n"
                                    "shall strive by teaching and \n"
                                    "education to promote respect for \n"
                                    "these rights and freedoms and by \n"
                                    "progressive measures, national and \n"
                                    "international, to secure their \n"
                                    "universal and effective recognition \n"
                                    "and observance, both among the \n"
                                    "peoples of Member States themselves \n"
                                    "and among the peoples of \n"
                                    "territories under their \n"
                                    "jurisdiction. \n";

// Same layout as the preamble: a leading line feed, then three lines, each ending in a blank and a
// line feed. Splitting at line feeds therefore gives five pieces, with the first and last empty.
const char rights_notice[] = "\n"
                             "COPYRIGHT: \n"
                             "(C) OSVALDVT, 20110117. \n"
                             "ALL RIGHTS RESERVED. \n";

// Written on one source line but laid out like the other two: a leading line feed, then two lines,
// each ending in a blank and a line feed.
const char warranty[] = "\nWARRANTY: \nTHERE IS NO WARRANTY. \n";
} // namespace

// The order is fixed: the tests read the preamble at index 0, the rights notice at 1 and the
// warranty at 2. The three strings sit in an unnamed namespace, so this array is the only way
// other files can reach them.
const char *const unread_texts[3] = {declaration_preamble, rights_notice, warranty};
