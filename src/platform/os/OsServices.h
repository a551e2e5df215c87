#pragma once
// What the game asks of the operating system: open a web address, end the process, identify the
// device. Tests replace the first two with hooks so that no browser opens and the test run goes on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace OsServices {
/// True for an address the game may hand to the browser: http:// or https://, a host, and only
/// printable ASCII without spaces.
bool isOpenableUrl(std::string_view url);
/// Starts `xdg-open` with `url` as its single argument (no shell) and returns without waiting for
/// the browser. Returns false, with a log line, for a refused address or when it cannot be started.
bool openUrl(std::string_view url);
/// Receives accepted addresses in place of `xdg-open`; an empty hook restores `xdg-open`.
void setUrlHook(std::function<void(const std::string& url)> hook);

/// Ends the process at once with exit status 0; nothing is saved here. With a quit hook set, calls
/// the hook instead and returns.
void quitNow();
/// Replaces what quitNow() does; an empty hook restores ending the process.
void setQuitHook(std::function<void()> hook);

/// This game's identifier of the device: 64 hex digits, stable across runs, derived from the
/// machine id without revealing it. Falls back to a random id kept in the data folder.
std::string deviceId();
/// deviceId() from the given machine-id files (first readable one wins) and fallback folder.
std::string deviceIdFrom(const std::vector<std::string>& machineIdFiles, const std::string& dataDir);

/// SHA-256 of `data` as 64 lowercase hex digits.
std::string sha256Hex(std::string_view data);
}  // namespace OsServices
