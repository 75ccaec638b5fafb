#include "sdlkbd.h"

#include "reason.h"

#include <SDL.h>
#include <cstdlib>

#include "sdldpy.h"

Keyboard *sdlkbd_keyboard = nullptr;
uint8_t sdlkbd_quit = 0;

namespace
{

[[maybe_unused]] const char *const sdlkbd_identity[] = {"CODE    ", "C++20   ", "OVT     ",
                                                        "20110108", "SDLKBD  "};

} // namespace

Keyboard *sdlkbd_create(void)
{
    // SDL delivers no key events before a window exists.
    if (!sdldpy_display) {
        reason_set("sdlkbd_create: no display is open");
        return nullptr;
    }
    if (sdlkbd_keyboard)
        return sdlkbd_keyboard;
    auto *kb = static_cast<Keyboard *>(std::calloc(1, sizeof(Keyboard)));
    if (!kb) {
        reason_set("sdlkbd_create: out of memory");
        return nullptr;
    }
    kb->keys = static_cast<uint8_t *>(std::calloc(8, 1));
    if (!kb->keys) {
        std::free(kb);
        reason_set("sdlkbd_create: out of memory");
        return nullptr;
    }
    sdlkbd_keyboard = kb;
    return kb;
}

void sdlkbd_poll(Keyboard *kb)
{
    if (!kb || !kb->keys) {
        reason_set("sdlkbd_poll: %s", !kb ? "no keyboard" : "the keyboard has no key bytes");
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            // A symbol past the byte (function keys, modifiers) is no key: its low
            // byte would read as an unrelated key of the table.
            kb->keys[0] =
                event.key.keysym.sym < 256 ? static_cast<uint8_t>(event.key.keysym.sym) : 0;
            break;
        case SDL_KEYUP:
            kb->keys[0] = 0;
            break;
        case SDL_QUIT:
            sdlkbd_quit = 1;
            break;
        default:
            break;
        }
    }
}

int sdlkbd_same(Keyboard *a, Keyboard *b)
{
    return a && b && a == b;
}

const char *sdlkbd_name(Keyboard *kb)
{
    return kb ? "" : nullptr;
}

void sdlkbd_destroy(Keyboard **kb)
{
    if (!kb || !*kb) {
        reason_set("sdlkbd_destroy: no keyboard");
        return;
    }
    // The module's own pointer goes too, so a later create starts afresh.
    if (*kb == sdlkbd_keyboard)
        sdlkbd_keyboard = nullptr;
    std::free((*kb)->keys);
    std::free(*kb);
    *kb = nullptr;
}
