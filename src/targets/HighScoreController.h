#pragma once
#include "platform/core/Component.h"

class Text;

/// The best score of each mode, kept in the progress store and shown beside the current score. The
/// best of the chosen mode follows the score upwards; each new best is stored, flushed and sent to
/// the mode's leaderboard in the frame it is passed.
class HighScoreController : public Component {
public:
    static Instance<HighScoreController> instance;

    int highScore = 0;        ///< mode 1
    int normalHighScore = 0;  ///< mode 2
    int hardHighScore = 0;    ///< mode 3
    int bucketHighScore = 0;  ///< mode 4
    Ref<Text> text;           ///< shows the best of the current mode

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    /// The best of mode 1..4, or nullptr for another number.
    int* bestOf(int mode);

private:
    bool m_toldNoLabel = false;
};
