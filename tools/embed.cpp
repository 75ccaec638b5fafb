// Turns files into C++ byte arrays for the library, so that the build needs no
// extra package: kelp_embed OUTPUT.cpp NAME FILE [NAME FILE ...] defines, for
// each pair, "const uint8_t NAME[]" and "const size_t NAME_size".
#include <cstdio>
#include <string>
#include <vector>

namespace
{

bool read_file(const char *path, std::vector<unsigned char> &bytes)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME FILE [NAME FILE ...]\n", argv[0]);
        return 2;
    }
    std::string text = "// Made by kelp_embed from the committed files; edit those, not this.\n"
                       "#include \"assets.h\"\n";
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        std::vector<unsigned char> bytes;
        if (!read_file(argv[i + 1], bytes) || bytes.empty()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i + 1]);
            return 1;
        }
        text += "\nconst uint8_t " + name + "[" + std::to_string(bytes.size()) + "] = {";
        for (size_t k = 0; k < bytes.size(); ++k) {
            text += k % 24 == 0 ? "\n" : "";
            text += std::to_string(bytes[k]) + ",";
        }
        text += "\n};\nconst size_t " + name + "_size = sizeof " + name + ";\n";
    }
    FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
