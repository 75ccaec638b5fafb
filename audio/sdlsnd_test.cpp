#include "sdlsnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "posix_shims.h"

namespace
{

using Bytes = std::vector<uint8_t>;

Sample *make(const std::vector<int32_t> &values)
{
    Sample *s = sample_create();
    for (int32_t v : values)
        sample_insert(s, v, s->length);
    return s;
}

// A sample of n values, none with zero low 16 bits, so that silence and
// sound cannot be mistaken for each other in a recording.
Sample *tone(int32_t n, int32_t seed)
{
    Sample *s = sample_create();
    sample_set_length(s, n);
    for (int32_t i = 0; i < n; ++i)
        s->values[i] = ((i * 7 + seed) % 30000) + 1 + (i % 3) * 0x10000;
    return s;
}

// What the device should play for these samples: the low 16 bits of every
// value, least significant byte first.
Bytes bytes_of(const std::vector<const Sample *> &samples)
{
    Bytes out;
    for (const Sample *s : samples)
        for (int32_t i = 0; i < s->length; ++i) {
            out.push_back(static_cast<uint8_t>(s->values[i]));
            out.push_back(static_cast<uint8_t>(s->values[i] >> 8));
        }
    return out;
}

std::string printed_by(void (*call)())
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// A SoundOutput with a queue but no device: the callback is driven by hand.
class SdlsndCallback : public testing::Test
{
  protected:
    void SetUp() override
    {
        out.queue = array_ref_create();
    }
    void TearDown() override
    {
        sdlsnd_verbose = 0;
        array_ref_destroy(&out.queue);
        for (Sample *&s : samples)
            sample_destroy(&s);
    }
    Sample *queue(const std::vector<int32_t> &values)
    {
        samples.push_back(make(values));
        sdlsnd_enqueue(&out, samples.back());
        return samples.back();
    }
    // Runs the callback over a buffer of n bytes that starts out as 0xAA.
    Bytes play(int32_t n)
    {
        Bytes buffer(static_cast<size_t>(n), 0xAA);
        sdlsnd_callback(&out, buffer.data(), n);
        return buffer;
    }

    SoundOutput out{};
    std::vector<Sample *> samples;
};

} // namespace

TEST_F(SdlsndCallback, NothingQueuedWritesNothingAndReports)
{
    sdlsnd_verbose = 1;
    testing::internal::CaptureStdout();
    Bytes buffer = play(16);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLSND error\n");
    EXPECT_EQ(buffer, Bytes(16, 0xAA));

    uint8_t byte = 0xAA;
    testing::internal::CaptureStdout();
    sdlsnd_callback(nullptr, &byte, 1);
    sdlsnd_callback(&out, nullptr, 2);
    sdlsnd_callback(&out, &byte, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLSND error\nSDLSND error\nSDLSND error\n");
    EXPECT_EQ(byte, 0xAA);
}

TEST_F(SdlsndCallback, PlaysSamplesInQueueOrderAcrossOneBuffer)
{
    queue({1, 2, 3});
    queue({4, 5});
    EXPECT_EQ(play(10), (Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
    EXPECT_EQ(out.queue->count, 0);
    EXPECT_EQ(out.position, 0);
}

TEST_F(SdlsndCallback, WritesTheLow16BitsUnclamped)
{
    queue({0x12345, -1, 40000, -40000});
    EXPECT_EQ(play(8), (Bytes{0x45, 0x23, 0xFF, 0xFF, 0x40, 0x9C, 0xC0, 0x63}));
}

TEST_F(SdlsndCallback, ContinuesAcrossBuffersAndLeavesTheRestUnwritten)
{
    queue({1, 2, 3, 4, 5});
    EXPECT_EQ(play(7), (Bytes{1, 0, 2, 0, 3, 0, 0xAA})); // odd last byte not written
    EXPECT_EQ(out.position, 3);
    EXPECT_EQ(out.queue->count, 1);
    EXPECT_EQ(play(8), (Bytes{4, 0, 5, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(out.queue->count, 0);

    // Queued after the queue ran empty: starts at its first value.
    queue({6, 7});
    EXPECT_EQ(play(4), (Bytes{6, 0, 7, 0}));
}

TEST_F(SdlsndCallback, EmptySamplePlaysOneSilentFrame)
{
    queue({});
    queue({9});
    EXPECT_EQ(play(6), (Bytes{0, 0, 9, 0, 0xAA, 0xAA}));
    EXPECT_EQ(out.queue->count, 0);
}

TEST_F(SdlsndCallback, AnEmptyQueueEntryHoldsTheQueueWhereverItIsMet)
{
    // Met in the middle of a buffer, the rest stays unwritten; at the start of the
    // next, the whole buffer is silence. Nothing is played past it.
    queue({1, 2});
    array_ref_append(out.queue, nullptr); // sdlsnd_enqueue refuses to queue one
    Sample *after = queue({3});
    EXPECT_EQ(play(8), (Bytes{1, 0, 2, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(out.queue->count, 2);
    EXPECT_EQ(out.position, 0);
    EXPECT_EQ(play(4), Bytes(4, 0));
    EXPECT_EQ(out.queue->count, 2);
    EXPECT_EQ(array_ref_get(out.queue, 0), nullptr);
    EXPECT_EQ(array_ref_get(out.queue, 1), after);
}

TEST_F(SdlsndCallback, MutedWritesSilenceAndHoldsTheQueue)
{
    Sample *first = queue({1, 2, 3});
    Sample *second = queue({4});
    EXPECT_EQ(play(2), (Bytes{1, 0}));
    out.muted = 1;
    EXPECT_EQ(play(8192), Bytes(8192, 0));
    EXPECT_EQ(out.queue->count, 2);
    EXPECT_EQ(out.position, 1);
    EXPECT_EQ(array_ref_get(out.queue, 0), first);
    EXPECT_EQ(array_ref_get(out.queue, 1), second);
    out.muted = 0;
    EXPECT_EQ(play(6), (Bytes{2, 0, 3, 0, 4, 0}));
}

TEST_F(SdlsndCallback, EnqueueRefusesNullAndMakesAMissingQueue)
{
    sdlsnd_verbose = 1;
    Sample *s = make({1});
    samples.push_back(s);
    testing::internal::CaptureStdout();
    sdlsnd_enqueue(&out, nullptr);
    sdlsnd_enqueue(nullptr, s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLSND error\nSDLSND error\n");
    EXPECT_EQ(out.queue->count, 0);

    array_ref_destroy(&out.queue);
    sdlsnd_enqueue(&out, s);
    ASSERT_NE(out.queue, nullptr);
    EXPECT_EQ(array_ref_get(out.queue, 0), s);
}

TEST(SdlsndClose, RefusesNull)
{
    sdlsnd_verbose = 1;
    EXPECT_EQ(printed_by([] {
                  SoundOutput *none = nullptr;
                  sdlsnd_close(&none);
                  sdlsnd_close(nullptr);
              }),
              "SDLSND error\nSDLSND error\n");
    sdlsnd_verbose = 0;
}

namespace
{

// Chooses SDL's audio driver for the devices opened in one test. SDL reads
// the variables when its audio starts, which every sdlsnd_open does again
// after the previous close.
class AudioDriver
{
  public:
    // The disk driver writes a buffer every delay_ms milliseconds: by default as fast
    // as the disk takes it.
    explicit AudioDriver(const std::string &driver, const std::string &file = "",
                         const std::string &delay_ms = "0")
    {
        set("SDL_AUDIODRIVER", driver);
        if (!file.empty()) {
            path = file;
            std::remove(file.c_str());
            set("SDL_DISKAUDIOFILE", file);
            set("SDL_DISKAUDIODELAY", delay_ms);
        }
    }
    ~AudioDriver()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        if (!path.empty())
            std::remove(path.c_str());
    }
    AudioDriver(const AudioDriver &) = delete;
    AudioDriver &operator=(const AudioDriver &) = delete;

    // The buffers the disk driver wrote, in order: 8192 bytes each for sdlsnd_open.
    std::vector<Bytes> buffers(size_t size = 8192) const
    {
        std::ifstream in(path, std::ios::binary);
        Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(all.size() % size, 0u);
        std::vector<Bytes> out;
        for (size_t at = 0; at + size <= all.size(); at += size)
            out.emplace_back(all.begin() + at, all.begin() + at + size);
        return out;
    }

  private:
    void set(const std::string &name, const std::string &value)
    {
        const char *old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string path;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

bool silent(const Bytes &buffer)
{
    for (uint8_t b : buffer)
        if (b)
            return false;
    return true;
}

// The buffers with sound in them, joined, with the silence after the last
// value dropped: what was heard, less the pauses between buffers.
Bytes heard(const std::vector<Bytes> &buffers)
{
    Bytes out;
    for (const Bytes &b : buffers)
        if (!silent(b))
            out.insert(out.end(), b.begin(), b.end());
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    return out;
}

template <typename T> T locked(const std::function<T()> &read)
{
    SDL_LockAudio();
    T value = read();
    SDL_UnlockAudio();
    return value;
}

void set_muted(SoundOutput *out, uint8_t muted)
{
    SDL_LockAudio();
    out->muted = muted;
    SDL_UnlockAudio();
}

// Waits (up to ten seconds) until the device has played everything queued.
bool drained(SoundOutput *out)
{
    for (int i = 0; i < 10000; ++i) {
        if (locked<int32_t>([&] { return out->queue->count; }) == 0)
            return true;
        SDL_Delay(1);
    }
    return false;
}

struct Samples {
    std::vector<Sample *> list;
    ~Samples()
    {
        for (Sample *&s : list)
            sample_destroy(&s);
    }
    Sample *add(Sample *s)
    {
        list.push_back(s);
        return s;
    }
};

} // namespace

TEST(SdlsndDevice, DiskPlaysQueuedSamplesInOrderAfterMuting)
{
    AudioDriver driver("disk", "queue-order.raw");
    Samples held;
    Sample *a = held.add(tone(5000, 1)); // crosses a 4096-frame buffer
    Sample *empty = held.add(sample_create());
    Sample *b = held.add(tone(300, 2));
    SoundOutput *out = sdlsnd_open();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->frequency, 44100);
    EXPECT_EQ(out->bits, 16);
    EXPECT_EQ(out->signedness, 's');
    EXPECT_EQ(out->byte_order, 'l');

    // Muted, the queue stands still while the device keeps asking for sound.
    set_muted(out, 1);
    sdlsnd_enqueue(out, a);
    sdlsnd_enqueue(out, empty);
    sdlsnd_enqueue(out, b);
    SDL_Delay(50);
    EXPECT_EQ(locked<int32_t>([&] { return out->queue->count; }), 3);
    EXPECT_EQ(locked<int32_t>([&] { return out->position; }), 0);
    set_muted(out, 0);
    ASSERT_TRUE(drained(out));
    sdlsnd_close(&out);
    EXPECT_EQ(out, nullptr);

    // The leading silence is the device running before and while muted; the
    // sound starts at a buffer and runs without a gap; the empty sample is
    // one silent frame; the buffer after the last value is silent.
    std::vector<Bytes> buffers = driver.buffers();
    size_t first = 0;
    while (first < buffers.size() && silent(buffers[first]))
        ++first;
    ASSERT_LT(first + 1, buffers.size());
    Bytes expected = bytes_of({a});
    expected.insert(expected.end(), {0, 0});
    Bytes after_b = bytes_of({b});
    expected.insert(expected.end(), after_b.begin(), after_b.end());
    Bytes played(buffers[first]);
    played.insert(played.end(), buffers[first + 1].begin(), buffers[first + 1].end());
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<long>(expected.size()), played.end(),
                            [](uint8_t v) { return v == 0; }));
    for (size_t i = first + 2; i < buffers.size(); ++i)
        EXPECT_TRUE(silent(buffers[i])) << "buffer " << i;
}

TEST(SdlsndDevice, BuffersOfTheSizeAskedForCarryTheQueueWithoutAGap)
{
    for (int32_t refused : {0, 128, 255, 1000, 16384})
        EXPECT_EQ(sdlsnd_open_buffer(refused), nullptr) << refused;
    AudioDriver driver("disk", "small-buffers.raw");
    Samples held;
    Sample *a = held.add(tone(3000, 3)); // crosses two 1024-frame buffers
    SoundOutput *out = sdlsnd_open_buffer(1024);
    ASSERT_NE(out, nullptr);
    set_muted(out, 1);
    sdlsnd_enqueue(out, a);
    set_muted(out, 0);
    ASSERT_TRUE(drained(out));
    sdlsnd_close(&out);
    const std::vector<Bytes> buffers = driver.buffers(2048);
    size_t first = 0;
    while (first < buffers.size() && silent(buffers[first]))
        ++first;
    Bytes played;
    for (size_t i = first; i < buffers.size() && i < first + 3; ++i)
        played.insert(played.end(), buffers[i].begin(), buffers[i].end());
    const Bytes expected = bytes_of({a});
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
}

TEST(SdlsndDevice, DiskResumesAfterMuteAndPlaysASampleQueuedOnceEmpty)
{
    AudioDriver driver("disk", "mute-resume.raw");
    Samples held;
    Sample *longer = held.add(tone(4096 * 400, 3));
    Sample *later = held.add(tone(100, 4));
    SoundOutput *out = sdlsnd_open();
    ASSERT_NE(out, nullptr);

    sdlsnd_enqueue(out, longer);
    // Mute as soon as playing has begun, then check that nothing moves.
    int32_t held_at = 0;
    for (int i = 0; i < 10000 && held_at == 0; ++i) {
        SDL_LockAudio();
        if (out->position > 0 && out->queue->count == 1) {
            out->muted = 1;
            held_at = out->position;
        }
        SDL_UnlockAudio();
        SDL_Delay(0);
    }
    ASSERT_GT(held_at, 0) << "the long sample ended before it could be muted";
    SDL_Delay(30);
    EXPECT_EQ(locked<int32_t>([&] { return out->position; }), held_at);
    set_muted(out, 0);
    ASSERT_TRUE(drained(out));
    SDL_Delay(30); // the queue stays empty for a while
    sdlsnd_enqueue(out, later);
    ASSERT_TRUE(drained(out));
    sdlsnd_close(&out);

    // The long sample plays whole despite the pause; the later one starts
    // with its first value at the start of a buffer of its own.
    std::vector<Bytes> buffers = driver.buffers();
    size_t last = buffers.size();
    while (last > 0 && silent(buffers[last - 1]))
        --last;
    ASSERT_GT(last, 0u);
    Bytes later_bytes = bytes_of({later});
    Bytes last_played(buffers[last - 1].begin(), buffers[last - 1].begin() + 200);
    EXPECT_EQ(last_played, later_bytes);
    EXPECT_TRUE(std::all_of(buffers[last - 1].begin() + 200, buffers[last - 1].end(),
                            [](uint8_t v) { return v == 0; }));
    ASSERT_GT(last, 1u);
    EXPECT_TRUE(silent(buffers[last - 2]));
    buffers.resize(last - 1);
    Bytes heard_bytes = heard(buffers);
    Bytes longer_bytes = bytes_of({longer});
    EXPECT_EQ(heard_bytes.size(), longer_bytes.size());
    EXPECT_TRUE(heard_bytes == longer_bytes);
}

// The disk driver at full speed writes thousands of buffers a second: a wait
// by the clock would fill the file with silence, a wait for the device ends
// a buffer or two after the sound.
TEST(SdlsndDevice, DrainWaitsForTheDeviceToTakeTheQueue)
{
#ifdef _WIN32
    GTEST_SKIP() << "SDL's Windows audio thread goes on writing for hundreds of buffers "
                    "after the close is asked for, at the disk driver's full speed";
#endif
    // A paced device: at full speed, how many buffers it writes between the drain and
    // the close is up to the scheduler (four seen under an emulated CPU).
    AudioDriver driver("disk", "drain.raw", "50");
    Samples held;
    Sample *a = held.add(tone(5000, 6)); // the end of the sound is in the second buffer
    SoundOutput *out = sdlsnd_open();
    ASSERT_NE(out, nullptr);
    sdlsnd_enqueue(out, a);
    ASSERT_EQ(sdlsnd_drain(out, 10000), 1);
    EXPECT_EQ(locked<int32_t>([&] { return out->queue->count; }), 0);
    sdlsnd_close(&out);

    std::vector<Bytes> buffers = driver.buffers();
    size_t first = 0;
    while (first < buffers.size() && silent(buffers[first]))
        ++first;
    ASSERT_LT(first + 1, buffers.size());
    Bytes played(buffers[first]);
    played.insert(played.end(), buffers[first + 1].begin(), buffers[first + 1].end());
    const Bytes expected = bytes_of({a});
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
    // After the sound: what the device wrote while closing.
    EXPECT_LE(buffers.size() - first - 2, 3u);

    // Muted, the queue stands still and never drains.
    AudioDriver dummy("dummy");
    out = sdlsnd_open();
    ASSERT_NE(out, nullptr);
    set_muted(out, 1);
    sdlsnd_enqueue(out, a);
    EXPECT_EQ(sdlsnd_drain(out, 300), 0);
    sdlsnd_close(&out);

    sdlsnd_verbose = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sdlsnd_drain(nullptr, 10), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLSND error\n");
    sdlsnd_verbose = 0;
}

TEST(SdlsndDevice, DummyDriverOpensPlaysSilentlyAndAllowsOneDevice)
{
    AudioDriver driver("dummy");
    Samples held;
    Sample *s = held.add(tone(100, 5));
    SoundOutput *out = sdlsnd_open();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(sdlsnd_open(), nullptr); // the one device is taken
    sdlsnd_enqueue(out, s);
    EXPECT_TRUE(drained(out));
    EXPECT_EQ(sdlsnd_drain(out, 5000), 1) << "the refused open broke the open device";
    sdlsnd_close(&out);
    EXPECT_EQ(out, nullptr);

    // Closing gives the device back.
    out = sdlsnd_open();
    EXPECT_NE(out, nullptr);
    sdlsnd_close(&out);
}

// Run under ThreadSanitizer too: the caller queues and mutes while the audio
// thread plays and removes finished samples.
TEST(SdlsndDevice, EnqueueAndMuteWhilePlaying)
{
    AudioDriver driver("disk", "concurrent.raw");
    Samples held;
    int64_t total = 0;
    for (int32_t i = 0; i < 200; ++i)
        total += held.add(tone(500 + 37 * i, i))->length;
    SoundOutput *out = sdlsnd_open();
    ASSERT_NE(out, nullptr);
    for (size_t i = 0; i < held.list.size(); ++i) {
        sdlsnd_enqueue(out, held.list[i]);
        set_muted(out, i % 7 == 3);
        SDL_Delay(0);
    }
    set_muted(out, 0);
    ASSERT_TRUE(drained(out));
    sdlsnd_close(&out);

    // Every value was played exactly once, whatever the interleaving.
    int64_t frames = 0;
    for (const Bytes &b : driver.buffers())
        for (size_t i = 0; i + 1 < b.size(); i += 2)
            frames += b[i] != 0 || b[i + 1] != 0;
    EXPECT_EQ(frames, total);
}
