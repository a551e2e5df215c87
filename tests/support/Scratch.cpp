/*
 * Gives tests scratch folders that remove themselves, and runs shell commands while collecting
 * their output.
 */
#include "support/Scratch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable string. On
    // failure m_path stays empty and the destructor has nothing to remove.
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "mkdtemp " << pattern << " failed";
        return;
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    // A folder gets its owner rights back before the iterator steps into it; remove_all could not
    // empty a read-only one.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

CommandRun runCommand(const std::string& command) {
    CommandRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    // The output is read to its end first, so the command cannot block on a full pipe while being
    // waited for.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
