#pragma once
#include <string>

#include "platform/core/Component.h"

/// Writes a toy's count to the progress store; the caller flushes.
class ToyScoreController : public Component {
public:
    static Instance<ToyScoreController> instance;

    void onCreate() override;  // registers instance
    void SaveToyScore(const std::string& name, int score);
};
