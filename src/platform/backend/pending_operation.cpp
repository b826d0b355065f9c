/*
 * Out-of-line constructor and destructor for the shared operation that callers wait on.
 */
#include "platform/backend/pending_operation.h"

PendingOperation::PendingOperation() = default;

PendingOperation::~PendingOperation() = default;
