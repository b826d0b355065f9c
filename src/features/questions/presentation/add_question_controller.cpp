#include "features/questions/presentation/add_question_controller.h"

#include "platform/async/clock.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QString newQuestionId()
{
    return u"q_"_s + QString::number(epochMicroseconds());
}

// What a new question holds, so that the same question saved again keeps its id.
QString contentOf(const QString &unit, const QString &text, QuestionType type, const QList<QuestionOption> &options,
                  const QString &correct)
{
    QStringList parts{unit, text, QString::number(int(type)), correct};
    for (const QuestionOption &option : options)
        parts << option.text << (option.isCorrect ? u"1"_s : u"0"_s);
    return parts.join(u'\x1F');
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
    QString addedId; // the new question's id once its insert was sent
    bool mayBeSaved = false; // told as possibly saved
    bool mayBeStored = false; // the insert's answer was lost, or a repeat of it was refused as a duplicate
    try {
        if (!m_question) {
            const std::optional<ActiveUserSubject> subject = co_await m_profiles.getActiveSubject();
            if (!guard.alive())
                co_return std::nullopt;
            if (!subject) {
                Q_EMIT messageRequested(u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s);
                setSaving(false);
                co_return std::nullopt;
            }
            Question question;
            // The same question saved again keeps its id: an insert that landed although its answer was lost is
            // found by it, and never stored twice.
            question.id = m_newQuestionId.idFor(contentOf(unit, text, form.type, options, correct), newQuestionId);
            question.ownerId = QString();
            question.sourceType = u"my"_s;
            question.isPublic = true;
            question.stage = subject->stage;
            question.grade = subject->grade;
            question.period = subject->period;
            question.subject = subject->subject;
            question.sourceCategory = QString();
            question.unit = unit;
            question.text = text;
            question.type = form.type;
            question.options = options;
            question.correct = correct;
            question.author = u"المستخدم"_s;
            question.imagePath = std::nullopt;
            question.isFavorite = false;
            question.isActive = true;
            question.moderationStatus = u"published"_s;
            question.createdAt = now;
            question.updatedAt = now;
            addedId = question.id;
            co_await m_repository.addQuestion(question);
            if (!guard.alive())
                co_return std::nullopt;
            done = u"تم حفظ السؤال بنجاح"_s;
        } else {
            const Question stored = *m_question;
            if (!stored.isPublished() && !questionFormChanges(stored, form)) {
                Q_EMIT messageRequested(
                    u"لم يتم إجراء أي تعديل على السؤال. صحح المحتوى أولًا ثم احفظه لإرساله للمراجعة."_s);
                setSaving(false);
                co_return std::nullopt;
            }
            QuestionUpdate update;
            update.unit = unit;
            update.text = text;
            update.type = form.type;
            update.options = options;
            update.correct = correct;
            co_await m_repository.updateQuestion(stored.copyWith(update, now));
            if (!guard.alive())
                co_return std::nullopt;
            done = stored.isPublished() ? u"تم حفظ التعديل بنجاح"_s
                                        : u"تم حفظ التصحيح وإرساله للمراجعة قبل إعادة النشر"_s;
        }
    } catch (const std::exception &error) {
        failure = backendFailureText(u"تعذر حفظ السؤال"_s, error);
        const auto *refusal = dynamic_cast<const BackendError *>(&error);
        mayBeStored = RepeatableWrite::isTransportFailure(error) || (refusal && refusal->status() == 409);
    }
    if (!guard.alive())
        co_return std::nullopt;
    if (failure && !addedId.isEmpty()) {
        // A lost answer, or a refusal of a repeat of this very insert: what the server holds decides.
        const std::optional<bool> stored = co_await isStoredAsMine(addedId);
        if (!guard.alive())
            co_return std::nullopt;
        if (stored == true) {
            failure.reset();
            done = u"تم حفظ السؤال بنجاح"_s;
        } else if (!stored && mayBeStored) {
            // Saving again sends the same id: found, never stored twice.
            mayBeSaved = true;
            failure = u"ربما حُفظ السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن يُحفظ السؤال "
                      u"مرتين."_s;
        }
    }
    if (!failure && !addedId.isEmpty())
        m_newQuestionId.confirm();
    if (failure) {
        Q_EMIT messageRequested(*failure, mayBeSaved);
        setSaving(false);
        co_return std::nullopt;
    }
    co_return done;
}

QCoro::Task<std::optional<bool>> AddQuestionController::isStoredAsMine(QString questionId)
{
    BackendClient &backend = m_services.backend;
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        co_return false;
    SupabaseQuestionsRepository repository(backend);
    try {
        const std::optional<Question> found = co_await repository.getQuestionById(questionId);
        co_return found && found->ownerId == user->id;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
