#include "platform/errors/failure_text.h"

using namespace Qt::StringLiterals;

QString failureText(const QString &sentence, const QString &errorText)
{
    // The sentence stays whole, its ": " included, even when the error brought no text of its own.
    return sentence + u": "_s + errorText.trimmed();
}

QString failureText(const QString &sentence, const std::exception &error)
{
    return failureText(sentence, QString::fromUtf8(error.what()));
}
