// Running sox, ffmpeg and the sound tool from a test: scratch names, commands,
// and the values sox decodes from a file.
#ifndef KELP_TESTS_SOX_FIXTURE_H
#define KELP_TESTS_SOX_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Values = std::vector<int32_t>;

// Tests run in parallel in one directory, so every file name carries the test's name.
inline std::string scratch(const std::string &suffix)
{
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
}

inline std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command and gives its standard output without the last line end;
// standard error goes to errors when given.
inline std::string run(const std::string &command, int &status, const std::string &errors = "")
{
    std::string full = command + (errors.empty() ? "" : " 2>" + errors);
    std::string out;
    FILE *pipe = popen(full.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    status = pclose(pipe);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

inline bool tools_installed(const char *tools)
{
    int status;
    run(std::string("command -v ") + tools + " >/dev/null", status);
    return status == 0;
}

// Little-endian values of a width as WAV stores them: 8-bit unsigned bytes,
// wider ones signed.
inline Values decode_le(const std::string &bytes, int bits)
{
    const size_t width = static_cast<size_t>(bits / 8);
    Values values;
    for (size_t i = 0; i + width <= bytes.size(); i += width) {
        uint32_t v = 0;
        for (size_t k = 0; k < width; ++k)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + k])) << (8 * k);
        if (bits == 8)
            values.push_back(static_cast<int32_t>(v));
        else
            values.push_back(static_cast<int32_t>(v << (32 - bits)) >> (32 - bits));
    }
    return values;
}

// What sox makes of a file (its type given by input_options, or by its name),
// written by sox as raw data with the options given and read back at that width.
inline Values sox_values(const std::string &input_options, const std::string &path,
                         const std::string &output_options, int bits)
{
    const std::string raw = path + ".sox.raw";
    int status;
    run("sox -D " + input_options + " " + path + " -t raw " + output_options + " " + raw, status,
        "/dev/null");
    EXPECT_EQ(status, 0) << "sox could not read " << path;
    return decode_le(read_bytes(raw), bits);
}

#endif
