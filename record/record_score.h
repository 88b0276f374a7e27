#pragma once
// Now part of the protocol library, shared with the service; include that header.
#include "protocol/record_score.h"
