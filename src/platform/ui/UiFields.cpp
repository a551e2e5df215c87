#include "platform/ui/detail/UiFields.h"

#include <algorithm>
#include <vector>

namespace {
struct BadChoice {
    Ref<Component> component;
    std::string place, message;
};
// Few and short-lived: an entry is taken by the load check, or dropped once its component is gone.
std::vector<BadChoice> g_bad;
}  // namespace

namespace UiFields {
void noteBadChoice(const Component* c, const std::string& field, const std::string& message) {
    std::erase_if(g_bad, [](const BadChoice& b) { return !b.component; });
    for (const BadChoice& b : g_bad)
        if (b.component.get() == c) return;  // the first fault is the one reported
    g_bad.push_back({Ref<Component>(c), "." + field, message});
}

bool takeBadChoice(const Component& c, std::string& place, std::string& err) {
    auto it = std::find_if(g_bad.begin(), g_bad.end(), [&c](const BadChoice& b) { return b.component.get() == &c; });
    if (it == g_bad.end()) return true;
    place = it->place;
    err = it->message;
    g_bad.erase(it);
    return false;
}
}  // namespace UiFields
