#pragma once

#include "features/moderation/domain/question_report.h"
#include "features/moderation/domain/review_rules.h"

#include <functional>

class QWidget;

// What a report card's buttons ask for; the panel runs them.
struct ReviewCardRequests {
    std::function<void(ReviewDecision decision, bool curatedQuestion)> review;
    std::function<void()> selfOverride;
    std::function<void()> message;
    std::function<void()> history;
};

// One report of the review queue: the status tile and chip, the question and its scope, the reason, the question
// before and after the owner's correction, the notice on the viewer's own question, and the decisions offered
// (disabled while busy, the history excepted). Fonts and colours follow `style`, the queue that shows it.
QWidget *createReviewReportCard(const QuestionReport &report, const ReviewActions &actions, bool busy,
                                const ReviewCardRequests &requests, const QWidget *style);
