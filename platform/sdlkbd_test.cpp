/*
 * Tests the SDL keyboard module against a real window. Creation needs sdldpy_display to be open, a
 * repeated create hands back the same keyboard, and destroy clears sdlkbd_keyboard. The poll tests
 * push synthetic events with SDL_PushEvent, call sdlkbd_poll once, and check three things: keys[0]
 * holds what the last key event of the batch left, bytes 1 to 7 stay zero, and the queue ends
 * empty. The fixture drains and zeroes everything first, so each test starts from no key and no
 * quit.
 */
#include "sdlkbd.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

#include "sdldpy.h"

namespace
{

// Sets both e.type and e.key.type, with a state that matches down or up. The int symbol is cast to
// SDLKey so that symbols past 255, such as SDLK_F2, can be passed.
SDL_Event key_event(uint8_t type, int sym)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

SDL_Event plain_event(uint8_t type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(SdlkbdCreate, NeedsAnOpenDisplayAndIsMadeOnce)
{
    // Holds only while no earlier test in the process has left a display open.
    ASSERT_EQ(sdldpy_display, nullptr);
    EXPECT_EQ(sdlkbd_create(), nullptr);

    Display *display = sdldpy_create();
    Keyboard *kb = sdlkbd_create();
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(sdlkbd_create(), kb);
    EXPECT_EQ(sdlkbd_keyboard, kb);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kb->keys[i], 0);

    // A zeroed stack keyboard, used only as a distinct pointer and never passed to destroy.
    Keyboard other{};
    EXPECT_EQ(sdlkbd_same(kb, kb), 1);
    EXPECT_EQ(sdlkbd_same(kb, &other), 0);
    // Null never counts as the same keyboard, not even against another null.
    EXPECT_EQ(sdlkbd_same(nullptr, nullptr), 0);
    ASSERT_NE(sdlkbd_name(kb), nullptr);
    EXPECT_STREQ(sdlkbd_name(kb), "");
    EXPECT_EQ(sdlkbd_name(nullptr), nullptr);

    // Destroy forgets the module's keyboard too, so create makes a new one
    // rather than handing back freed memory.
    sdlkbd_destroy(&kb);
    EXPECT_EQ(kb, nullptr);
    EXPECT_EQ(sdlkbd_keyboard, nullptr);
    // A handle that already holds null, and a null handle, each only set a reason and return.
    sdlkbd_destroy(&kb);
    sdlkbd_destroy(nullptr);
    kb = sdlkbd_create();
    ASSERT_NE(kb, nullptr);
    sdlkbd_destroy(&kb);
    sdldpy_destroy(&display);
}

class SdlkbdPoll : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        display = sdldpy_create();
        kb = sdlkbd_create();
        ASSERT_NE(kb, nullptr);
        sdlkbd_poll(kb); // whatever the window's opening queued
        // The drain may have set keys[0] or sdlkbd_quit, so both are cleared after it.
        kb->keys[0] = 0;
        sdlkbd_quit = 0;
    }
    void TearDown() override
    {
        sdlkbd_quit = 0;
        sdlkbd_destroy(&kb);
        sdldpy_destroy(&display);
    }
    Display *display = nullptr;
    Keyboard *kb = nullptr;
};

TEST_F(SdlkbdPoll, KeepsTheLastKeyEventOfTheBatch)
{
    struct Case {
        const char *what;
        std::vector<SDL_Event> events;
        uint8_t key;
        uint8_t quit;
    };
    // A key-up clears the byte whichever key is released: in "another key's release", letting go
    // of 'a' after pressing 'b' still gives 0.
    const Case cases[] = {
        {"one key", {key_event(SDL_KEYDOWN, 's')}, 115, 0},
        {"pressed and released", {key_event(SDL_KEYDOWN, 'q'), key_event(SDL_KEYUP, 'q')}, 0, 0},
        {"two keys", {key_event(SDL_KEYDOWN, 'a'), key_event(SDL_KEYDOWN, SDLK_ESCAPE)}, 27, 0},
        {"another key's release",
         {key_event(SDL_KEYDOWN, 'a'), key_event(SDL_KEYDOWN, 'b'), key_event(SDL_KEYUP, 'a')},
         0,
         0},
        // Keys past the byte's range are no key: read as their low byte they
        // would act as "1", space, "4", "8" or Escape.
        {"right Control", {key_event(SDL_KEYDOWN, SDLK_RCTRL)}, 0, 0},
        {"F2, F7, left Alt, right Super",
         {key_event(SDL_KEYDOWN, SDLK_F2), key_event(SDL_KEYDOWN, SDLK_F7),
          key_event(SDL_KEYDOWN, SDLK_LALT), key_event(SDL_KEYDOWN, SDLK_RSUPER)},
         0,
         0},
        {"a held key, then F2",
         {key_event(SDL_KEYDOWN, 's'), key_event(SDL_KEYDOWN, SDLK_F2)},
         0,
         0},
        {"F2, then a key",
         {key_event(SDL_KEYDOWN, SDLK_F2), key_event(SDL_KEYDOWN, SDLK_DELETE)},
         127,
         0},
        {"other events are dropped",
         {key_event(SDL_KEYDOWN, ' '), plain_event(SDL_MOUSEMOTION), plain_event(SDL_ACTIVEEVENT)},
         32,
         0},
        {"close request", {key_event(SDL_KEYDOWN, '8'), plain_event(SDL_QUIT)}, 56, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Poll writes keys[0] only on key events, so without this reset a previous case's byte
        // would survive a batch that has none.
        kb->keys[0] = 0;
        sdlkbd_quit = 0;
        for (SDL_Event e : c.events)
            ASSERT_EQ(SDL_PushEvent(&e), 0);
        sdlkbd_poll(kb);
        EXPECT_EQ(kb->keys[0], c.key);
        EXPECT_EQ(sdlkbd_quit, c.quit);
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(kb->keys[i], 0);
        SDL_Event left;
        // Shows that poll consumed every pushed event, including the ones it ignores.
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "queue drained";
    }
}

TEST_F(SdlkbdPoll, HeldByteStaysUntilClearedAndNullIsTolerated)
{
    SDL_Event e = key_event(SDL_KEYDOWN, '4');
    SDL_PushEvent(&e);
    sdlkbd_poll(kb);
    // A second poll with an empty queue leaves the byte alone; it stays until the consumer clears
    // it.
    sdlkbd_poll(kb);
    EXPECT_EQ(kb->keys[0], 52);
    // Both calls get null and only set a reason, leaving the real keyboard's byte untouched.
    sdlkbd_poll(nullptr);
    Keyboard *none = nullptr;
    sdlkbd_destroy(&none);
    EXPECT_EQ(kb->keys[0], 52);
}

} // namespace
