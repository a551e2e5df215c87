#pragma once
// The values the game leaves to its makers (web base address, ad and game-services ids, social app
// settings). The shipped `assets/settings.json` names every setting and its type and gives its
// value; the user's `settings.json` in the config folder may override single settings.

#include <string>
#include <string_view>

namespace Settings {
/// Forgets everything loaded or set before, reads `<assetsDir>/settings.json`, then
/// `<configDir>/settings.json` when it exists (an empty configDir skips it). A file that is not a
/// JSON object of text or whole-number values, or (for the user's file) names an unknown key or
/// changes a value's type, is refused as a whole with one log line naming file, line and key: a
/// refused user file leaves the shipped values; a refused shipped file leaves none.
/// Returns false when a file was refused or could not be read.
bool load(const std::string& assetsDir, const std::string& configDir);
/// The text setting `key`; "" (logged once) when there is no such text setting.
std::string get(std::string_view key);
/// The whole-number setting `key`; 0 (logged once) when there is no such number setting.
int getInt(std::string_view key);
/// True when `key` is a known setting.
bool has(std::string_view key);
/// Sets a value directly, adding the key if needed; for tests.
void set(std::string_view key, std::string value);
void setInt(std::string_view key, int value);
/// Forgets every setting; for tests.
void clear();
}  // namespace Settings
