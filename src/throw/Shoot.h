#pragma once
#include "platform/core/Component.h"

class RigidBody;

/// The ring: waits on the pad, is thrown by two one-step forces when the aim drag is released, is
/// pushed by the wind in the bucket mode, judged when it comes to rest, and put back on the pad once
/// its reset timer has run for more than a second.
class Shoot : public Component {
public:
    static Instance<Shoot> instance;

    // Designer values and state, in declaration order; scene files name them exactly like this.
    int layermask = 0;
    Ref<RigidBody> rb;           ///< the ring's own body
    Vec3 endPos{};
    ObjectRef target;            ///< what the ring turns to face during an aim drag (the aim marker)
    bool ready = false;          ///< draw a new wind this frame
    bool shoot = false;          ///< throw request, consumed by the next physics step
    bool windOn = false;
    bool reset = false;
    float force = 0;             ///< forward strength factor, held within 6.5..13
    float countTime = 0;         ///< seconds counted towards the reset
    float height = 0;            ///< upward strength factor
    int windpower = 0;           ///< 1..3
    int dirWind = 0;             ///< 0..3 blow towards -x, 4..7 towards +x
    int countGrounded = 0;
    ObjectRef powerScale, powerScaleBase;
    bool grounded = false;       ///< the ring may be thrown
    bool resettingPos = false;   ///< the reset timer runs
    bool movePlace = false;      ///< asks the rack to lay itself out again
    bool successScore = false;
    ObjectRef groundOne;         ///< shown while the ring waits on the pad
    ObjectRef groundTwo;         ///< shown during a throw
    ObjectRef targetPad;

    /// Where every throw starts.
    static constexpr Vec3 kPadPosition{0, -0.5f, 0};

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;
    void onPhysicsStep(float step) override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
    void onTriggerEnter(const Contact& c) override;
    void onTriggerStay(const Contact& c) override;
    void onTriggerExit(const Contact& c) override;

    /// The wind's world-space push for a direction code and strength (force units, one step).
    static Vec3 windForce(int dirWind, int windpower);
    /// The forward strength factor as the ring holds it every frame.
    static float clampForce(float force);

private:
    void Shot();
    void windStep();
    void restTest();
    void missRule();
    void judgeUnjudgedThrow();
    void resetSequence();
    void showWaiting(bool waiting);
    void hitTarget();
    void landOnStartGround();
    void landOnJudgedGround();
    void drawWind();
    void turnToTarget(float dt);
    RigidBody* body() const;

    // A throw is judged once the rest test has looked at it; the reset judges one it never saw.
    bool m_throwOpen = false;
    bool m_judged = false;
    // Thrown, and neither lying on start ground nor waiting on the pad since.
    bool m_inFlight = false;
    int m_scoreAtThrow = 0;
    bool m_toldNoBody = false;
};
