#pragma once
#include <vector>

#include "platform/core/Component.h"

/// The target rack: shows the chosen mode's targets at creation and, whenever the ring asks for it
/// after a reset, lays the rack out again for the current score — sideways jumps from 10 points,
/// one target taken away per throw from 20, a full rack on a sliding board from 31, back to the start
/// at 0. The bucket of mode 4 jumps after every throw whatever the score.
class SpawnManager : public Component {
public:
    std::vector<ObjectRef> targets;     ///< the first entry is what the layout moves
    std::vector<ObjectRef> bottleList;  ///< mode 1 bottles that can be taken away
    std::vector<ObjectRef> beerList;    ///< mode 2 beer bottles that can be taken away
    std::vector<ObjectRef> pinList;     ///< mode 3 pins that can be taken away
    ObjectRef defaultBottle;            ///< the rack of mode 1
    ObjectRef beerBottle;               ///< the rack of mode 2
    ObjectRef bowlingPin;               ///< the rack of mode 3
    ObjectRef bucket;                   ///< the bucket of mode 4
    float time = 0;
    int moving = 0;  ///< the last sideways offset drawn; 0 after a layout at score 0
    int count = 0;   ///< targets taken away since the last refill
    bool startMoving = false;
    bool easy = false, normal = false, hard = false, fun = false;  ///< modes 1..4, set at creation
    bool godmode = false;

    void onCreate() override;  // mode set-up from the loadout holder
    void onFrame(float dt) override;

    /// Lays the rack out for the current score when the ring has asked for it, then clears the request.
    void RandomPos();
    /// Takes the first entry of `list` away if it is shown, refills the whole list once `num` have
    /// been taken away (exactly), then shuffles the list.
    void RemoveBottle(std::vector<ObjectRef>& list, int num);
    /// Shows every entry of `list`; nothing is taken away any more.
    void ReloadBottle(std::vector<ObjectRef>& list);
    /// Shuffles `list` in place, each position swapped with a random one at or after it.
    void Randomise(std::vector<ObjectRef>& list);

private:
    void scoreRules(std::vector<ObjectRef>& list, int removalCount, int& x);
    void show(ObjectRef& o, bool shown, const char* fieldName);
    bool m_toldEmptyTargets = false;
    bool m_toldMissingTarget = false;
};
