/*
 * Holds the one process-wide platform pointer and falls back to a do-nothing instance while it is
 * null, so callers always get a usable reference.
 */
#include "platform/sdk/GameServices.h"

#include "platform/core/Log.h"

namespace {
GameServices* g_installed = nullptr;
}

void NoGameServices::tell() {
    Log::once("game services: no platform is installed; scores and achievements are kept on this device only");
}

namespace GameServicesHub {
void install(GameServices* services) { g_installed = services; }

GameServices& current() {
    static NoGameServices none;
    return g_installed ? *g_installed : none;
}
}  // namespace GameServicesHub
