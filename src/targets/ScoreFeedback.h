#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;

/// What the HUD tells the player besides the numbers: a short "+1" pop each time the score
/// rises, and after a miss a brief panel that says so with the run's score and the best, so that no
/// run ends in silence. Each object plays its own animator when shown and is hidden again here.
class ScoreFeedback : public Component {
public:
    // Designer values.
    ObjectRef popup;           ///< the pop; its animator's entry state plays at each rise
    Ref<Text> popupText;       ///< "+1" (or "+2" when two targets fell in one frame)
    float popupSeconds = 0.8f;
    ObjectRef missPanel;       ///< says the run is over
    Ref<Text> missText;        ///< the run's score and the best
    float missSeconds = 2.2f;

    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// The panel's line for a run that ended at `score` with `best` (a negative best: none known).
    static std::string missLine(int score, int best);

private:
    void show(const ObjectRef& what, float& timer, float seconds);
    static void countDown(const ObjectRef& what, float& timer, float dt);
    int currentBest() const;

    int m_lastScore = 0;
    int m_lastThrows = 0;
    float m_popupLeft = 0, m_missLeft = 0;
};
