#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The bonus platform: the collectible toys, one of which the bonus timer shows on one of two places
/// during each bonus window. Hides every toy outside the window and switches the toys' inner parts
/// off when one is caught.
class BonusPlatform : public Component {
public:
    static Instance<BonusPlatform> instance;

    std::vector<ObjectRef> allBottles;  ///< the toys; reordered in place by the shuffle
    Vec3 targetA{-10, -2.5f, 18};       ///< place of the shown toy when the coin is below 0.5 (parent space)
    Vec3 targetB{10, -2.5f, 18};        ///< place otherwise
    float randomChance = 0;             ///< the coin, drawn by Randomize
    bool playHeart = false;             ///< a toy was caught; the heart effect bursts once and clears it

    void onCreate() override;  // registers instance
    void onFrame(float dt) override;

    /// Shuffles the toys, then draws a new coin.
    void Randomize();
    /// Puts the first toy on its place and, while the timer allows toys, shows it with all its parts.
    void MoveToy();
    /// Switches off children 1 and 2 of every toy and raises playHeart.
    void DisableChilds();

private:
    void Randomise(std::vector<ObjectRef>& array);
    static int toySwitch();
};
