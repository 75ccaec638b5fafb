// The unit tests run headless: the test discovery hands every test the dummy SDL drivers.
// Without them a display or sound test would reach for a real X server or sound card and
// pass or fail by what the machine happens to have.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestEnvironment, EveryTestGetsTheDummySdlDrivers)
{
    for (const char *name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        SCOPED_TRACE(name);
        const char *value = std::getenv(name);
        ASSERT_NE(value, nullptr) << "not set: run the tests through ctest";
        EXPECT_STREQ(value, "dummy");
    }
}
