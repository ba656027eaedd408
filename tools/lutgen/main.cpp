// Writes the rich print mode's 3D colour look-up table: 16,777,216 records of
// four bytes (0, R', G', B'), record R << 16 | G << 8 | B for input colour
// R, G, B, blue fastest. The file is written beside and renamed into place,
// so an interrupted build never leaves a short table behind.
#include "RichTransform.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FILE\n";
        return 2;
    }
    const std::filesystem::path output(argv[1]);
    std::vector<char> records(std::size_t{1} << 26);
    std::size_t offset = 0;
    for (int red = 0; red < 256; ++red) {
        for (int green = 0; green < 256; ++green) {
            for (int blue = 0; blue < 256; ++blue) {
                const auto mapped = peliko::lutgen::richTransform(red, green, blue);
                records[offset + 1] = static_cast<char>(mapped[0]);
                records[offset + 2] = static_cast<char>(mapped[1]);
                records[offset + 3] = static_cast<char>(mapped[2]);
                offset += 4;
            }
        }
    }

    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    std::filesystem::path partial = output;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(records.data(), static_cast<std::streamsize>(records.size()));
        if (!file.flush()) {
            std::cerr << "cannot write " << partial << '\n';
            return 1;
        }
    }
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::cerr << "cannot rename " << partial << " to " << output << ": " << error.message() << '\n';
        return 1;
    }
    return 0;
}
