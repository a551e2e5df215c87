/*
 * Keeps the installed platform pointer and falls back to one shared NoSocial while it is null.
 */
#include "platform/sdk/Social.h"

namespace {
SocialSdk* g_installed = nullptr;
}

void SocialHub::install(SocialSdk* social) { g_installed = social; }

SocialSdk& SocialHub::current() {
    static NoSocial none;
    return g_installed ? *g_installed : none;
}
