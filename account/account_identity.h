#pragma once
// The account window's own copy of three identity fields. Every preparation of the window
// refills it, so a base address replaced after start-up reaches the account requests only
// when the member next opens the window from a menu.
#include "protocol/encoding.h"

namespace velmora {

struct AccountIdentity {
    Text productName;
    Text appCode;
    Text siteBase;
};

} // namespace velmora
