#pragma once

#include <QString>
#include <QUuid>

// Stage, grade, period and subject texts no other test uses, so that lists read by scope hold only this test's
// questions.
struct TestScope {
    QString stage;
    QString grade;
    QString period;
    QString subject;

    static TestScope unique(const QString &subject = QStringLiteral("العلوم"))
    {
        // Letters only: a digit in the tag would match the searches for unit numbers.
        QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        for (QChar &c : tag)
            c = QChar(char16_t(u'a' + QStringLiteral("0123456789abcdef").indexOf(c)));
        return TestScope{QStringLiteral("الابتدائية ") + tag,
                                        QStringLiteral("الرابع"), QStringLiteral("الفصل الأول"), subject};
    }
};
