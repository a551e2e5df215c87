/*
 * Turns a component's designer values into bursts on the world's ParticleSystem. onActivate only
 * arms a burst; onFrame fires it and then feeds the steady stream, while Burst can also be called
 * directly. Normal bursts and the stream share desc for their settings and pass the object's pose
 * at that moment, so particles already started do not follow the object. Reduced motion is asked
 * for at each use, so a change takes effect without showing the object again.
 */
#include "platform/fx/ParticleEmitter.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/fx/Motion.h"

// The match is exact, including case. An unknown name leaves `out` untouched, so desc would keep
// BurstDesc's default shape.
bool particleShapeByName(const std::string& name, ParticleShape& out) {
    static constexpr struct {
        const char* name;
        ParticleShape shape;
    } kShapes[] = {{"confetti", ParticleShape::Confetti}, {"heart", ParticleShape::Heart},
                   {"spark", ParticleShape::Spark}, {"flash", ParticleShape::Flash}};
    for (const auto& s : kShapes)
        if (name == s.name) {
            out = s.shape;
            return true;
        }
    return false;
}

// Looked up on every call and may be null, so callers test the result before use.
ParticleSystem* ParticleEmitter::system() {
    ParticleSystem* ps = world().system<ParticleSystem>();
    if (!ps) Log::once("fx: no particle system in this world; ParticleEmitter on " + object().path() + " shows nothing");
    return ps;
}

BurstDesc ParticleEmitter::desc(int n) const {
    BurstDesc d;
    d.count = n;
    particleShapeByName(shape, d.shape);  // the loader's check has refused unknown names
    d.lifetime = lifetime;
    d.lifetimeJitter = lifetimeJitter;
    d.speed = speed;
    d.speedJitter = speedJitter;
    d.spread = spread;
    d.gravity = gravity;
    d.drag = drag;
    d.sizeStart = sizeStart;
    d.sizeEnd = sizeEnd;
    d.colorStart = colorStart;
    d.colorEnd = colorEnd;
    d.randomHue = randomHue;
    d.spin = spin;
    d.radius = radius;
    return d;
}

int ParticleEmitter::Burst() {
    ParticleSystem* ps = system();
    if (!ps) return 0;
    Object& o = object();
    if (Motion::reduced()) {
        // A soft glow that swells and fades where the burst would be: the moment is marked without
        // anything flying across the screen.
        BurstDesc f;
        f.count = 1;
        f.shape = ParticleShape::Flash;
        f.lifetime = 0.35f;
        f.lifetimeJitter = 0;
        f.speed = f.speedJitter = f.spin = 0;
        f.gravity = {};
        // The floor keeps the glow visible for tiny particles. With sizeStart 0.25 it grows from
        // 1.5 to 1.95 units.
        f.sizeStart = std::max(sizeStart, 0.05f) * 6;
        f.sizeEnd = f.sizeStart * 1.3f;
        Color c = randomHue ? Color{1, 0.92f, 0.6f, 1} : colorStart;
        f.colorStart = c.withAlpha(0.85f);
        f.colorEnd = c.withAlpha(0);
        return ps->burst(f, o.position());
    }
    return ps->burst(desc(count), o.position(), o.rotation());
}

void ParticleEmitter::onActivate() {
    // Drops the fraction left from the last time the object was shown.
    m_owed = 0;
    // Waits for the frame: a spawned copy is shown before its spawner has put it in place.
    m_burstDue = burstOnActivate;
}

void ParticleEmitter::onFrame(float dt) {
    if (m_burstDue) {
        // Cleared whatever Burst returns, so a burst that finds no system or a full pool is not
        // retried.
        m_burstDue = false;
        Burst();
    }
    if (rate <= 0 || Motion::reduced()) return;
    // Whole particles are started and the fraction is carried over, which keeps the rate
    // independent of frame length. At rate 30 and dt 1/60 each frame owes 0.5, so one particle
    // starts every second frame. Those a full pool refuses are still counted as paid.
    m_owed += rate * dt;
    int n = int(m_owed);
    if (n <= 0) return;
    m_owed -= float(n);
    if (ParticleSystem* ps = system()) ps->burst(desc(n), object().position(), object().rotation());
}

bool ParticleEmitter::validate(std::string& place, std::string& err) const {
    ParticleShape s;
    if (!particleShapeByName(shape, s)) {
        place = ".shape";
        err = "no particle shape named \"" + shape + "\"; known shapes: confetti, heart, spark, flash";
        return false;
    }
    if (lifetime <= 0) {
        place = ".lifetime";
        err = "must be above 0 seconds";
        return false;
    }
    return true;
}

// World::spawn copies components by their registered fields, so a designer value left out here
// would not reach spawned copies. The private stream state is absent because onActivate sets it.
REGISTER_COMPONENT(ParticleEmitter, field("shape", &ParticleEmitter::shape), field("count", &ParticleEmitter::count),
                   field("lifetime", &ParticleEmitter::lifetime),
                   field("lifetimeJitter", &ParticleEmitter::lifetimeJitter), field("speed", &ParticleEmitter::speed),
                   field("speedJitter", &ParticleEmitter::speedJitter), field("spread", &ParticleEmitter::spread),
                   field("gravity", &ParticleEmitter::gravity), field("drag", &ParticleEmitter::drag),
                   field("sizeStart", &ParticleEmitter::sizeStart), field("sizeEnd", &ParticleEmitter::sizeEnd),
                   field("colorStart", &ParticleEmitter::colorStart), field("colorEnd", &ParticleEmitter::colorEnd),
                   field("randomHue", &ParticleEmitter::randomHue), field("spin", &ParticleEmitter::spin),
                   field("radius", &ParticleEmitter::radius), field("rate", &ParticleEmitter::rate),
                   field("burstOnActivate", &ParticleEmitter::burstOnActivate),
                   validator(&ParticleEmitter::validate));
