#pragma once

#include <QString>
#include <QStringView>

// Failures on the source questions page show a fixed sentence and then this: errors that reach the page with the
// generic "Exception: " prefix lose it, any other text is shown whole.
inline QString cleanSourceQuestionError(const QString &errorText)
{
    constexpr QStringView prefix = u"Exception: ";
    return errorText.startsWith(prefix) ? errorText.sliced(prefix.size()) : errorText;
}
