#include "support/TestWorld.h"

#include <fstream>
#include <sstream>

std::string readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MRT_TEST_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
