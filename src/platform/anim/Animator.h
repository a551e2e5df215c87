#pragma once
// Animators: named boolean parameters choose states; states play clips.

#include <map>
#include <string>

#include "platform/core/Component.h"

class Animator : public Component {
public:
    void setBool(const std::string& name, bool value) { m_bools[name] = value; }
    bool getBool(const std::string& name) const {
        auto it = m_bools.find(name);
        return it != m_bools.end() && it->second;
    }

private:
    std::map<std::string, bool> m_bools;
};
