#pragma once
// Handler bindings that scene data attaches to buttons, toggles, sliders and animation events:
// a component, one of its registered handlers, and an optional fixed argument.

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

class Component;
struct HandlerInfo;

/// One argument for a handler: nothing, a bool, an int, a float or a string.
struct EventArg {
    std::variant<std::monostate, bool, int, float, std::string> value;
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    std::string asString() const;
    bool empty() const { return value.index() == 0; }
};

struct EventBinding {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
    EventArg arg;              ///< fixed argument from the scene; empty = pass the event's own value
    std::string targetPath;    ///< as written in the scene, for messages and the console
};

/// A list of bindings, called in order.
struct Event {
    std::vector<EventBinding> bindings;
    /// Calls every binding with its fixed argument (or `dynamic` when it has none). A binding whose
    /// target was destroyed is skipped.
    void invoke(const EventArg& dynamic = {}) const;
    bool empty() const { return bindings.empty(); }
};
