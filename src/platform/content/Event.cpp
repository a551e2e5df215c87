/*
 * Fires event bindings and converts their arguments. invoke() hands each live target the binding's
 * fixed argument or the event's own value, and the as...() readers turn whatever type that holds
 * into the one the handler takes; an empty argument reads as false, 0 or "".
 */
#include "platform/content/Event.h"

#include <cstdlib>

#include "platform/content/Registry.h"

bool EventArg::asBool() const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int>(&value)) return *i != 0;
    if (auto* f = std::get_if<float>(&value)) return *f != 0;
    // Only these two spellings count: "TRUE", "yes" and "2" read as false.
    if (auto* s = std::get_if<std::string>(&value)) return *s == "true" || *s == "1";
    return false;
}

int EventArg::asInt() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    if (auto* i = std::get_if<int>(&value)) return *i;
    // Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
    if (auto* s = std::get_if<std::string>(&value)) return std::atoi(s->c_str());
    return 0;
}

float EventArg::asFloat() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0f : 0.0f;
    if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* s = std::get_if<std::string>(&value)) return std::strtof(s->c_str(), nullptr);
    return 0;
}

std::string EventArg::asString() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

void Event::invoke(const EventArg& dynamic) const {
    // Copy: a handler may load a scene or change the bindings of the element that fired.
    const std::vector<EventBinding> snapshot = bindings;
    for (const EventBinding& b : snapshot) {
        // Looked up on each turn, since an earlier handler may have destroyed this target.
        Component* c = b.target.get();
        if (!c || !b.handler) continue;
        // Empty means no value at all, so a fixed false, 0 or "" still replaces `dynamic`.
        b.handler->call(*c, b.arg.empty() ? dynamic : b.arg);
    }
}
