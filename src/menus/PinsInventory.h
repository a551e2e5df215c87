#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The pin slot inventory: takes the slots tagged "Empty1" to "Empty3" into `pins` as its flags ask
/// and lays them out, with the first display object on the second slot.
class PinsInventory : public Component {
public:
    // Designer values and state, in declaration order.
    std::vector<ObjectRef> pins;     ///< the slots taken in, in the order they were found
    bool testitems = false;
    bool testitems1 = false;
    std::vector<ObjectRef> pinsObj;  ///< display objects; [0] sits on a slot while shown
    bool occupied = false, occupied1 = false, occupied2 = false;

    void onFrame(float dt) override;

private:
    bool holds(const Object* slot) const;
    /// Takes the slot tagged `tag` into `pins` unless it is there; false when it already was.
    bool takeIn(const char* tag, Object*& slot);
    void place(size_t index, Vec3 localPosition);
};
