#include "reason.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(Reason, PrefixNamesTheOperationInFrontOfTheCause)
{
    reason_clear();
    EXPECT_STREQ(reason_get(), "");
    reason_set("maxval %u is above %u", 70000u, 65535u);
    reason_prefix("img_read_ppm: %s", "pic.ppm");
    EXPECT_STREQ(reason_get(), "img_read_ppm: pic.ppm: maxval 70000 is above 65535");
    reason_clear();
    EXPECT_STREQ(reason_get(), "");
}

TEST(Reason, LongTextsAreCutToTheBuffer)
{
    const std::string name(400, 'a');
    reason_set("op: %s", name.c_str());
    EXPECT_EQ(std::string(reason_get()), ("op: " + name).substr(0, REASON_MAX_LENGTH - 1));
    // A prefix in front of a full buffer keeps the front and cuts the tail.
    reason_prefix("front");
    EXPECT_EQ(std::string(reason_get()).substr(0, 11), "front: op: ");
    EXPECT_EQ(std::string(reason_get()).size(), size_t{REASON_MAX_LENGTH - 1});
}

// Each thread reads back only what it recorded itself, while the others record at the
// same time (the sanitizer build runs this under ThreadSanitizer).
TEST(Reason, EachThreadKeepsItsOwn)
{
    reason_set("main thread");
    std::string seen[2];
    auto work = [&seen](int n) {
        EXPECT_STREQ(reason_get(), "");
        for (int i = 0; i < 2000; ++i) {
            reason_set("thread %d step %d", n, i);
            reason_prefix("op");
        }
        seen[n] = reason_get();
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(seen[0], "op: thread 0 step 1999");
    EXPECT_EQ(seen[1], "op: thread 1 step 1999");
    EXPECT_STREQ(reason_get(), "main thread");
}
