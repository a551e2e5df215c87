#include "bonus/ConfettiPArticle.h"

#include "bonus/EffectSpawn.h"
#include "bonus/PlayParticles.h"
#include "platform/content/Registry.h"

void ConfettiPArticle::onFrame(float) {
    PlayParticles::instance.use("ConfettiPArticle", [this](PlayParticles& p) {
        if (p.countPlyParticle != 1) return;
        spawnEffect(*this, "ConfettiPArticle", clone, target);
        // Cleared here, so a second spawner in the scene sees nothing due and one point makes one burst.
        p.countPlyParticle = 0;
    });
}

REGISTER_COMPONENT(ConfettiPArticle, field("clone", &ConfettiPArticle::clone), field("target", &ConfettiPArticle::target));
