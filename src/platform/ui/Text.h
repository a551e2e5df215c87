#pragma once
// A text label on a canvas.

#include <string>

#include "platform/core/Component.h"

class Text : public Component {
public:
    // Designer values.
    std::string text;
    float fontSize = 48;  ///< in canvas reference pixels
    Color color{1, 1, 1, 1};

    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }
};
