#pragma once
#include "platform/core/Component.h"

class Text;

/// The current score and its label. The score is one value for the whole program, so it outlives
/// the play scene; each new play scene starts it again at 0.
class ScoreManager : public Component {
public:
    static Instance<ScoreManager> instance;

    Ref<Text> text;              ///< the label that shows the score
    static int myscore;          ///< points since the last miss, kept within 0..999
    int oldScore = 0;            ///< throws since the last miss; the ring adds one per throw
    bool successfulLanding = false;
    int comboCount = 0;

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// Receives the new combo count of the trigger that scored; combos change nothing in play.
    void ComboMaker(int count);

private:
    bool m_toldNoLabel = false;
};
