#include "platform/text/arabic_count.h"

QString arabicCount(qint64 count, const ArabicCountForms &forms)
{
    if (count == 1)
        return forms.one;
    if (count == 2)
        return forms.two;
    const qint64 lastTwo = count % 100;
    const QString number = QString::number(count) + QLatin1Char(' ');
    if (lastTwo >= 3 && lastTwo <= 10)
        return number + forms.few;
    if (lastTwo >= 11)
        return number + forms.many;
    return number + forms.hundreds;
}
