// Every input a fuzzer ever found is replayed through the same target code in an ordinary build,
// so a fault once found stays mended. Inputs that still hit a fault being mended elsewhere are
// listed in regressions/known-faults.txt ("TARGET/FILE<tab>what goes wrong") and skipped until then.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/Targets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRegressions = fs::path(MRT_TEST_DIR) / "fuzz" / "regressions";

std::vector<std::string> findings() {
    std::vector<std::string> found;
    for (const char* target : {"scene", "settings", "console"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kRegressions / target, ec))
            if (entry.is_regular_file()) found.push_back(std::string(target) + "/" + entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::map<std::string, std::string> knownFaults() {
    std::map<std::string, std::string> known;
    std::ifstream in(kRegressions / "known-faults.txt");
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos) known[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return known;
}

std::string testName(const std::string& finding) {
    std::string name;
    for (char c : finding) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class FuzzFinding : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzFinding, RunsToAnEndWithoutAFault) {
    const std::string& finding = GetParam();
    if (auto known = knownFaults(); known.contains(finding)) GTEST_SKIP() << "known fault: " << known[finding];
    std::ifstream in(kRegressions / finding, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto target = FuzzTargets::byName(finding.substr(0, finding.find('/')));
    ASSERT_NE(target, nullptr);
    // The fault, if any, shows as a crash or a sanitizer report of this process.
    target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzFinding, ::testing::ValuesIn(findings()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return testName(p.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzFinding);

}  // namespace
