#pragma once
#include <vector>

#include "platform/core/Component.h"

class Toggle;

/// The loadout screen's picks: floor, ring and mode, each the 1-based position of the chosen toggle
/// in its group. The holders copy them from here every frame, so they reach the play scene.
class BagManager : public Component {
public:
    static Instance<BagManager> instance;

    // Designer values and state, in declaration order.
    std::vector<Ref<Toggle>> toogles;     ///< the three floor toggles, in floor-number order
    int toggle = 0;                       ///< floor number
    std::vector<Ref<Toggle>> frontPouch;  ///< the five ring toggles, in ring-number order
    int toggleFrontPouch = 0;             ///< ring number
    std::vector<Ref<Toggle>> SecPouch;    ///< the four mode toggles, in mode-number order
    int toggleSecPouch = 0;               ///< mode number

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

    // Toggle handlers, one per toggle position.
    void ToggleSelectionA();
    void ToggleSelectionB();
    void ToggleSelectionC();
    void ToggleFrontSelectionA();
    void ToggleFrontSelectionB();
    void ToggleFrontSelectionC();
    void ToggleFrontSelectionD();
    void ToggleFrontSelectionE();
    void ToggleSecPouchA();
    void ToggleSecPouchB();
    void ToggleSecPouchC();
    void ToggleSecPouchD();

    /// What a toggle's change calls: a toggle switched off by another's handler is no pick.
    template <void (BagManager::*Pick)()>
    void onPick(bool on) {
        if (on) (this->*Pick)();
    }

private:
    /// Stores `value` in `number`, then switches off the toggles at the given 1-based positions.
    void pick(int& number, int value, std::vector<Ref<Toggle>>& group, std::initializer_list<int> off,
              const char* groupName);
    /// Switches on the toggle at 1-based `position`, where there is one.
    void switchOn(std::vector<Ref<Toggle>>& group, int position, const char* groupName);
    void tellMissing(const char* groupName, int position);
    bool m_toldMissing = false;
};
