#pragma once

// The /rest/v1 request language: its grammar and the SQL built from it.

#include "rest_grammar.h"
#include "rest_sql.h"
