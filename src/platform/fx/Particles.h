#pragma once
// Small camera-facing particles simulated on the CPU: bursts with a lifetime, gravity, drag, and
// colour and size that run from a start to an end value over each particle's life. Every particle
// lives in one pool made at start, so a warm frame allocates nothing; the renderer draws them all
// with one call.
//
//     auto* fx = world.ownSystem(std::make_unique<ParticleSystem>());
//     fx->burst(desc, origin, rotation);
//
// Contents: shapes and burst descriptions · the pool and its frame step · reading for drawing.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

/// What a particle looks like; the renderer's fragment program draws each from its quad's corners.
enum class ParticleShape : uint8_t { Confetti, Heart, Spark, Flash };

/// One burst. Velocities leave `origin` within a cone of `spread` degrees about the burst's up.
struct BurstDesc {
    int count = 60;
    ParticleShape shape = ParticleShape::Confetti;
    float lifetime = 2;        ///< seconds
    float lifetimeJitter = 0.3f;  ///< each particle lives lifetime × (1 ± jitter)
    float speed = 6;           ///< world units per second at birth
    float speedJitter = 0.4f;
    float spread = 50;         ///< half angle of the cone, degrees
    Vec3 gravity{0, -9.81f, 0};  ///< world units per second², world space
    float drag = 1.2f;         ///< share of the velocity lost per second
    float sizeStart = 0.25f, sizeEnd = 0.2f;  ///< world units across
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
    /// Each particle takes a hue of its own at the start colour's brightness (confetti).
    bool randomHue = false;
    float spin = 360;          ///< most degrees per second a particle turns about the view axis
    float radius = 0;          ///< particles are born this far from `origin`, at random
};

struct Particle {
    Vec3 position, velocity, gravity;
    Color colorStart, colorEnd;
    float age = 0, life = 1;
    float sizeStart = 0, sizeEnd = 0;
    float angle = 0, spin = 0;  // degrees, degrees per second
    float drag = 0;
    ParticleShape shape = ParticleShape::Confetti;

    float t() const { return age / life; }
    float size() const { return sizeStart + (sizeEnd - sizeStart) * t(); }
    Color color() const { return lerp(colorStart, colorEnd, t()); }
};

class ParticleSystem : public System {
public:
    /// `capacity` particles at most; a burst into a full pool takes what still fits.
    explicit ParticleSystem(int capacity = 4096);

    /// Starts `d.count` particles at `origin`; `rotation` turns the cone (its axis is the rotation's up).
    /// Returns how many fitted.
    int burst(const BurstDesc& d, Vec3 origin, Quat rotation = Quat::identity());
    /// Ages every particle by `dt` seconds, moves it, and drops the ones past their life.
    void step(float dt);
    void animate(World&, float dt) override { step(dt); }
    /// A new scene starts without the last one's particles.
    void sceneLoaded(World&) override { clear(); }

    void clear() { m_live = 0; }
    int capacity() const { return int(m_pool.size()); }
    int liveCount() const { return m_live; }
    /// The live particles, in no fixed order. Valid until the next burst(), step() or clear().
    std::span<const Particle> particles() const { return {m_pool.data(), size_t(m_live)}; }
    /// Counts bursts ever started; the renderer's change tracking reads "anything new" from it.
    uint64_t burstCount() const { return m_bursts; }

    /// The seed of the particles' own draws (the game's random sequence stays untouched by effects).
    void seed(uint64_t s) { m_rng = s ? s : 1; }

private:
    float unit();  // [0, 1)
    float signedUnit() { return unit() * 2 - 1; }

    std::vector<Particle> m_pool;
    int m_live = 0;
    uint64_t m_rng = 0x9E3779B97F4A7C15ull;
    uint64_t m_bursts = 0;
};
