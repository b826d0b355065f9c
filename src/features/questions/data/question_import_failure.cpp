/*
 * Turns the exception a row's insert failed with into the Arabic sentence an import report shows,
 * and tells a duplicate-id refusal from other failures. Timeouts and lost connections get fixed
 * sentences; backend refusals keep their own message when it is already Arabic, else take a
 * sentence chosen by code with the code or HTTP status appended; any other error gets a generic
 * sentence.
 */
#include "features/questions/data/question_import_failure.h"

#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/text/arabic_letters.h"

using namespace Qt::StringLiterals;

namespace {

QString withCode(const QString &sentence, const QString &code)
{
    if (code.isEmpty())
        return sentence;
    // U+2066 and U+2069 isolate the code as left-to-right text, so its characters keep their order
    // inside the right-to-left sentence.
    return sentence + u" (رمز الخطأ: \u2066"_s + code + u"\u2069)"_s;
}

QString sentenceForCode(const QString &code, int status)
{
    if (code == u"23505")
        return u"تعذر حفظ السؤال لأن سؤالًا بالمعرّف نفسه محفوظ مسبقًا."_s;
    if (code == u"23514" || code == u"23502" || code == u"22P02" || code == u"22023" || code == u"22007"
        || code == u"22008")
        return u"تعذر حفظ السؤال لأن أحد حقوله يحمل قيمة لا تقبلها قاعدة البيانات."_s;
    if (code == u"22001")
        return u"تعذر حفظ السؤال لأن أحد نصوصه أطول من المسموح."_s;
    if (code == u"23503")
        return u"تعذر حفظ السؤال لأنه يشير إلى بيانات غير موجودة."_s;
    if (code == u"42501")
        return u"تعذر حفظ السؤال لأن حسابك لا يملك صلاحية إضافته."_s;
    // Any code not listed, an empty one included, falls back to a sentence built from the HTTP
    // status.
    return u"تعذر حفظ السؤال: "_s + backendStatusText(status) + u"."_s;
}

} // namespace

QString importRowFailureText(const std::exception &error)
{
    if (dynamic_cast<const TimeoutError *>(&error))
        return u"انتهت مهلة الاتصال بالخادم قبل تأكيد حفظ السؤال."_s;
    if (dynamic_cast<const NetworkError *>(&error))
        return u"انقطع الاتصال بالخادم قبل تأكيد حفظ السؤال."_s;
    if (const auto *backend = dynamic_cast<const BackendError *>(&error)) {
        // Our own procedures word their refusals for the teacher; the database's own texts are English.
        if (hasArabicLetter(backend->message()))
            return withCode(backend->message(), backend->code());
        // The code shown falls back to the status: an empty code with status 503 shows "503",
        // while the sentence still comes from the empty code and so from the status text; an empty
        // code with status 0 leaves the sentence without parentheses.
        const QString code = backend->code().isEmpty() && backend->status() > 0 ? QString::number(backend->status())
                                                                                : backend->code();
        return withCode(sentenceForCode(backend->code(), backend->status()), code);
    }
    if (const auto *app = dynamic_cast<const AppError *>(&error)) {
        // An application error whose message has no Arabic letter falls through to the generic
        // sentence.
        if (hasArabicLetter(app->message()))
            return app->message();
    }
    return u"تعذر حفظ السؤال لسبب غير متوقع."_s;
}

bool isQuestionIdTaken(const std::exception &error)
{
    const auto *backend = dynamic_cast<const BackendError *>(&error);
    // The code alone is not enough: the primary key's constraint name must also appear in the
    // error text, so other unique clashes with the same code count as real failures.
    return backend && backend->code() == u"23505" && QString::fromUtf8(error.what()).contains(u"questions_pkey");
}
