#pragma once

// How an admin section's message reads: the result of an action, or its failure.
enum class AdminMessageKind { success, failure, info };
