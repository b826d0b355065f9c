#include "features/questions/presentation/add_question_controller.h"

#include "platform/async/clock.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QString newQuestionId()
{
    return u"q_"_s + QString::number(epochMicroseconds());
}

// What a new question holds, in the subject it is saved to, so that the same question saved again there keeps its id;
// in another subject it is another question.
QString contentOf(const ActiveUserSubject &subject, const QString &unit, const QString &text, QuestionType type,
                  const QList<QuestionOption> &options, const QString &correct)
{
    QStringList parts{
        subject.stage, subject.grade, subject.period, subject.subject, unit, text, QString::number(int(type)), correct};
    for (const QuestionOption &option : options)
        parts << option.text << (option.isCorrect ? u"1"_s : u"0"_s);
    return parts.join(u'\x1F');
}

// A teacher's new question in the active subject, published as it is saved.
Question newQuestion(const QString &id, const ActiveUserSubject &subject, QuestionType type, const QString &unit,
                     const QString &text, const QList<QuestionOption> &options, const QString &correct,
                     const QDateTime &now)
{
    Question question;
    question.id = id;
    question.ownerId = QString();
    question.sourceType = u"my"_s;
    question.isPublic = true;
    question.stage = subject.stage;
    question.grade = subject.grade;
    question.period = subject.period;
    question.subject = subject.subject;
    question.sourceCategory = QString();
    question.unit = unit;
    question.text = text;
    question.type = type;
    question.options = options;
    question.correct = correct;
    question.author = u"المستخدم"_s;
    question.imagePath = std::nullopt;
    question.isFavorite = false;
    question.isActive = true;
    question.moderationStatus = u"published"_s;
    question.createdAt = now;
    question.updatedAt = now;
    return question;
}

const QString saveFailedText = u"تعذر حفظ السؤال"_s;

// Whether the stored question is the one asked for: the teacher's, in the same subject, with the same text.
bool isAsAsked(const Question &stored, const Question &asked, const QString &userId)
{
    return stored.ownerId == userId && stored.stage == asked.stage && stored.grade == asked.grade
        && stored.period == asked.period && stored.subject == asked.subject && stored.unit == asked.unit
        && stored.text == asked.text && stored.type == asked.type;
}

// The question stored under the asked question's id, if any. Throws when that cannot be read.
QCoro::Task<std::optional<Question>> storedUnderItsId(BackendClient &backend, QString questionId)
{
    SupabaseQuestionsRepository repository(backend);
    co_return co_await repository.getQuestionById(std::move(questionId));
}

// Whether the question asked for is stored, as it was asked. Throws when that cannot be read.
QCoro::Task<bool> isStoredAsAsked(BackendClient &backend, Question asked)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        co_return false;
    const std::optional<Question> found = co_await storedUnderItsId(backend, asked.id);
    const bool asAsked = found && isAsAsked(*found, asked, user->id);
    co_return asAsked;
}

} // namespace

AddQuestionController::AddQuestionController(QuestionPagesServices services, std::optional<Question> question,
                                             QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_question(std::move(question))
    , m_repository(m_services.backend)
    , m_profiles(m_services.backend)
{
}

AddQuestionController::~AddQuestionController() = default;

QuestionForm AddQuestionController::initialForm() const
{
    if (m_question)
        return questionFormFor(*m_question);
    QuestionForm form;
    for (int i = 0; i < questionOptionCount; ++i)
        form.options.append(QString());
    return form;
}

void AddQuestionController::setSaving(bool saving)
{
    m_saving = saving;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> AddQuestionController::save(QuestionForm form)
{
    if (m_saving)
        co_return std::nullopt;
    if (const std::optional<QString> problem = questionFormProblem(form)) {
        Q_EMIT messageRequested(*problem);
        co_return std::nullopt;
    }
    const FlowGuard guard(this);
    setSaving(true);
    const QDateTime now = m_services.clock();
    const QString unit = form.unit.value_or(QString());
    const QString text = form.text.trimmed();
    const QList<QuestionOption> options = questionFormOptions(form);
    const QString correct = questionFormCorrectAnswer(form);

    std::optional<QString> failure;
    QString done;
    bool mayBeSaved = false; // told as possibly saved
    if (!m_question) {
        std::optional<ActiveUserSubject> subject;
        try {
            subject = co_await m_profiles.getActiveSubject();
        } catch (const std::exception &error) {
            failure = backendFailureText(saveFailedText, error);
        }
        if (!guard.alive())
            co_return std::nullopt;
        if (!failure && !subject) {
            Q_EMIT messageRequested(u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s);
            setSaving(false);
            co_return std::nullopt;
        }
        if (!failure) {
            // The same question saved again keeps its id: an insert that landed although its answer was lost is
            // found by it, and never stored twice, also from an editor opened anew.
            CreationRequest request = creationRequestsOf(m_services.backend)
                                          .requestFor(u"question"_s,
                                                      contentOf(*subject, unit, text, form.type, options, correct),
                                                      newQuestionId);
            Question question = newQuestion(request.id(), *subject, form.type, unit, text, options, correct, now);
            if (request.isRepeat()) {
                // What the first send stored may have been edited since, or the id taken otherwise: then this is a
                // question of its own. (One deleted since leaves its id free for this one.)
                std::optional<Question> stored;
                try {
                    stored = co_await storedUnderItsId(m_services.backend, question.id);
                } catch (const std::exception &) {
                    // Unread: the insert and its read-back tell.
                }
                if (!guard.alive())
                    co_return std::nullopt;
                const std::optional<AuthUser> user = m_services.backend.currentUser();
                if (stored && !(user && isAsAsked(*stored, question, user->id))) {
                    request = request.renewed(newQuestionId);
                    question.id = request.id();
                }
            }

            CheckedWrite steps(*this);
            steps.write = [repository = m_repository, question]() mutable { return repository.addQuestion(question); };
            // A lost answer, or a refusal of a repeat of this very insert: what the server holds decides.
            steps.mayHaveLanded = [](const std::exception &error) {
                const auto *refusal = dynamic_cast<const BackendError *>(&error);
                return RepeatableWrite::isTransportFailure(error) || (refusal && refusal->status() == 409);
            };
            steps.readBack = [&backend = m_services.backend, question] { return isStoredAsAsked(backend, question); };
            steps.failureText = [](const std::exception &error) { return backendFailureText(saveFailedText, error); };
            const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
            // Known: stored, refused, or found not stored by the read-back (which runs only while the editor stands).
            if (result.outcome != WriteOutcome::unknown && (!result.answerLost || guard.alive()))
                request.end();
            if (!guard.alive())
                co_return std::nullopt;
            m_mayBeSavedForm.reset();
            if (result.outcome == WriteOutcome::written) {
                done = u"تم حفظ السؤال بنجاح"_s;
            } else if (result.outcome == WriteOutcome::unknown) {
                // Saving again sends the same id: found, never stored twice.
                mayBeSaved = true;
                m_mayBeSavedForm = form;
                failure = mayHaveBeenSavedText({.name = u"السؤال"_s}, u"أعد الحفظ للتحقق: لن يُحفظ السؤال مرتين."_s);
            } else {
                failure = result.failureText;
            }
        }
    } else {
        const Question stored = *m_question;
        if (!stored.isPublished() && !questionFormChanges(stored, form)) {
            Q_EMIT messageRequested(u"لم يتم إجراء أي تعديل على السؤال. صحح المحتوى أولًا ثم احفظه لإرساله للمراجعة."_s);
            setSaving(false);
            co_return std::nullopt;
        }
        QuestionUpdate update;
        update.unit = unit;
        update.text = text;
        update.type = form.type;
        update.options = options;
        update.correct = correct;
        try {
            co_await m_repository.updateQuestion(stored.copyWith(update, now));
            done = stored.isPublished() ? u"تم حفظ التعديل بنجاح"_s
                                        : u"تم حفظ التصحيح وإرساله للمراجعة قبل إعادة النشر"_s;
        } catch (const std::exception &error) {
            failure = backendFailureText(saveFailedText, error);
        }
        if (!guard.alive())
            co_return std::nullopt;
    }
    if (failure) {
        Q_EMIT messageRequested(*failure, mayBeSaved);
        setSaving(false);
        co_return std::nullopt;
    }
    co_return done;
}
