// Private to the library and never installed: every reader of outside data
// (pictures, sample files, sample text) takes its bytes through here, so that
// all of them stop at the same end and read numbers by the same rule.
#ifndef KELP_READER_H
#define KELP_READER_H
#include <cstddef>
#include <cstdint>
#include <cstdio>

bool reader_is_digit(int c);

// A bounded walk over bytes in memory. Running out gives -1, never a byte,
// so a zero byte in the data is only a byte.
struct Reader {
    const uint8_t *at;
    size_t left; // bytes from at to the end of the data

    int peek() const
    {
        return left ? *at : -1;
    }
    int next()
    {
        if (!left)
            return -1;
        --left;
        return *at++;
    }
    // Consumes text if the data continues with exactly it.
    bool take(const char *text);
    // Skips to the next digit; false when the data ends first.
    bool skip_to_digit();
    // The run of decimal digits from here (none reads as 0), stopping before
    // the byte that ends it. Saturates at UINT32_MAX, so that a huge number
    // can never turn into a small one.
    uint32_t decimal();
};

// A whole file held in memory.
struct FileBytes {
    uint8_t *data = nullptr;
    size_t size = 0;
    FileBytes() = default;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes();
    Reader reader() const
    {
        return {data, size};
    }
};

// No reader takes in more: a sample holds at most INT32_MAX values, and a
// picture's raster is far smaller.
constexpr size_t reader_max_file_size = INT32_MAX;

// Reads the regular file at path whole. Anything else is refused before it is
// opened: a device such as /dev/zero never ends, and opening a pipe can wait
// for ever for a writer. False also when the file is too large or unreadable.
// Both loaders record the cause of a refusal as the reason (see reason.h).
bool reader_load_path(const char *path, FileBytes &file);

// Reads up to n bytes from the start of the regular file at path into head, for
// a look at what kind of file it is; the number read, 0 for anything else.
size_t reader_load_head(const char *path, uint8_t *head, size_t n);

// Reads a stream the caller opened, up to its end; false when it holds more
// than reader_max_file_size bytes or fails. The stream stays open.
bool reader_load_stream(FILE *stream, FileBytes &file);

#endif
