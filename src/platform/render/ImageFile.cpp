#include "platform/render/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace {
bool checkImage(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::line("render: screenshot " + path + ": no image to write");
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return true;
}

bool written(const std::string& path, int ok) {
    if (!ok) Log::line("render: screenshot " + path + ": cannot write the file");
    return ok != 0;
}
}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (!checkImage(path, rgba, width, height)) return false;
    // Screenshots are for tests, tools and bug reports: a quick, lighter compression beats a small
    // file. The library's least effort is its level 5; one filter for every row (the previous row's
    // difference, as good as trying all five on our frames) saves a third of the time.
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 2;
    return written(path, stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
}

bool writeImage(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".bmp") return writePng(path, rgba, width, height);
    if (!checkImage(path, rgba, width, height)) return false;
    return written(path, stbi_write_bmp(path.c_str(), width, height, 4, rgba.data()));
}
