#pragma once
// Screenshots and generated images as files.

#include <cstdint>
#include <string>
#include <vector>

/// Writes RGBA pixels (top row first) as a PNG; logs and returns false when the file cannot be written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
/// As writePng, except that a path ending in ".bmp" gets an uncompressed BMP: for readers that want
/// the frame at once, such as a benchmark timing the first frame, rather than a small file.
bool writeImage(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
