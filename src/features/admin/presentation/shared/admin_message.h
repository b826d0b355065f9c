#pragma once

// How an admin section's message reads: the result of an action, or its failure. uncertain: a write whose outcome
// could not be learnt, which the administrator must check; it stays until closed.
enum class AdminMessageKind { success, failure, info, uncertain };
