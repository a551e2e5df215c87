#pragma once
#include "platform/core/Component.h"

/// Holds the confetti flag that the scoring trigger raises and ConfettiPArticle consumes.
class PlayParticles : public Component {
public:
    static Instance<PlayParticles> instance;

    int countPlyParticle = 0;  ///< 1: a confetti burst is due; set, not counted up

    void onCreate() override;  // registers instance
};
