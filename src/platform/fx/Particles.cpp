/*
 * Simulates particles in a fixed pool whose first m_live slots are the live ones. burst fills
 * slots from the end of that range, and step ages and moves them, closing gaps as particles die.
 * Both change the range in place, so indices and spans do not stay valid across them.
 */
#include "platform/fx/Particles.h"

#include <algorithm>
#include <cmath>

namespace {

// `h` runs from 0 to 1 around the colour wheel: 0 gives red, 1/3 green, 2/3 blue.
Color hueAt(float h, float value, float alpha) {
    // Full saturation; value keeps the start colour's brightness so a designer can dim the set.
    float r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0f, 1.0f);
    float g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0f, 1.0f);
    float b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0f, 1.0f);
    return {r * value, g * value, b * value, alpha};
}

}  // namespace

ParticleSystem::ParticleSystem(int capacity) : m_pool(size_t(std::max(capacity, 1))) {}

float ParticleSystem::unit() {
    // xorshift64*: cheap, and independent of the game's own draws.
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float((m_rng * 0x2545F4914F6CDD1Dull) >> 40) / float(1u << 24);
}

int ParticleSystem::burst(const BurstDesc& d, Vec3 origin, Quat rotation) {
    // With 4090 of 4096 slots live, a count of 60 starts 6.
    int n = std::clamp(d.count, 0, capacity() - m_live);
    if (n == 0) return 0;
    ++m_bursts;
    float spreadRad = std::clamp(d.spread, 0.0f, 180.0f) * 0.01745329f;
    for (int i = 0; i < n; ++i) {
        // The slot may hold a dead particle's values, so every field must be set below.
        Particle& p = m_pool[size_t(m_live++)];
        // Directions spread evenly over the cone's cap rather than bunching at its axis.
        float cosMax = std::cos(spreadRad);
        // Equal steps in height cover equal areas of a sphere, hence the even draw in cz rather
        // than in the angle.
        float cz = 1 - unit() * (1 - cosMax);
        float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
        float phi = unit() * 6.2831853f;
        Vec3 dir = rotation * Vec3{sz * std::cos(phi), cz, sz * std::sin(phi)};
        float speed = d.speed * (1 + d.speedJitter * signedUnit());
        Vec3 offset{};
        if (d.radius > 0) offset = Vec3{signedUnit(), signedUnit(), signedUnit()} * d.radius;
        p.position = origin + offset;
        p.velocity = dir * speed;
        p.gravity = d.gravity;
        p.drag = std::max(0.0f, d.drag);
        p.age = 0;
        // The floor keeps age / life defined even when jitter reaches 1 or more.
        p.life = std::max(0.01f, d.lifetime * (1 + d.lifetimeJitter * signedUnit()));
        p.sizeStart = d.sizeStart;
        p.sizeEnd = d.sizeEnd;
        p.colorStart = d.colorStart;
        p.colorEnd = d.colorEnd;
        if (d.randomHue) {
            float value = std::max({d.colorStart.r, d.colorStart.g, d.colorStart.b});
            float h = unit();
            p.colorStart = hueAt(h, value, d.colorStart.a);
            p.colorEnd = hueAt(h, std::max({d.colorEnd.r, d.colorEnd.g, d.colorEnd.b}), d.colorEnd.a);
        }
        p.angle = unit() * 360;
        p.spin = d.spin * signedUnit();
        p.shape = d.shape;
    }
    return n;
}

void ParticleSystem::step(float dt) {
    if (dt <= 0) return;
    int i = 0;
    while (i < m_live) {
        Particle& p = m_pool[size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // Swap-remove keeps the pool dense, so drawing walks only live particles.
            p = m_pool[size_t(--m_live)];
            // `i` stays put because the particle moved into this slot has not been stepped yet.
            continue;
        }
        // The clamp stops strong drag on a long frame from reversing the velocity.
        p.velocity = (p.velocity + p.gravity * dt) * std::max(0.0f, 1 - p.drag * dt);
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
}
