// Writes the application icon as PNG files for the desktop: make-icon DIR writes DIR/NxN/apps/movira-ring-toss.png.

#include <filesystem>
#include <iostream>
#include <string>

#include "app/Icon.h"
#include "platform/render/Window.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-icon DIR\n";
        return 2;
    }
    for (int size : {48, 64, 128, 256, 512}) {
        std::filesystem::path dir = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir);
        if (!writePng((dir / "movira-ring-toss.png").string(), Icon::paint(size), size, size)) return 1;
    }
    return 0;
}
