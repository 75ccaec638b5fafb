#ifndef KELP_PIPEWRITER_H
#define KELP_PIPEWRITER_H
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Frames written to a file descriptor by a thread of their own, so that the
 * program makes the next frames while a reader (an encoder at the other end of
 * a pipe) takes the last ones: the program waits only when every buffer is
 * still on its way out. Each buffer is one frame of a fixed size. */
typedef struct PipeWriter PipeWriter;

/* Starts the thread with depth buffers of frame_size bytes, each a copy of
 * initial (a frame's unchanging parts, such as a border) when it is not null;
 * null when the memory or the thread cannot be had. The fd stays the caller's.
 * Once *stop (a signal handler's flag; may be null) is set, writing ends as a
 * failed write with EINTR. */
PipeWriter *pipewriter_start(int fd, size_t frame_size, int32_t depth, const uint8_t *initial,
                             const volatile sig_atomic_t *stop);

/* The next buffer to fill, waiting for one to come free; it holds what was last
 * written from it (or initial). Null once a write has failed. */
uint8_t *pipewriter_buffer(PipeWriter *writer);

/* The errno of the write that failed, or 0 while all goes well. */
int pipewriter_error(PipeWriter *writer);

/* Hands the buffer from pipewriter_buffer over to be written whole. */
void pipewriter_submit(PipeWriter *writer);

/* Writes all size bytes to fd, going on after a signal unless *stop (may be null)
 * is set; 0, or the errno of the write that failed (EINTR when stopped). The
 * writer's thread writes each frame with it, so that a frame is never cut short
 * and the reader gets whole frames to the end. */
int pipewriter_write_all(int fd, const void *data, size_t size, const volatile sig_atomic_t *stop);

/* Writes what was handed over, stops the thread and frees the writer. Returns 0,
 * or the errno of the first write that failed (nothing after it is written). */
int pipewriter_finish(PipeWriter *writer);

#ifdef __cplusplus
}
#endif
#endif
