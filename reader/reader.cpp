#include "reader.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

bool reader_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool Reader::take(const char *text)
{
    const size_t n = std::strlen(text);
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

// The regular file at path opened for reading, or null for anything else.
FILE *open_regular_file(const char *path)
{
    struct stat st {
    };
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) >= reader_max_file_size)
        return nullptr;
    return std::fopen(path, "rb");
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
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) < reader_max_file_size)
        first = static_cast<size_t>(st.st_size) + 1;
    size_t capacity = 0;
    for (;;) {
        if (file.size == capacity) {
            if (capacity == reader_max_file_size)
                return false;
            size_t grown = capacity ? capacity * 2 : first;
            if (grown > reader_max_file_size)
                grown = reader_max_file_size;
            auto *data = static_cast<uint8_t *>(std::realloc(file.data, grown));
            if (!data)
                return false;
            file.data = data;
            capacity = grown;
        }
        const size_t wanted = capacity - file.size;
        const size_t got = std::fread(file.data + file.size, 1, wanted, stream);
        file.size += got;
        if (got < wanted)
            return !std::ferror(stream);
    }
}
