#pragma once

// Moved to platform/async (the one home of the async helpers); kept for branches written before the move.
#include "platform/async/pending_result.h"
