/*
 * A bounded cursor over in-memory bytes (take, skip_to_digit, decimal) plus loaders that bring a
 * file into FileBytes. The path loaders first vet the path with stat, so only a regular file under
 * reader_max_file_size is opened. reader_load_stream then reads into a block grown with realloc,
 * which the FileBytes destructor frees. Each failure records a cause with reason_set and returns
 * false or 0.
 */
#include "reader.h"

#include "reason.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool reader_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool Reader::take(const char *text)
{
    const size_t n = std::strlen(text);
    // The length check comes first, so memcmp never reads past the end; an empty text always
    // matches and consumes nothing.
    if (left < n || std::memcmp(at, text, n) != 0)
        return false;
    at += n;
    left -= n;
    return true;
}

bool Reader::skip_to_digit()
{
    while (left && !reader_is_digit(*at)) {
        ++at;
        --left;
    }
    return left != 0;
}

uint32_t Reader::decimal()
{
    uint32_t v = 0;
    while (reader_is_digit(peek())) {
        const auto digit = static_cast<uint32_t>(next() - '0');
        // Saturates when v * 10 + digit would pass UINT32_MAX (4294967295). With v = 429496729,
        // digit 5 gives a bound of 429496729, so the sum 4294967295 still fits. Digit 6 gives a
        // bound of 429496728, and v exceeds it, so v saturates. Once v is saturated it exceeds
        // every bound and stays there.
        v = v > (UINT32_MAX - digit) / 10 ? UINT32_MAX : v * 10 + digit;
    }
    return v;
}

FileBytes::~FileBytes()
{
    std::free(data);
}

namespace
{

// The regular file at path opened for reading, or null for anything else (the
// reason says why).
FILE *open_regular_file(const char *path)
{
    struct stat st {
    };
    if (!path) {
        reason_set("no file name");
        return nullptr;
    }
    if (::stat(path, &st) != 0) {
        reason_set("%s", std::strerror(errno));
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        reason_set("not a regular file");
        return nullptr;
    }
    // The size must be strictly below the limit, so at most INT32_MAX - 1 bytes pass, matching the
    // message.
    if (static_cast<uint64_t>(st.st_size) >= reader_max_file_size) {
        reason_set("larger than %zu bytes", reader_max_file_size - 1);
        return nullptr;
    }
    FILE *stream = std::fopen(path, "rb");
    if (!stream)
        reason_set("%s", std::strerror(errno));
    return stream;
}

} // namespace

bool reader_load_path(const char *path, FileBytes &file)
{
    FILE *stream = open_regular_file(path);
    if (!stream)
        return false;
    const bool ok = reader_load_stream(stream, file);
    std::fclose(stream);
    return ok;
}

size_t reader_load_head(const char *path, uint8_t *head, size_t n)
{
    FILE *stream = open_regular_file(path);
    if (!stream)
        return 0;
    // A short file yields fewer than n bytes, and a read error is not told apart from the end; the
    // caller gets only the count.
    const size_t got = std::fread(head, 1, n, stream);
    std::fclose(stream);
    return got;
}

bool reader_load_stream(FILE *stream, FileBytes &file)
{
    // A regular file tells its size, so one block one byte larger takes it
    // whole and sees the end; other streams grow the block as they go.
    size_t first = 65536;
    struct stat st {
    };
    const int fd = fileno(stream);
    // A 100-byte file gets a 101-byte block, so the first fread returns 100 < 101 and proves the
    // end without a second realloc. If the file has grown since, the loop doubles from there.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) < reader_max_file_size)
        first = static_cast<size_t>(st.st_size) + 1;
    size_t capacity = 0;
    for (;;) {
        if (file.size == capacity) {
            if (capacity == reader_max_file_size) {
                reason_set("more than %zu bytes", reader_max_file_size - 1);
                return false;
            }
            // Starting from 65536, the block doubles to 131072 and so on, capped at the limit. A
            // full block at the limit is refused above.
            size_t grown = capacity ? capacity * 2 : first;
            if (grown > reader_max_file_size)
                grown = reader_max_file_size;
            // When realloc fails, file.data keeps the old block, which the destructor frees, and
            // file.size counts the bytes read so far.
            auto *data = static_cast<uint8_t *>(std::realloc(file.data, grown));
            if (!data) {
                reason_set("out of memory for %zu bytes", grown);
                return false;
            }
            file.data = data;
            capacity = grown;
        }
        const size_t wanted = capacity - file.size;
        const size_t got = std::fread(file.data + file.size, 1, wanted, stream);
        file.size += got;
        // A short read ends the loop; ferror tells a failure from the end of the stream.
        if (got < wanted) {
            if (std::ferror(stream)) {
                reason_set("read error");
                return false;
            }
            return true;
        }
    }
}
