#pragma once

// How a review action's message reads: done, failed, or not known to have gone through, which the reviewer must
// check (it stays on screen until closed). The review panel says it, and the admin panel's bar when it hosts one.
enum class ReviewMessageKind { done, failed, uncertain };
