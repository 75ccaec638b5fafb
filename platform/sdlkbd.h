#ifndef KELP_SDLKBD_H
#define KELP_SDLKBD_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

typedef struct Keyboard {
    /* 8 bytes; keys[0] is the SDL key symbol of the last key pressed, 0 after
     * a key-up, after a key whose symbol is 256 or above, or once the consumer
     * has cleared it. */
    uint8_t *keys;
} Keyboard;

extern Keyboard *sdlkbd_keyboard; /* the one keyboard, or null */
/* Set to 1 by a poll that finds SDL_QUIT (the window's close button, or
 * SIGINT/SIGTERM); stays set until the consumer clears it. */
extern uint8_t sdlkbd_quit;

Keyboard *sdlkbd_create(void);
void sdlkbd_poll(Keyboard *kb);
int sdlkbd_same(Keyboard *a, Keyboard *b);
const char *sdlkbd_name(Keyboard *kb);
void sdlkbd_destroy(Keyboard **kb);

#ifdef __cplusplus
}
#endif
#endif
