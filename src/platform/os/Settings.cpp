/*
 * Holds the game's settings in one process-wide map from key to text or int. load fills it from
 * the shipped file, whose keys and types then serve as the schema for the user's file. Both go
 * through readText and parse, and a failed parse fills a Refusal that logRefusal turns into a log
 * line. load parses into local maps and hands the shared one only a fully parsed result, which
 * get, getInt and has then read.
 */
#include "platform/os/Settings.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/content/JsonCheck.h"
#include "platform/core/Log.h"

namespace {
using Value = std::variant<std::string, int>;
using Values = std::map<std::string, Value, std::less<>>;

Values& values() {
    static Values v;
    return v;
}

std::size_t lineAt(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// nlohmann keeps no positions for parsed values, so the key is found again in the text: its
// quoted form followed by a colon.
std::size_t lineOfKey(const std::string& text, const std::string& key) {
    std::string quoted = nlohmann::json(key).dump();
    // A match without a colon after it is a value, not a key: in {"a":"b","b":1} the first "b" is
    // followed by a comma and skipped. A result of 0 means the key was not found, for instance
    // because the file spells it with escapes.
    for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
        std::size_t next = text.find_first_not_of(" \t\r\n", at + quoted.size());
        if (next != std::string::npos && text[next] == ':') return lineAt(text, at);
    }
    return 0;
}

const char* kindOf(const nlohmann::json& v) {
    if (v.is_string()) return "text";
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a fractional number";
    if (v.is_boolean()) return "true/false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

struct Refusal {
    std::size_t line = 0;
    std::string key, problem;
};

// Parses `text` into `out`. With a schema, every key must be in it with the same type.
bool parse(const std::string& text, const Values* schema, Values& out, Refusal& refusal) {
    if (auto trouble = JsonCheck::scan(text)) {
        refusal.line = lineAt(text, trouble->byte);
        refusal.key = trouble->field;
        refusal.problem = trouble->problem;
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann counts bytes from 1 and lineAt from 0; the check keeps a 0 from wrapping round
        // to a huge offset.
        refusal.line = lineAt(text, e.byte == 0 ? 0 : e.byte - 1);
        std::string what = e.what();
        std::size_t colon = what.find(": ", what.find("column"));
        refusal.problem = "not valid JSON (" + (colon == std::string::npos ? what : what.substr(colon + 2)) + ")";
        return false;
    }
    if (!doc.is_object()) {
        refusal.line = 1;
        refusal.problem = std::string("expected an object of settings, got ") + kindOf(doc);
        return false;
    }
    for (const auto& [key, v] : doc.items()) {
        auto fail = [&](std::string problem) {
            refusal.line = lineOfKey(text, key);
            refusal.key = key;
            refusal.problem = std::move(problem);
            return false;
        };
        // The type test must come first, as get<long long> throws on text. The range test refuses
        // a value such as 3000000000, which would not fit the int it is stored in.
        bool isInt = v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
        if (schema) {
            auto known = schema->find(key);
            if (known == schema->end()) return fail("unknown setting");
            bool wantsText = std::holds_alternative<std::string>(known->second);
            if (wantsText && !v.is_string()) return fail(std::string("expected text, got ") + kindOf(v));
            if (!wantsText && !isInt) return fail(std::string("expected a whole number, got ") + kindOf(v));
        } else if (!v.is_string() && !isInt) {
            return fail(std::string("expected text or a whole number, got ") + kindOf(v));
        }
        // Entries already in out that the text does not mention stay, and out may be partly filled
        // when a later key fails, so callers pass a scratch map.
        if (v.is_string()) out[key] = v.get<std::string>();
        else out[key] = static_cast<int>(v.get<long long>());
    }
    return true;
}

enum class Read { Ok, Missing, Failed };

Read readText(const std::string& path, std::string& text) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // Only absence counts as Missing, which load accepts for the user's file; a folder or a path
    // that cannot be examined is Failed.
    if (status.type() == std::filesystem::file_type::not_found) return Read::Missing;
    if (status.type() != std::filesystem::file_type::regular) return Read::Failed;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Read::Failed;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return in.bad() ? Read::Failed : Read::Ok;
}

void logRefusal(const std::string& path, const Refusal& r, const char* fallback) {
    std::string where = path;
    if (r.line > 0) where.append(":").append(std::to_string(r.line));
    std::string key = r.key.empty() ? "" : " \"" + r.key + "\":";
    Log::line("settings: " + where + ":" + key + " " + r.problem + "; the file is ignored and " + fallback);
}
}  // namespace

namespace Settings {
bool load(const std::string& assetsDir, const std::string& configDir) {
    values().clear();
    std::string shippedPath = assetsDir + "/settings.json";
    std::string text;
    if (readText(shippedPath, text) != Read::Ok) {
        Log::line("settings: " + shippedPath + ": cannot be read; no settings are known");
        return false;
    }
    Values shipped;
    Refusal refusal;
    if (!parse(text, nullptr, shipped, refusal)) {
        logRefusal(shippedPath, refusal, "no settings are known");
        return false;
    }
    // Published before the user's file is looked at, so the early returns below leave the shipped
    // values in force.
    values() = shipped;

    if (configDir.empty()) return true;
    std::string userPath = configDir + "/settings.json";
    switch (readText(userPath, text)) {
    case Read::Missing: return true;
    case Read::Failed:
        Log::line("settings: " + userPath + ": cannot be read; the shipped settings stay");
        return false;
    case Read::Ok: break;
    }
    // Starting from a copy keeps the shipped value of each setting the user leaves out: shipped
    // a=1, b=2 with a user file of b=5 gives a=1, b=5.
    Values overrides = shipped;
    if (!parse(text, &shipped, overrides, refusal)) {
        logRefusal(userPath, refusal, "the shipped settings stay");
        return false;
    }
    values() = std::move(overrides);
    return true;
}

std::string get(std::string_view key) {
    auto it = values().find(key);
    if (it != values().end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    // Reached for an unknown key and also for one that holds a number, since get_if gives null for
    // the other type.
    Log::once("settings: there is no text setting \"" + std::string(key) + "\"; using \"\"");
    return {};
}

int getInt(std::string_view key) {
    auto it = values().find(key);
    if (it != values().end())
        if (const int* number = std::get_if<int>(&it->second)) return *number;
    Log::once("settings: there is no whole-number setting \"" + std::string(key) + "\"; using 0");
    return 0;
}

bool has(std::string_view key) { return values().contains(key); }

// No schema is applied here: the new value replaces the old one's type as well, so after set on a
// number key getInt gives 0 for it.
void set(std::string_view key, std::string value) { values().insert_or_assign(std::string(key), std::move(value)); }
void setInt(std::string_view key, int value) { values().insert_or_assign(std::string(key), value); }
void clear() { values().clear(); }
}  // namespace Settings
