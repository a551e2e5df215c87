#pragma once
#include "platform/core/Component.h"

class Animator;

/// The unlock ceremonies: two halls by total throws (250, 500) and four rings by best score (5,
/// 10, 15, 20 in any mode). A ceremony starts in a frame where its stored value stands exactly at
/// its threshold, shows its panel, raises the panel animator's "RingUnlock" and stores its flag,
/// so that it never comes again.
class AchievementManager : public Component {
public:
    static Instance<AchievementManager> instance;

    // The eight ceremony panels and their animators, in ceremony order.
    ObjectRef discoHall, basketBallHall, normal, hard, blue, life, nepal, donut;
    Ref<Animator> discoAnim, basketBallAnim, normalAnim, hardAnim, blueAnim, lifeAnim, nepalAnim, donutAnim;

    // One pair per ceremony: the flag in memory (0 pending, 1 started) and the value stored when it
    // starts. finishNormal and finishHard are never set: those two ceremonies never start here.
    int checkShott = 0, finishedShot = 0, basketShot = 0, finishBasket = 0, normalShot = 0, finishNormal = 0,
        hardShot = 0, finishHard = 0, blueShot = 0, finishBlue = 0, lifeShot = 0, finishLife = 0, nepalShot = 0,
        finishNepal = 0, donutShot = 0, finishDonut = 0;

    int loadTotalShot = 0;  ///< "shotsSave", read every frame
    int easyScore = 0, normalScore = 0, hardScore = 0, funScore = 0;  ///< the stored bests of modes 1 to 4

    void onCreate() override;      // registers instance
    void onFirstFrame() override;  // loads the eight flags
    void onFrame(float dt) override;

    // Bound to the events at the end of the panels' animations; the donut panel has none.
    void AnimEnd();
    void AnimEndBB();
    void AnimEndNormal();
    void AnimEndHard();
    void AnimEndBlue();
    void AnimEndLife();
    void AnimEndNepal();

private:
    struct Ceremony;
    static const Ceremony kCeremonies[8];
    void start(const Ceremony& c);
    void end(const Ceremony& c);
    bool anyBestIs(int score) const;
};
