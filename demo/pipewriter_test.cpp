/*
 * Runs two tests. The first sends 40 frames of 100000 bytes through 3 buffers into a pipe that a
 * second thread drains, and checks their order and that bytes copied from initial are kept. The
 * second closes the pipe's read end with SIGPIPE ignored, so the failed write shows as EPIPE from
 * pipewriter_buffer, pipewriter_error and pipewriter_finish.
 */
#include "pipewriter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

TEST(PipeWriter, WritesEveryFrameInOrderWhileTheProgramGoesOn)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    constexpr size_t frame_size = 100000; // more than a pipe holds
    constexpr int frames = 40;
    std::vector<uint8_t> border(frame_size, 0xEE);
    std::vector<uint8_t> got;
    std::thread reader([&] {
        uint8_t chunk[65536];
        ssize_t n;
        while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
            got.insert(got.end(), chunk, chunk + n);
    });
    PipeWriter *w = pipewriter_start(fds[1], frame_size, 3, border.data(), nullptr);
    ASSERT_NE(w, nullptr);
    for (int f = 0; f < frames; ++f) {
        uint8_t *buffer = pipewriter_buffer(w);
        ASSERT_NE(buffer, nullptr);
        // The loop writes only byte 0, so the last byte still holds the 0xEE copied from initial.
        EXPECT_EQ(buffer[frame_size - 1], 0xEE); // the unchanging part is kept
        buffer[0] = static_cast<uint8_t>(f);
        pipewriter_submit(w);
    }
    EXPECT_EQ(pipewriter_finish(w), 0);
    // The write end is closed after finish, so the reader's read returns 0 and its thread ends.
    close(fds[1]);
    reader.join();
    ASSERT_EQ(got.size(), frame_size * frames);
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(got[static_cast<size_t>(f) * frame_size], f);
        EXPECT_EQ(got[static_cast<size_t>(f) * frame_size + 1], 0xEE);
    }
}

TEST(PipeWriter, AReaderThatGoesAwayIsAFailedWrite)
{
    struct sigaction ignore = {}, old;
    ignore.sa_handler = SIG_IGN;
    // Ignored, a write to a pipe with no reader fails with EPIPE instead of ending the process.
    sigaction(SIGPIPE, &ignore, &old);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    close(fds[0]);
    PipeWriter *w = pipewriter_start(fds[1], 1000, 2, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The failure shows at the latest when a buffer is next asked for after it.
    bool refused = false;
    // With 2 buffers, the thread's first write fails and the producer then finds a null buffer
    // within these 10 tries.
    for (int f = 0; f < 10 && !refused; ++f) {
        if (!pipewriter_buffer(w))
            refused = true;
        else
            pipewriter_submit(w);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(pipewriter_error(w), EPIPE);
    EXPECT_EQ(pipewriter_finish(w), EPIPE);
    close(fds[1]);
    sigaction(SIGPIPE, &old, nullptr);
}

} // namespace
