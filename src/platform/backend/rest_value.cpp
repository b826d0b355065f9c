/*
 * Turns texts, flags and numbers into the grammar's spelling.
 */
#include "platform/backend/rest_value.h"

#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

RestValue::RestValue(QString text)
    : m_text(std::move(text))
{
}

RestValue::RestValue(bool flag)
    : m_text(flag ? u"true"_s : u"false"_s)
{
}

RestValue::RestValue(int number)
    : m_text(QString::number(number))
{
}

RestValue::RestValue(qint64 number)
    : m_text(QString::number(number))
{
}

// The C locale keeps the dot as the decimal sign under any user locale, and the number is written
// in the shortest form that reads back as the same double.
RestValue::RestValue(double number)
    : m_text(QLocale::c().toString(number, 'g', QLocale::FloatingPointShortest))
{
}
