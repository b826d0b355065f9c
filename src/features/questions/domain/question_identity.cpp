/*
 * Builds the key under which an import matches a question to an existing one. Six scope and
 * content fields are each normalized, then joined with "::".
 */
#include "features/questions/domain/question_identity.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString normalizedFingerprintText(const QString &text)
{
    // simplified() trims the text and folds each run of white space into one space before
    // lower-casing, so " Unit\t1 " and "unit 1" agree.
    return text.simplified().toLower();
}

QString questionIdentity(const Question &question)
{
    return QStringList{normalizedFingerprintText(question.stage), normalizedFingerprintText(question.grade),
                       normalizedFingerprintText(question.period), normalizedFingerprintText(question.subject),
                       normalizedFingerprintText(question.unit), normalizedFingerprintText(question.text)}
        .join(u"::"_s);
}
