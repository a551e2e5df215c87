#pragma once
#include "platform/core/Component.h"

/// The tutorial switch of the play scene: shows the tutorial until the player's first throw, and
/// records that throw so no later run shows it again. The ring's request lives from the release to
/// the next physics step, which may come before this switch's next frame step; so in the scene the
/// switch comes after the aim marker, whose frame step raises the request, and sees it that frame.
class SaveFirstLoad : public Component {
public:
    int saveFirst = 0;    ///< 1 once this switch has recorded the first throw
    ObjectRef tutorial;   ///< the tutorial object, shown while the first throw is pending

    void onCreate() override;
    void onFrame(float dt) override;

private:
    void showIfPending(int lastLoad);
};
