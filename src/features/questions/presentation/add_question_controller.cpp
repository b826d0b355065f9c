#include "features/questions/presentation/add_question_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/errors/failure_text.h"

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

qint64 epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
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
            question.id = u"q_"_s + QString::number(epochMicroseconds());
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
        failure = failureText(u"تعذر حفظ السؤال"_s, error);
    }
    if (!guard.alive())
        co_return std::nullopt;
    if (failure) {
        Q_EMIT messageRequested(*failure);
        setSaving(false);
        co_return std::nullopt;
    }
    co_return done;
}

#include "moc_add_question_controller.cpp"
