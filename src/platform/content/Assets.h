#pragma once
// Where the game's content lives: next to the sources when run from a build folder, under the
// install prefix when installed, or wherever MRT_ASSETS points.

#include <filesystem>
#include <string>

namespace Assets {
/// The assets folder (holding scenes/ and settings.json).
const std::filesystem::path& dir();
/// Overrides the folder (tests, --assets).
void setDir(std::filesystem::path dir);
/// Reads a whole text file; false with `error` set when it cannot be read.
bool readText(const std::filesystem::path& file, std::string& out, std::string& error);
}  // namespace Assets
