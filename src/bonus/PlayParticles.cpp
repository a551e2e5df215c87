/*
 * Registers the component so that others reach its confetti flag through the shared instance.
 */
#include "bonus/PlayParticles.h"

#include "platform/content/Registry.h"

Instance<PlayParticles> PlayParticles::instance;

void PlayParticles::onCreate() { instance.claim(this); }

REGISTER_COMPONENT(PlayParticles, field("countPlyParticle", &PlayParticles::countPlyParticle));
