#include "reason.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// One text per thread: a refusal on one thread must not show up as the
// reason for another thread's call.
thread_local char reason_text[REASON_MAX_LENGTH];

// Adds text to the end of the reason, cutting what does not fit.
void append(const char *text)
{
    const size_t at = std::strlen(reason_text);
    const size_t n = std::min(std::strlen(text), sizeof reason_text - 1 - at);
    std::memcpy(reason_text + at, text, n);
    reason_text[at + n] = '\0';
}

} // namespace

const char *reason_get(void)
{
    return reason_text;
}

void reason_set(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason_text, sizeof reason_text, format, args);
    va_end(args);
}

void reason_prefix(const char *format, ...)
{
    char cause[REASON_MAX_LENGTH];
    std::memcpy(cause, reason_text, sizeof cause);
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason_text, sizeof reason_text, format, args);
    va_end(args);
    // Whatever does not fit is cut from the end, the cause first.
    append(": ");
    append(cause);
}

void reason_clear(void)
{
    reason_text[0] = '\0';
}
