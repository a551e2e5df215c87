/*
 * Reads fixture files as raw bytes and lists registered field names; a file that cannot be opened
 * gives an empty string, not an error.
 */
#include "support/TestWorld.h"

#include "platform/content/Registry.h"

#include <fstream>
#include <sstream>

std::string readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(MRT_TEST_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> registeredFieldNames(const std::string& type) {
    std::vector<std::string> names;
    if (const ComponentType* t = Registry::find(type))
        for (const FieldInfo& f : t->fields) names.push_back(f.name);
    return names;
}
