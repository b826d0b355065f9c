#pragma once

#include <QCoroTask>
#include <QString>

class BackendClient;

// Reports on questions and their review. A teacher files a report here; the backend fills in the rest of the report,
// withdraws the question and refuses a second open report on it.
class QuestionModerationRepository
{
public:
    explicit QuestionModerationRepository(BackendClient &backend);

    // reason: one of "wrong_answer", "wording", "options", "duplicate", "other". Reason and details are sent trimmed.
    // Throws AppError("لم يتم العثور على المستخدم الحالي") with nobody signed in, and the backend's error when the
    // report is refused.
    QCoro::Task<> reportQuestion(QString questionId, QString reason, QString details);

private:
    BackendClient &m_backend; // owned by AppServices, outlives every repository
};
