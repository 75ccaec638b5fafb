#ifndef KELP_REASON_H
#define KELP_REASON_H
#ifdef __cplusplus
extern "C" {
#endif

/** @file reason.h
 * Why a call was refused. Every refusal in the library records a short text
 * "operation: cause", for example "img_read_ppm: pic.ppm: maxval 70000 is above
 * 65535", beside the module's own error line (which it does not change). Each
 * thread keeps its own reason, so threads never see each other's. */

/** Longest reason kept, terminating zero included; a longer one is cut short. */
#define REASON_MAX_LENGTH 256

/** Lets GCC and clang check the arguments of reason_set and reason_prefix against their
 * format. */
#if defined(__GNUC__) && !defined(_WIN32)
#define REASON_PRINTF_LIKE __attribute__((format(printf, 1, 2)))
#else
#define REASON_PRINTF_LIKE
#endif

/** The reason for the latest refusal on the calling thread, "" when there has
 * been none since the thread started or since reason_clear. Never null. The text
 * is the library's: it changes with the thread's next refusal, so copy it to keep it. */
const char *reason_get(void);

/** Records a reason (printf format). Used by the library's modules; a program's
 * own module may record its refusals the same way. */
void reason_set(const char *format, ...) REASON_PRINTF_LIKE;

/** Puts a text (printf format) and ": " before the current reason, so that an operation can name
 * itself and its input in front of the cause a part of it found. */
void reason_prefix(const char *format, ...) REASON_PRINTF_LIKE;

/** Forgets the calling thread's reason: reason_get gives "" until the next refusal. */
void reason_clear(void);

#ifdef __cplusplus
}
#endif
#endif
