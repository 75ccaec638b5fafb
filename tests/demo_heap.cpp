// The running demo's heap use, seen by a replacement allocator over glibc's:
// which frames allocate or free, and how much is in use at most. The same
// allocator can refuse large requests, to show what the library does when
// memory runs out. Built without the sanitizers, which bring their own allocator.
#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "demo.h"
#include "demo_harness.h"
#include "fps.h"
#include "img.h"

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace
{

std::atomic<int64_t> allocations{0};
std::atomic<int64_t> releases{0};
std::atomic<int64_t> bytes_in_use{0};
std::atomic<int64_t> peak_bytes{0};
// Requests of this many bytes or more fail.
std::atomic<size_t> refused_from{SIZE_MAX};

bool refused(size_t count, size_t size)
{
    return size && count >= refused_from.load() / size;
}

void grow(int64_t bytes)
{
    const int64_t now = bytes_in_use += bytes;
    int64_t peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
}

void *note_allocation(void *p)
{
    if (p) {
        ++allocations;
        grow(static_cast<int64_t>(malloc_usable_size(p)));
    }
    return p;
}

} // namespace

// operator new and the C library's own users reach these too.
extern "C" void *malloc(size_t size)
{
    if (refused(1, size))
        return nullptr;
    return note_allocation(__libc_malloc(size));
}

extern "C" void *calloc(size_t count, size_t size)
{
    if (refused(count, size))
        return nullptr;
    return note_allocation(__libc_calloc(count, size));
}

extern "C" void *realloc(void *p, size_t size)
{
    if (!p)
        return malloc(size);
    if (refused(1, size))
        return nullptr;
    // A block given a new size is one released and one allocated.
    const auto before = static_cast<int64_t>(malloc_usable_size(p));
    void *q = __libc_realloc(p, size);
    if (q) {
        ++releases;
        ++allocations;
        grow(static_cast<int64_t>(malloc_usable_size(q)) - before);
    } else if (size == 0) {
        ++releases;
        bytes_in_use -= before;
    }
    return q;
}

extern "C" void *memalign(size_t alignment, size_t size)
{
    return note_allocation(__libc_memalign(alignment, size));
}

extern "C" void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

extern "C" int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

extern "C" void free(void *p)
{
    if (p) {
        ++releases;
        bytes_in_use -= static_cast<int64_t>(malloc_usable_size(p));
    }
    __libc_free(p);
}

namespace
{

std::vector<int64_t> frame_allocations, frame_releases;
std::vector<uint8_t> frame_in_scene_2;
int64_t last_allocations = 0, last_releases = 0;
int32_t quit_tick = 0;
int64_t peak_after_one_cycle = 0, in_use_after_one_cycle = 0, in_use_after_three_cycles = 0;
long max_rss_after_one_cycle = 0;
const int32_t cycle = demo_cycle_ticks();

long max_rss_kb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Called once per frame, after the frame is drawn and before it is shown: what
// the heap saw since the last call belongs to the frame just drawn.
void count_frame(int32_t tick)
{
    const int64_t a = allocations.load(), r = releases.load();
    frame_allocations.push_back(a - last_allocations);
    frame_releases.push_back(r - last_releases);
    frame_in_scene_2.push_back(sine_bars != nullptr);
    last_allocations = a;
    last_releases = r;
    if (tick == cycle + 1) {
        peak_after_one_cycle = peak_bytes.load();
        in_use_after_one_cycle = bytes_in_use.load();
        max_rss_after_one_cycle = max_rss_kb();
    }
    if (tick == 3 * cycle + 1)
        in_use_after_three_cycles = bytes_in_use.load();
    if (tick == quit_tick)
        demo_harness::press(SDLK_q);
}

TEST(DemoHeap, CounterSeesEveryWayOfAllocating)
{
    const int64_t a = allocations, r = releases;
    auto *n = new int(7);
    void *m = std::malloc(24);
    m = std::realloc(m, 4000);
    void *c = std::calloc(3, 8);
    EXPECT_EQ(allocations - a, 4);
    delete n;
    std::free(m);
    std::free(c);
    EXPECT_EQ(releases - r, 4); // the realloc gave its first block back
}

TEST(DemoHeap, SceneFramesAllocateNothingAndLaterCyclesNeedNoMoreMemory)
{
    ASSERT_EQ(fps_frames, 0);
    demo_harness::take_over_clock();
    demo_harness::on_tick = count_frame;
    quit_tick = 3 * cycle + 1;
    frame_allocations.reserve(quit_tick + 1);
    frame_releases.reserve(quit_tick + 1);
    frame_in_scene_2.reserve(quit_tick + 1);
    ASSERT_EQ(demo_main(), 1);
    ASSERT_EQ(frame_allocations.size(), static_cast<size_t>(quit_tick));

    // Frame 1 follows the start-up. Scene 2 begins in its first tick of each cycle
    // and ends before scene 3's: only those frames may touch the heap, and what
    // one takes the other gives back.
    int64_t scene_2_takes = -1, start_allocations = 0, start_releases = 0, end_releases = 0;
    for (int32_t i = 1; i < quit_tick; ++i) {
        const int32_t frame = i + 1;
        const bool starts_scene_2 = frame_in_scene_2[i] && !frame_in_scene_2[i - 1];
        const bool ends_scene_2 = !frame_in_scene_2[i] && frame_in_scene_2[i - 1];
        const int64_t net = frame_allocations[i] - frame_releases[i];
        if (starts_scene_2) {
            EXPECT_EQ((frame - 1) % cycle + 1, demo_scene_first_tick(1)) << "frame " << frame;
            EXPECT_GT(net, 0) << "frame " << frame;
            if (scene_2_takes < 0) {
                scene_2_takes = net;
                start_allocations = frame_allocations[i];
                start_releases = frame_releases[i];
            }
            EXPECT_EQ(net, scene_2_takes) << "frame " << frame;
        } else if (ends_scene_2) {
            EXPECT_EQ((frame - 1) % cycle + 1, demo_scene_first_tick(2)) << "frame " << frame;
            EXPECT_EQ(frame_allocations[i], 0) << "frame " << frame;
            EXPECT_EQ(-net, scene_2_takes) << "frame " << frame;
            end_releases = frame_releases[i];
        } else {
            ASSERT_EQ(frame_allocations[i], 0) << "frame " << frame;
            ASSERT_EQ(frame_releases[i], 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(in_use_after_three_cycles, in_use_after_one_cycle);
    EXPECT_EQ(peak_bytes.load(), peak_after_one_cycle);
    std::printf("heap: %d frames, none allocating but scene 2's first (%lld allocations, %lld "
                "frees) and the first after it (%lld frees); peak %lld bytes in use after one "
                "cycle and after three; largest resident set %ld kB after one cycle, %ld kB "
                "after three\n",
                quit_tick, static_cast<long long>(start_allocations),
                static_cast<long long>(start_releases), static_cast<long long>(end_releases),
                static_cast<long long>(peak_after_one_cycle), max_rss_after_one_cycle,
                max_rss_kb());
    demo_harness::give_back_clock();
}

// Large requests fail while one of these lives.
struct RefuseLargeRequests {
    explicit RefuseLargeRequests(size_t bytes)
    {
        refused_from = bytes;
    }
    ~RefuseLargeRequests()
    {
        refused_from = SIZE_MAX;
    }
    RefuseLargeRequests(const RefuseLargeRequests &) = delete;
    RefuseLargeRequests &operator=(const RefuseLargeRequests &) = delete;
};

// What a call prints, with the image library's reports on and requests of a
// mebibyte or more refused.
template <class Call> std::string img_reports_short_of_memory(Call call)
{
    img_verbose = 1;
    testing::internal::CaptureStdout();
    {
        RefuseLargeRequests refuse(1 << 20);
        call();
    }
    img_verbose = 0;
    return testing::internal::GetCapturedStdout();
}

TEST(HeapRefused, ImgResizeKeepsTheImageAndReports)
{
    Image *img = img_create();
    ASSERT_NE(img, nullptr);
    img_put_pixel(img, 3, 4, 0x123456);
    const uint32_t *pixels = img->pixels;
    EXPECT_EQ(img_reports_short_of_memory([&] { img_resize(img, 1024, 1024); }), "IMG error\n");
    EXPECT_EQ(img->width, 16);
    EXPECT_EQ(img->height, 16);
    EXPECT_EQ(img->pixels, pixels);
    EXPECT_EQ(img_get_pixel(img, 3, 4), 0x123456u);
    img_free(&img);
}

TEST(HeapRefused, ImgScaleWithoutRoomForItsRunTablesReportsAndDrawsNothing)
{
    // Rows a million pixels wide: the column run table alone takes 4 MiB.
    Image *src = img_create();
    Image *dst = img_create();
    img_resize(src, 1 << 20, 1);
    img_resize(dst, 1 << 20, 1);
    ASSERT_EQ(dst->width, 1 << 20);
    img_put_pixel(src, 0, 0, 0xabcdef);
    EXPECT_EQ(img_reports_short_of_memory([&] { img_scale(src, dst); }), "IMG error\n");
    EXPECT_EQ(img_get_pixel(dst, 0, 0), 0u);
    img_free(&src);
    img_free(&dst);
}

} // namespace
