#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The shop's panel switch: the category screen, or the item panel of one category.
class ShopController : public Component {
public:
    static Instance<ShopController> instance;

    // Designer values and state, in declaration order.
    std::vector<ObjectRef> menuItems;  ///< [0] the category screen, [1] and [2] the item panel's two parts
    int rings = 0;                     ///< 1 while the item panel shows the rings
    int backgrounds = 0;               ///< 1 while it shows the floors
    int bottles = 0;                   ///< 1 while it shows the targets

    void onCreate() override;  // registers instance

    // Button handlers.
    void RingClick() { open(rings); }
    void BgClick() { open(backgrounds); }
    void PinClick() { open(bottles); }
    void GoBack();
    void GoMenu();

private:
    void open(int& flag);
    /// The entry of `menuItems` at `index`, or null (told once) when the scene gives none.
    Object* item(size_t index);
    bool m_toldMissing = false;
};
