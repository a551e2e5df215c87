#pragma once
#include <string>
#include <string_view>

#include "platform/core/Component.h"

/// The options screen's link to the privacy-policy page.
class PrivacyPolicy : public Component {
public:
    /// The page under the web base address; "" when the base is not an http(s) address.
    static std::string address(std::string_view webBase);

    /// Bound to the link button: opens the page in the browser. No click: the browser takes over.
    void PrivacyPolicyButton();
};
