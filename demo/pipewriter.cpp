/*
 * Writes frames of a fixed size to a descriptor from one thread of its own, through a ring of
 * depth buffers. The producer gets the slot at filled from pipewriter_buffer, fills it and
 * advances filled with pipewriter_submit; run writes the slot at written with the lock released,
 * then advances written. Both counters only grow, and a slot is its counter modulo depth. One
 * mutex guards the counters and one condition variable wakes either side. A failed write stops the
 * thread and drops what was waiting, after which pipewriter_buffer returns null; pipewriter_finish
 * lets the thread write the rest, joins it and frees the writer.
 */
#include "pipewriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

struct PipeWriter {
    int fd = -1;
    const volatile sig_atomic_t *stop = nullptr;
    std::vector<std::vector<uint8_t>> buffers;
    // A ring: buffers [written, filled) wait for the thread; the producer fills `filled`
    // once it is free, i.e. fewer than all buffers wait.
    size_t written = 0, filled = 0;
    bool stopping = false;
    int error = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;
};

namespace
{

void run(PipeWriter *w)
{
    std::unique_lock<std::mutex> held(w->lock);
    for (;;) {
        w->changed.wait(held, [w] { return w->written < w->filled || w->stopping; });
        if (w->written == w->filled)
            return; // stopping, and all is written
        // The producer does not touch this slot while it is written: it fills only while filled -
        // written is below the depth, so slot `filled` is never slot `written`.
        const std::vector<uint8_t> &frame = w->buffers[w->written % w->buffers.size()];
        held.unlock();
        const int error = pipewriter_write_all(w->fd, frame.data(), frame.size(), w->stop);
        held.lock();
        ++w->written;
        if (error) {
            w->error = error;
            // Moving written up to filled frees every slot at once, so the producer stops waiting
            // for the thread.
            w->written = w->filled; // what waits is dropped
        }
        w->changed.notify_all();
        if (w->error)
            return;
    }
}

} // namespace

// Called both for a single write and from run; a write interrupted by a signal is tried again
// unless *stop is set.
int pipewriter_write_all(int fd, const void *data, size_t size, const volatile sig_atomic_t *stop)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        // A signal may also end a write part way, with no error.
        if (stop && *stop)
            return EINTR;
        // At most 2 GiB a call, which Linux writes at most and Windows' count holds.
        const ssize_t n =
            write(fd, bytes, static_cast<unsigned>(std::min<size_t>(size, INT32_MAX)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

PipeWriter *pipewriter_start(int fd, size_t frame_size, int32_t depth, const uint8_t *initial,
                             const volatile sig_atomic_t *stop)
{
    // A depth of 0 would leave no slot for pipewriter_buffer to return.
    if (depth < 1)
        return nullptr;
    try {
        auto *w = new PipeWriter;
        w->fd = fd;
        w->stop = stop;
        w->buffers.assign(static_cast<size_t>(depth), std::vector<uint8_t>(frame_size));
        if (initial)
            for (std::vector<uint8_t> &b : w->buffers)
                std::memcpy(b.data(), initial, frame_size);
        try {
            // If the thread cannot start, w is deleted with no thread to join.
            w->thread = std::thread(run, w);
        } catch (const std::system_error &) {
            delete w;
            return nullptr;
        }
        return w;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

uint8_t *pipewriter_buffer(PipeWriter *w)
{
    std::unique_lock<std::mutex> held(w->lock);
    // written never passes filled, so the unsigned difference is the number of frames waiting:
    // with 3 buffers, filled 5 and written 2, it waits.
    w->changed.wait(held, [w] { return w->error || w->filled - w->written < w->buffers.size(); });
    if (w->error)
        return nullptr;
    return w->buffers[w->filled % w->buffers.size()].data();
}

int pipewriter_error(PipeWriter *w)
{
    std::lock_guard<std::mutex> held(w->lock);
    return w->error;
}

void pipewriter_submit(PipeWriter *w)
{
    {
        std::lock_guard<std::mutex> held(w->lock);
        // After a failure nothing more is handed over: written was set to filled and stays there.
        if (w->error)
            return;
        ++w->filled;
    }
    w->changed.notify_all();
}

int pipewriter_finish(PipeWriter *w)
{
    {
        std::lock_guard<std::mutex> held(w->lock);
        w->stopping = true;
    }
    w->changed.notify_all();
    // Every submitted frame is written before join returns, unless a write fails first.
    w->thread.join();
    const int error = w->error;
    delete w;
    return error;
}
