/** @file sdlkbd.h
 * The keyboard byte: the last key pressed in the window. */
#ifndef KELP_SDLKBD_H
#define KELP_SDLKBD_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** The keyboard as one byte: the last key pressed. */
typedef struct Keyboard {
    /** 8 bytes; keys[0] is the SDL key symbol of the last key pressed (its character for
     * letters and digits: 'q', ' ', 27 for Escape), 0 after a key-up, after a key whose
     * symbol is 256 or above, or once the consumer has cleared it. Owned. */
    uint8_t *keys;
} Keyboard;

extern Keyboard *sdlkbd_keyboard; /**< The one keyboard, or null. */
/** Set to 1 by a poll that finds SDL_QUIT (the window's close button, or
 * SIGINT/SIGTERM); stays set until the consumer clears it. */
extern uint8_t sdlkbd_quit;

/** The keyboard (the same one on every call), to release with sdlkbd_destroy; null
 * before a display is open (SDL delivers no keys without a window) or when memory
 * runs out. */
Keyboard *sdlkbd_create(void);
/** Takes every waiting SDL event: key presses and releases into keys[0], a quit request
 * into sdlkbd_quit. Call once a frame. */
void sdlkbd_poll(Keyboard *kb);
/** 1 when a and b are the same keyboard, else 0. */
int sdlkbd_same(Keyboard *a, Keyboard *b);
/** "" for a keyboard, null for none. */
const char *sdlkbd_name(Keyboard *kb);
/** Frees *kb and sets *kb (and sdlkbd_keyboard, when it is that one) to null. */
void sdlkbd_destroy(Keyboard **kb);

#ifdef __cplusplus
}
#endif
#endif
