#pragma once

// Moved to tests/support (the one test-support library); kept for branches written before the move. TestSql became
// TestDatabase (support/test_database.h) and TestUser's fields are QString now (support/test_user.h).
#include "support/gateway_test_env.h"
