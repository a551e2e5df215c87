#pragma once
// What each fuzz target does with one input. Shared by the fuzzer binaries and by the test that
// replays every input they ever found, so a finding stays fixed in an ordinary build.

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzTargets {
/// The input as a scene file, built and committed into a fresh world.
void scene(const std::uint8_t* data, std::size_t size);
/// The input as the shipped settings file, then as the user's override of the real shipped one.
void settings(const std::uint8_t* data, std::size_t size);
/// The input as a console script, run against a small scene with a camera, a canvas and a button.
void console(const std::uint8_t* data, std::size_t size);
/// The target of a name ("scene", "settings", "console"); nullptr for another.
using Target = void (*)(const std::uint8_t*, std::size_t);
Target byName(const std::string& name);
}  // namespace FuzzTargets
