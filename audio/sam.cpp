#include "sam.h"

#include "reader.h"
#include "reason.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace
{

[[maybe_unused]] const char *const sam_identity[] = {"CODE    ", "C++20   ", "OsvaldVT", "20101024",
                                                     "SAM     "};

// The name a reason gives the record's file.
const char *file_name(const SampleFile *f)
{
    return f->path ? f->path : "the stream";
}

// op: the operation, for a reason.
bool open_stream(SampleFile *f, const char *mode, const char *op)
{
    if (f->stream)
        return true;
    if (!f->path) {
        reason_set("%s: no file name", op);
        return false;
    }
    f->stream = std::fopen(f->path, mode);
    if (!f->stream)
        reason_set("%s: %s: %s", op, f->path, std::strerror(errno));
    return f->stream != nullptr;
}

void close_stream(SampleFile *f)
{
    if (f->stream)
        std::fclose(f->stream);
    f->stream = nullptr;
}

// Takes the whole file into memory, from the stream supplied or else from the
// file at path, and closes the stream. A parser can then look ahead and try
// another layout without touching the stream.
bool take_file(SampleFile *f, FileBytes &file, const char *op)
{
    bool ok = f->stream ? reader_load_stream(f->stream, file) : reader_load_path(f->path, file);
    if (!ok)
        reason_prefix("%s: %s", op, file_name(f));
    close_stream(f);
    return ok;
}

// A write counts only if every byte reached the file.
int32_t finish_write(SampleFile *f, const char *op)
{
    bool ok = !std::ferror(f->stream);
    if (std::fclose(f->stream) != 0)
        ok = false;
    f->stream = nullptr;
    if (!ok)
        reason_set("%s: %s: the write failed", op, file_name(f));
    return ok ? 1 : 0;
}

bool has_values(const Sample *s)
{
    return s && s->values && s->length >= 0;
}

// An empty sample with room for exactly n values, or null.
Sample *sample_with_room(size_t n)
{
    if (n > INT32_MAX)
        return nullptr;
    Sample *s = sample_create();
    if (s && n > 0)
        sample_reserve(s, static_cast<int32_t>(n));
    if (!s || !s->values || static_cast<size_t>(s->capacity) < n) {
        sample_destroy(&s);
        return nullptr;
    }
    return s;
}

// The record owns its sample, so a new one replaces and releases the old.
void install(SampleFile *f, Sample *s)
{
    sample_destroy(&f->sample);
    f->sample = s;
}

bool same_letter(int a, int b)
{
    if (a == b)
        return true;
    int lower = a | 0x20;
    return lower >= 'a' && lower <= 'z' && (a ^ 0x20) == b;
}

bool letters_match(const uint8_t *bytes, const char *letters, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!same_letter(bytes[i], static_cast<uint8_t>(letters[i])))
            return false;
    return true;
}

bool is_one_of(int c, const char *letters)
{
    return c > 0 && std::strchr(letters, c) != nullptr;
}

uint32_t read_le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = (v << 8) | p[k];
    return v;
}

uint32_t read_be(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int k = 0; k < n; ++k)
        v = (v << 8) | p[k];
    return v;
}

// Skips to the next run of digits and reads it. negative tells whether a minus
// sign stood right before the run. The byte after the run is consumed with it.
// False when the data ends first.
bool next_decimal(Reader &in, uint32_t &magnitude, bool &negative)
{
    const uint8_t *start = in.at;
    if (!in.skip_to_digit())
        return false;
    negative = in.at > start && in.at[-1] == '-';
    magnitude = in.decimal();
    in.next();
    return true;
}

// Skips comment lines: "#" up to and with the next line end, as the header
// scan skips them.
void skip_comment_lines(Reader &in)
{
    while (in.peek() == '#') {
        int c;
        do
            c = in.next();
        while (c >= 0 && c != '\n');
    }
}

// Consumes a header line of a writer's layout and the comment lines before it.
bool take_line(Reader &in, const char *text)
{
    skip_comment_lines(in);
    return in.take(text) && in.take("\n");
}

// Consumes a header line holding only a decimal number, and the comment lines
// before it.
bool take_number_line(Reader &in, uint32_t &value)
{
    skip_comment_lines(in);
    if (!reader_is_digit(in.peek()))
        return false;
    value = in.decimal();
    return in.take("\n");
}

// The header sam_write produces, with any comment lines a SAM header may hold,
// then its body: 16-bit values least significant byte first, or one signed
// decimal per line.
Sample *read_full_form(Reader in, SampleFile *f)
{
    uint8_t encoding;
    if (!take_line(in, "SAM"))
        return nullptr;
    if (take_line(in, "binary"))
        encoding = 'b';
    else if (take_line(in, "ASCII"))
        encoding = 'A';
    else
        return nullptr;
    uint32_t count;
    for (const char *line : {"signed", "bits 16", "little endian", "chanels 1"})
        if (!take_line(in, line))
            return nullptr;
    if (!take_number_line(in, count))
        return nullptr;

    Sample *s;
    if (encoding == 'b') {
        size_t n = count < in.left / 2 ? count : in.left / 2;
        s = sample_with_room(n);
        if (!s)
            return nullptr;
        for (size_t i = 0; i < n; ++i)
            s->values[i] = sam_sign_extend(static_cast<int32_t>(read_le(in.at + 2 * i, 2)), 16);
        sample_set_length(s, static_cast<int32_t>(n));
    } else {
        // Each value takes at least a digit and a line end.
        size_t most = (in.left + 1) / 2;
        size_t n = count < most ? count : most;
        s = sample_with_room(n);
        if (!s)
            return nullptr;
        int32_t got = 0;
        uint32_t magnitude;
        bool negative;
        while (static_cast<size_t>(got) < n && next_decimal(in, magnitude, negative))
            s->values[got++] = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
        sample_set_length(s, got);
    }
    f->encoding = encoding;
    f->signedness = 's';
    f->bits = 16;
    f->channels = 1;
    f->byte_order = 'l';
    return s;
}

// The header sam_write_short produces, with any comment lines: count and width
// lines, then values of that width, most significant byte first. A longer file
// is not one of these: it is left to the general header scan, whose own files
// always carry more bytes.
Sample *read_short_form(Reader in, SampleFile *f)
{
    uint32_t count;
    uint32_t width;
    if (!take_line(in, "SAM") || !take_line(in, "binary") || !take_number_line(in, count) ||
        !take_number_line(in, width))
        return nullptr;
    if (width != 8 && width != 16 && width != 24 && width != 32)
        return nullptr;
    size_t bytes = width / 8;
    if (in.left > count * bytes)
        return nullptr;
    size_t n = in.left / bytes;
    Sample *s = sample_with_room(n);
    if (!s)
        return nullptr;
    int bits = static_cast<int>(width);
    for (size_t i = 0; i < n; ++i) {
        auto value = static_cast<int32_t>(read_be(in.at + bytes * i, static_cast<int>(bytes)));
        s->values[i] = sam_sign_extend(value, bits);
    }
    sample_set_length(s, static_cast<int32_t>(n));
    f->encoding = 'b';
    f->signedness = 's';
    f->bits = bits;
    f->channels = 1;
    f->byte_order = 'm';
    return s;
}

struct ScannedHeader {
    bool tag = false;
    uint8_t encoding = 0;
    uint8_t signedness = 0;
    uint32_t numbers[3] = {0, 0, 0}; // bits, value count, channels
    int found_numbers = 0;
};

// Collects the tag, the two letters and three numbers, in any order.
bool scan_header(Reader &in, ScannedHeader &h)
{
    int items = 0;
    while (items < 6) {
        if (reader_is_digit(in.peek())) {
            uint32_t value = in.decimal();
            in.next(); // the byte that ends the number goes with it
            if (h.found_numbers < 3) {
                h.numbers[h.found_numbers++] = value;
                ++items;
            }
            continue;
        }
        int c = in.next();
        if (c < 0)
            return false;
        if (c < 33 || c > 176)
            continue;
        if (c == '#') {
            while (c >= 0 && c != '\n')
                c = in.next();
        } else if ((c == 's' || c == 'S') && !h.tag) {
            if (same_letter(in.next(), 'a') && same_letter(in.next(), 'm')) {
                h.tag = true;
                ++items;
            }
        } else if (is_one_of(c, "abAB") && !h.encoding) {
            h.encoding = static_cast<uint8_t>(c);
            ++items;
        } else if (is_one_of(c, "suSU") && !h.signedness) {
            h.signedness = static_cast<uint8_t>(c);
            ++items;
        }
    }
    return true;
}

// Any header carrying the tag, the two letters and bits, value count and channels
// in that order; the body holds unsigned values, most significant byte first.
Sample *read_scanned_form(Reader in, SampleFile *f)
{
    ScannedHeader h;
    if (!scan_header(in, h))
        return nullptr;
    auto bits = static_cast<int32_t>(h.numbers[0]);
    uint32_t count = h.numbers[1];
    Sample *s;
    if (h.encoding == 'a' || h.encoding == 'A') {
        size_t most = (in.left + 1) / 2; // a digit and a separator each
        s = sample_with_room(count < most ? count : most);
        if (!s)
            return nullptr;
        int32_t got = 0;
        uint32_t value;
        bool negative;
        while (static_cast<uint32_t>(got) < count && next_decimal(in, value, negative))
            s->values[got++] = static_cast<int32_t>(value);
        sample_set_length(s, got);
    } else {
        // Values wider than 32 bits do not fit a sample: such a body is refused.
        if (bits > 32)
            return nullptr;
        int bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : 4;
        size_t n = count < in.left / bytes ? count : in.left / bytes;
        s = sample_with_room(n);
        if (!s)
            return nullptr;
        for (size_t i = 0; i < n; ++i)
            s->values[i] = static_cast<int32_t>(read_be(in.at + bytes * i, bytes));
        sample_set_length(s, static_cast<int32_t>(n));
    }
    f->encoding = h.encoding;
    f->signedness = h.signedness;
    f->bits = bits;
    f->channels = static_cast<int32_t>(h.numbers[2]);
    f->byte_order = 'm';
    return s;
}

// Collects bytes and hands them to the stream in blocks.
class ByteWriter
{
  public:
    explicit ByteWriter(FILE *stream) : stream_(stream) {}
    void put(uint8_t byte)
    {
        if (used_ == sizeof buffer_)
            flush();
        buffer_[used_++] = byte;
    }
    void put_le(uint32_t value, int n)
    {
        for (int k = 0; k < n; ++k)
            put(static_cast<uint8_t>(value >> (8 * k)));
    }
    void put_be(uint32_t value, int n)
    {
        for (int k = n - 1; k >= 0; --k)
            put(static_cast<uint8_t>(value >> (8 * k)));
    }
    void put_text(const char *text)
    {
        while (*text)
            put(static_cast<uint8_t>(*text++));
    }
    void flush()
    {
        std::fwrite(buffer_, 1, used_, stream_);
        used_ = 0;
    }

  private:
    FILE *stream_;
    uint8_t buffer_[4096];
    size_t used_ = 0;
};

// A writer without values (or without a record) refuses; a stream opened for it is
// closed, empty.
bool writable(SampleFile *f, const char *op)
{
    if (!f) {
        reason_set("%s: no record", op);
        return false;
    }
    if (has_values(f->sample))
        return true;
    reason_set("%s: no values to write", op);
    close_stream(f);
    return false;
}

constexpr int32_t wav_rate = 44100;
constexpr size_t wav_header_size = 44;
// No file of any writer comes near this; a walk that reaches it ends.
constexpr int wav_max_chunks = 64;
constexpr int32_t wav_extensible = 0xFFFE;
// WAVE_FORMAT_EXTENSIBLE's sub-format GUIDs end in these 14 bytes for every
// standard code, which takes the first two.
constexpr uint8_t wav_guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool wav_width_decoded(int32_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// WAV values: 8-bit data as the bytes are (0..255), wider data signed, least
// significant byte first.
Sample *decode_wav_values(const uint8_t *data, size_t n, int32_t bits)
{
    Sample *s = sample_with_room(n);
    if (!s)
        return nullptr;
    const int bytes = bits / 8;
    if (bytes == 1) {
        for (size_t i = 0; i < n; ++i)
            s->values[i] = data[i];
    } else {
        for (size_t i = 0; i < n; ++i)
            s->values[i] =
                sam_sign_extend(static_cast<int32_t>(read_le(data + bytes * i, bytes)), bits);
    }
    sample_set_length(s, static_cast<int32_t>(n));
    return s;
}

void install_wav(SampleFile *f, Sample *s, const WavFormat &format)
{
    install(f, s);
    f->channels = format.channels;
    f->bits = format.bits;
    f->rate = format.rate;
    f->channel_mask = format.channel_mask;
    f->signedness = format.bits == 8 ? 'u' : 's';
    f->byte_order = 'l';
}

bool skip(Reader &in, size_t n)
{
    if (in.left < n)
        return false;
    in.at += n;
    in.left -= n;
    return true;
}

// The format chunk: the 16 bytes every writer puts there, and for
// WAVE_FORMAT_EXTENSIBLE the code of its sub-format, whose GUID ends in the
// same 14 bytes for every standard code.
bool read_format_chunk(const uint8_t *chunk, size_t size, WavFormat &format)
{
    if (size < 16)
        return false;
    format.code = static_cast<int32_t>(read_le(chunk, 2));
    format.channels = static_cast<int32_t>(read_le(chunk + 2, 2));
    const uint32_t rate = read_le(chunk + 4, 4);
    format.rate = rate > INT32_MAX ? 0 : static_cast<int32_t>(rate); // 0: not a rate
    format.bits = static_cast<int32_t>(read_le(chunk + 14, 2));
    if (format.code == wav_extensible && size >= 40 &&
        std::memcmp(chunk + 26, wav_guid_tail, sizeof wav_guid_tail) == 0) {
        format.code = static_cast<int32_t>(read_le(chunk + 24, 2));
        format.channel_mask = read_le(chunk + 20, 4);
    }
    return true;
}

// Letters in any case, as in every tag this module compares.
int32_t is_riff_wave(const uint8_t *head, size_t size)
{
    return size >= 12 && letters_match(head, "RIFF", 4) && letters_match(head + 8, "WAVE", 4);
}

int32_t probe_wav(const uint8_t *head, int32_t size)
{
    return size > 0 && is_riff_wave(head, static_cast<size_t>(size));
}

// Walks the chunks up to "data", reading the first format chunk on the way.
// data receives the data chunk's bytes, cut at the end of the file.
bool walk_wav_chunks(Reader in, WavFormat &format, Reader &data)
{
    if (!is_riff_wave(in.at, in.left)) {
        reason_set("not a RIFF/WAVE file");
        return false;
    }
    skip(in, 12); // the RIFF size is ignored: streaming writers cannot fill it in
    bool have_format = false;
    for (int chunk = 0; chunk < wav_max_chunks && in.left >= 8; ++chunk) {
        const uint8_t *id = in.at;
        const size_t size = read_le(in.at + 4, 4);
        skip(in, 8);
        if (letters_match(id, "data", 4)) {
            // Streaming writers leave the size at 0xFFFFFFFF or some other
            // number past the end: the data then runs to the end of the file.
            data = {in.at, size < in.left ? size : in.left};
            format.data_size = static_cast<uint32_t>(size);
            format.data_found = static_cast<uint32_t>(data.left);
            if (!have_format)
                reason_set("no format chunk before the data");
            return have_format;
        }
        if (size > in.left) {
            reason_set("a chunk of %zu bytes runs past the end", size);
            return false;
        }
        // The fourth letter of "fmt " is not compared, as no writer varies it.
        if (letters_match(id, "fmt", 3) && !have_format) {
            if (!read_format_chunk(in.at, size, format)) {
                reason_set("a format chunk of %zu bytes is too short", size);
                return false;
            }
            have_format = true;
        }
        // A chunk of odd size is followed by a pad byte, which the last one may lack.
        skip(in, size);
        if (size & 1)
            skip(in, 1);
    }
    reason_set("no data chunk");
    return false;
}

// The width a WAV file gives the values: the one they were read with while
// they fit it, else the narrowest that holds them. 8-bit data holds unsigned
// values (0..255, as the readers return them); it is chosen for a record of
// 8 bits that are not signed, or of no width, whose values fit it.
int wav_width(const SampleFile *f)
{
    const int32_t min = sample_min(f->sample);
    const int32_t max = sample_max(f->sample);
    const bool signed_width = f->bits == 16 || f->bits == 24 || f->bits == 32;
    const bool unsigned_8 = f->bits == 8 && f->signedness != 's' && f->signedness != 'S';
    if (min >= 0 && max <= 255 && (unsigned_8 || (!signed_width && f->bits != 8)))
        return 8;
    int width = signed_width ? f->bits : 16;
    while (width < 32 && (min < -(1 << (width - 1)) || max > (1 << (width - 1)) - 1))
        width += 8;
    return width;
}

} // namespace

// clang-format off
const SamKind sam_kinds[] = {
    // name             endings          probe      read          write            full width
    {"WAV",            {"wav"},          probe_wav, sam_read_wav, sam_write_wav,   1},
    {"SAM",            {"sam"},          nullptr,   sam_read,     sam_write,       0},
    // sam_read takes the short form too.
    {"short SAM",      {"raw"},          nullptr,   nullptr,      sam_write_short, 0},
    // Read last: it takes any bytes, with the width and order the caller gives.
    {"headerless PCM", {},               nullptr,   sam_read_raw, nullptr,         1},
};
// clang-format on
const int32_t sam_kind_count = std::size(sam_kinds);

const SamKind *sam_kind_named(const char *name)
{
    // A record with a stream and no name has no ending to choose by.
    if (!name)
        return nullptr;
    for (const SamKind &kind : sam_kinds)
        for (const char *ending : kind.endings)
            if (ending && sam_ends_with(name, ending))
                return &kind;
    return nullptr;
}

const SamKind *sam_kind_marked(const char *path)
{
    uint8_t head[sam_probe_size] = {};
    const size_t got = reader_load_head(path, head, sizeof head);
    for (const SamKind &kind : sam_kinds)
        if (kind.probe && kind.probe(head, static_cast<int32_t>(got)))
            return &kind;
    return nullptr;
}

const SamKind *sam_load_kind(SampleFile *f)
{
    if (!f) {
        reason_set("sam_load: no record");
        return nullptr;
    }
    // The mark in the first bytes goes before the name: the SAM header scan
    // takes any bytes that hold its six items, as a WAV file's data may. A
    // supplied stream is left whole for the first reader.
    const SamKind *marked = f->stream ? nullptr : sam_kind_marked(f->path);
    const SamKind *order[2 + std::size(sam_kinds)] = {marked, sam_kind_named(f->path)};
    for (size_t i = 0; i < std::size(sam_kinds); ++i)
        order[2 + i] = &sam_kinds[i];
    // The first reader's refusal, of the kind most likely meant, says the most.
    char first[REASON_MAX_LENGTH] = "";
    for (size_t i = 0; i < std::size(order); ++i) {
        const SamKind *kind = order[i];
        const bool earlier = std::find(order, order + i, kind) != order + i;
        if (!kind || !kind->read || earlier)
            continue;
        if (kind->read(f))
            return kind;
        if (!first[0])
            std::snprintf(first, sizeof first, "%s", reason_get());
    }
    reason_set("sam_load: no kind reads %s; %s", file_name(f), first);
    return nullptr;
}

void sam_init(void) {}

SampleFile *sam_create(void)
{
    auto *f = static_cast<SampleFile *>(std::calloc(1, sizeof(SampleFile)));
    if (!f)
        reason_set("sam_create: out of memory");
    return f;
}

void sam_destroy(SampleFile **f)
{
    if (!f || !*f) {
        reason_set("sam_destroy: no record");
        return;
    }
    close_stream(*f);
    std::free((*f)->path);
    sample_destroy(&(*f)->sample);
    std::free(*f);
    *f = nullptr;
}

int32_t sam_save(SampleFile *f)
{
    if (!f) {
        reason_set("sam_save: no record");
        return 0;
    }
    if (!open_stream(f, "wb", "sam_save"))
        return 0;
    const SamKind *kind = sam_kind_named(f->path);
    return kind && kind->write ? kind->write(f) : sam_write(f);
}

int32_t sam_load(SampleFile *f)
{
    return sam_load_kind(f) ? 1 : 0;
}

int32_t sam_write(SampleFile *f)
{
    if (!writable(f, "sam_write") || !open_stream(f, "wb", "sam_write"))
        return 0;
    const Sample *s = f->sample;
    bool binary = f->encoding == 'b' || f->encoding == 'B';
    bool decimal = f->encoding == 'a' || f->encoding == 'A';
    ByteWriter out(f->stream);
    out.put_text("SAM\n");
    if (binary)
        out.put_text("binary\n");
    else if (decimal)
        out.put_text("ASCII\n");
    out.put_text("signed\nbits 16\nlittle endian\nchanels 1\n");
    char line[16];
    std::snprintf(line, sizeof line, "%li\n", static_cast<long>(s->length));
    out.put_text(line);
    if (binary) {
        for (int32_t i = 0; i < s->length; ++i)
            out.put_le(static_cast<uint32_t>(s->values[i]), 2);
    } else if (decimal) {
        for (int32_t i = 0; i < s->length; ++i) {
            std::snprintf(line, sizeof line, "%d\n", s->values[i]);
            out.put_text(line);
        }
    }
    out.flush();
    // An unknown encoding leaves the header unfinished and the stream open.
    if (!binary && !decimal) {
        reason_set("sam_write: encoding %d is not b or a", f->encoding);
        return 0;
    }
    return finish_write(f, "sam_write");
}

int32_t sam_write_short(SampleFile *f)
{
    if (!writable(f, "sam_write_short") || !open_stream(f, "wb", "sam_write_short"))
        return 0;
    const Sample *s = f->sample;
    int32_t min = sample_min(s);
    int32_t max = sample_max(s);
    int width = min >= -128 && max <= 127           ? 8
                : min >= -32768 && max <= 32767     ? 16
                : min >= -8388608 && max <= 8388607 ? 24
                                                    : 32;
    ByteWriter out(f->stream);
    char line[32];
    std::snprintf(line, sizeof line, "SAM\nbinary\n%li\n%d\n", static_cast<long>(s->length), width);
    out.put_text(line);
    for (int32_t i = 0; i < s->length; ++i)
        out.put_be(static_cast<uint32_t>(s->values[i]), width / 8);
    out.flush();
    return finish_write(f, "sam_write_short");
}

int32_t sam_write_wav(SampleFile *f)
{
    return sam_write_wav_rate(f, f && f->rate > 0 ? f->rate : wav_rate);
}

int32_t sam_write_wav_rate(SampleFile *f, int32_t rate)
{
    if (!writable(f, "sam_write_wav"))
        return 0;
    const Sample *s = f->sample;
    const int32_t channels = f->channels > 0 ? f->channels : 1;
    const int width = wav_width(f);
    const auto bytes = static_cast<uint64_t>(width / 8);
    const uint64_t data_size = static_cast<uint64_t>(s->length) * bytes;
    const uint64_t block_align = channels * bytes;
    // WAVE_FORMAT_EXTENSIBLE where plain PCM leaves the layout or the width
    // open to guessing, with 24 more bytes of format chunk.
    const bool extensible = channels > 2 || width > 16;
    const uint64_t header_size = wav_header_size + (extensible ? 24 : 0);
    // The header's fields hold what the record holds, or it is not written:
    // the values fill whole frames and every size fits its field (the reader
    // takes the sizes as signed 32-bit numbers).
    if (rate < 1 || channels > UINT16_MAX || s->length % channels != 0 ||
        data_size > INT32_MAX - (header_size - 8) || rate * block_align > UINT32_MAX) {
        if (rate < 1 || channels > UINT16_MAX)
            reason_set("sam_write_wav: rate %d or %d channels out of range", rate, channels);
        else if (s->length % channels != 0)
            reason_set("sam_write_wav: %d values do not fill frames of %d channels", s->length,
                       channels);
        else
            reason_set("sam_write_wav: the sizes do not fit a WAV header");
        close_stream(f);
        return 0;
    }
    if (!open_stream(f, "wb", "sam_write_wav"))
        return 0;
    ByteWriter out(f->stream);
    out.put_text("RIFF");
    out.put_le(static_cast<uint32_t>(data_size + header_size - 8), 4);
    out.put_text("WAVEfmt ");
    out.put_le(extensible ? 40 : 16, 4);                      // format chunk size
    out.put_le(extensible ? wav_extensible : 1, 2);           // integer PCM, or see below
    out.put_le(static_cast<uint32_t>(channels), 2);           // values per frame
    out.put_le(static_cast<uint32_t>(rate), 4);               // frames per second
    out.put_le(static_cast<uint32_t>(rate * block_align), 4); // bytes per second
    out.put_le(static_cast<uint32_t>(block_align), 2);        // bytes per frame
    out.put_le(static_cast<uint32_t>(width), 2);              // bits per value
    if (extensible) {
        const uint32_t usual_mask = channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0;
        out.put_le(22, 2);                           // bytes that follow
        out.put_le(static_cast<uint32_t>(width), 2); // bits that hold the value
        out.put_le(f->channel_mask ? f->channel_mask : usual_mask, 4);
        out.put_le(1, 2); // sub-format: integer PCM
        for (uint8_t byte : wav_guid_tail)
            out.put(byte);
    }
    out.put_text("data");
    out.put_le(static_cast<uint32_t>(data_size), 4);
    for (int32_t i = 0; i < s->length; ++i)
        out.put_le(static_cast<uint32_t>(s->values[i]), width / 8);
    out.flush();
    return finish_write(f, "sam_write_wav");
}

int32_t sam_read(SampleFile *f)
{
    if (!f) {
        reason_set("sam_read: no record");
        return 0;
    }
    FileBytes file;
    if (!take_file(f, file, "sam_read"))
        return 0;
    const Reader in = file.reader();
    // The two writers' own layouts first, then any header the general scan accepts.
    Sample *s = read_full_form(in, f);
    if (!s)
        s = read_short_form(in, f);
    if (!s)
        s = read_scanned_form(in, f);
    if (!s) {
        reason_set("sam_read: %s: no SAM header this module reads", file_name(f));
        return 0;
    }
    install(f, s);
    f->rate = 0;
    f->channel_mask = 0;
    return 1;
}

int32_t sam_read_wav(SampleFile *f)
{
    return sam_read_wav_chunks(f, nullptr);
}

int32_t sam_read_wav_chunks(SampleFile *f, WavFormat *format)
{
    WavFormat found{};
    if (format)
        *format = found;
    if (!f) {
        reason_set("sam_read_wav: no record");
        return 0;
    }
    FileBytes file;
    if (!take_file(f, file, "sam_read_wav"))
        return 0;
    Reader data{};
    const bool walked = walk_wav_chunks(file.reader(), found, data);
    if (format)
        *format = found;
    if (!walked) {
        reason_prefix("sam_read_wav: %s", file_name(f));
        return 0;
    }
    if (found.code != 1 || !wav_width_decoded(found.bits) || found.channels < 1 || found.rate < 1) {
        reason_set("sam_read_wav: %s: format %d, %d bits, %d channels at %d Hz is not integer "
                   "PCM of 8, 16, 24 or 32 bits this module decodes",
                   file_name(f), found.code, found.bits, found.channels, found.rate);
        return 0;
    }
    // Whole frames only, so that the channels stay in step.
    const auto frame = static_cast<size_t>(found.channels) * static_cast<size_t>(found.bits / 8);
    Sample *s = decode_wav_values(data.at, data.left / frame * found.channels, found.bits);
    if (!s)
        return 0;
    install_wav(f, s, found);
    return 1;
}

int32_t sam_read_raw(SampleFile *f)
{
    if (!f) {
        reason_set("sam_read_raw: no record");
        return 0;
    }
    int bits = f->bits;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        reason_set("sam_read_raw: bits %d are not 8, 16, 24 or 32", bits);
        close_stream(f);
        return 0;
    }
    FileBytes file;
    if (!take_file(f, file, "sam_read_raw"))
        return 0;
    int bytes = bits / 8;
    size_t n = file.size / static_cast<size_t>(bytes);
    Sample *s = sample_with_room(n);
    if (!s)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = file.data + i * bytes;
        uint32_t value = f->byte_order == 'l'   ? read_le(p, bytes)
                         : f->byte_order == 'm' ? read_be(p, bytes)
                                                : p[0];
        s->values[i] = static_cast<int32_t>(value);
    }
    sample_set_length(s, static_cast<int32_t>(n));
    install(f, s);
    return 1;
}

int32_t sam_length(const char *text)
{
    if (!text) {
        reason_set("sam_length: no text");
        return -1;
    }
    size_t n = std::strlen(text);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int32_t sam_match_at(const char *text, const char *pattern, int32_t offset)
{
    if (!text || !pattern) {
        reason_set("sam_match_at: no %s", !text ? "text" : "pattern");
        return 0;
    }
    if (offset < 0)
        return 0;
    int64_t n = sam_length(pattern);
    if (offset + n > sam_length(text))
        return 0;
    for (int64_t i = 0; i < n; ++i)
        if (!same_letter(static_cast<uint8_t>(text[offset + i]), static_cast<uint8_t>(pattern[i])))
            return 0;
    return 1;
}

int32_t sam_ends_with(const char *text, const char *suffix)
{
    if (!text || !suffix) {
        reason_set("sam_ends_with: no %s", !text ? "text" : "suffix");
        return 0;
    }
    return sam_match_at(text, suffix, sam_length(text) - sam_length(suffix));
}

int32_t sam_sign_extend(int32_t value, int32_t width)
{
    if (width < 1 || width >= 32)
        return value;
    auto bits = static_cast<uint32_t>(value);
    if (bits & (1u << (width - 1)))
        bits |= ~0u << width;
    return static_cast<int32_t>(bits);
}

int32_t sam_bits_needed(int32_t value)
{
    std::printf("BITS: %d\n", value);
    // The magnitude of INT32_MIN wraps to itself and counts no halvings.
    auto magnitude = static_cast<int32_t>(value < 0 ? 0u - static_cast<uint32_t>(value)
                                                    : static_cast<uint32_t>(value));
    int32_t halvings = 0;
    for (; magnitude > 0; magnitude >>= 1)
        ++halvings;
    int32_t result = halvings + 1;
    std::printf("BITS: %d\n", result);
    return result;
}

void sam_assign(int32_t *slot, int32_t value)
{
    if (!slot) {
        reason_set("sam_assign: no slot");
        return;
    }
    if (value)
        *slot = value;
}
