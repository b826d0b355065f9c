#include "platform/errors/failure_text.h"

using namespace Qt::StringLiterals;

QString failureText(const QString &sentence, const QString &errorText)
{
    const QString detail = errorText.trimmed();
    if (detail.isEmpty())
        return sentence;
    return sentence + u": "_s + detail;
}

QString failureText(const QString &sentence, const std::exception &error)
{
    return failureText(sentence, QString::fromUtf8(error.what()));
}
