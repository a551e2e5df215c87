/*
 * Builds the policy page's address from the configured base and opens it, or logs why it did not.
 */
#include "menus/PrivacyPolicy.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/os/OsServices.h"
#include "platform/os/Settings.h"

namespace {
// The leading slash is needed, since address() strips any from the end of the base.
constexpr std::string_view kPolicyPath = "/vidavezezoziza-privacy-policy/";
}

std::string PrivacyPolicy::address(std::string_view webBase) {
    // A base written with a closing slash must not give "//" before the path.
    while (!webBase.empty() && webBase.back() == '/') webBase.remove_suffix(1);
    // A base ending in two slashes loses both, and the path supplies the single one between them.
    std::string url = std::string(webBase) + std::string(kPolicyPath);
    return OsServices::isOpenableUrl(url) ? url : std::string();
}

void PrivacyPolicy::PrivacyPolicyButton() {
    std::string base = Settings::get("webBaseAddress");
    // address() trims its own view, so base stays as configured for the log text below.
    std::string url = address(base);
    if (url.empty()) {
        Log::once("PrivacyPolicy: settings.json: webBaseAddress \"" + base + "\" is not an http(s) address; the page was not opened");
        return;
    }
    OsServices::openUrl(url);
}

REGISTER_COMPONENT(PrivacyPolicy, handler("PrivacyPolicyButton", &PrivacyPolicy::PrivacyPolicyButton));
