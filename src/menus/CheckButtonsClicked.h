#pragma once
#include <vector>

#include "platform/core/Component.h"

class ScrollRect;

/// The shop's item panel: shows the content panel of the open category and lets the scroll view
/// move that category's list.
class CheckButtonsClicked : public Component {
public:
    static Instance<CheckButtonsClicked> instance;

    // Designer values, in declaration order.
    std::vector<ObjectRef> contents;  ///< content panels: [0] rings, [1] floors, [2] targets
    Ref<ScrollRect> scrollRect;       ///< the item panel's scroll view

    void onCreate() override;  // registers instance
    void onFrame(float dt) override;

    /// Hides the three content panels (the panel switch's way back to the categories).
    void hideContents();

private:
    /// Shows content panel `index`; true when it is then shown in the scene.
    bool showContent(size_t index);
    void scrollTo(const char* contentName);
    bool m_toldMissing = false;
};
