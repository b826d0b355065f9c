/*
 * Builds Arabic phrases for a count of things. countForms() assembles the five ArabicCountForms of
 * a noun, optionally followed by an agreeing adjective, for the sentence's case. arabicCount()
 * then picks one of these forms by the count's last two digits and puts the digits before every
 * form except one and two. Each ArabicNouns accessor builds its noun once in a function-local
 * static and returns a reference to it.
 */
#include "platform/text/arabic_count.h"

using namespace Qt::StringLiterals;

QString arabicCount(qint64 count, const ArabicCountForms &forms)
{
    if (count == 1)
        return forms.one;
    if (count == 2)
        return forms.two;
    // Only the last two digits decide the form: 103 gives 3 (few), 111 gives 11 (many), and 100,
    // 200 and 0 give 0 (hundreds). A negative count gives a remainder of zero or below and takes
    // the hundreds form.
    const qint64 lastTwo = count % 100;
    const QString number = QString::number(count) + QLatin1Char(' ');
    if (lastTwo >= 3 && lastTwo <= 10)
        return number + forms.few;
    // As lastTwo is below 100, this covers 11 to 99.
    if (lastTwo >= 11)
        return number + forms.many;
    // Reached for 0 and for larger counts ending in 00, 01 or 02, such as 101, 202 or 1000. Only
    // the exact counts 1 and 2 take the one and two forms.
    return number + forms.hundreds;
}

namespace {

QString withAdjective(const QString &noun, const QString *adjective)
{
    return adjective ? noun + QLatin1Char(' ') + *adjective : noun;
}

ArabicCountForms countForms(const ArabicNoun &noun, const ArabicWord *adjective, ArabicCase grammaticalCase)
{
    const ArabicWord &word = noun.forms;
    const bool accusative = grammaticalCase == ArabicCase::accusative;
    const bool nominative = grammaticalCase == ArabicCase::nominative;
    // The numeral after the singular agrees in gender with the noun. Only the masculine numeral
    // changes in the accusative.
    const QString one = noun.feminine ? u"واحدة"_s : accusative ? u"واحدًا"_s : u"واحد"_s;
    // form reads the same member of the adjective as of the noun through a member pointer, so the
    // adjective takes the matching form.
    const auto form = [adjective](const QString &head, QString ArabicWord::*member) {
        return withAdjective(head, adjective ? &(adjective->*member) : nullptr);
    };
    // One uses the accusative word in the accusative and the singular otherwise. Two uses the
    // nominative dual only in the nominative, so the accusative and the genitive share the oblique
    // dual.
    const auto singularMember = accusative ? &ArabicWord::accusative : &ArabicWord::singular;
    const auto dualMember = nominative ? &ArabicWord::dualNominative : &ArabicWord::dualOblique;
    // Filled in ArabicCountForms field order. The last three forms ignore the case: few takes the
    // plural, many the accusative, and hundreds the singular.
    return {
        form(word.*singularMember + QLatin1Char(' ') + one, singularMember),
        form(word.*dualMember, dualMember),
        form(word.plural, &ArabicWord::plural),
        form(word.accusative, &ArabicWord::accusative),
        form(word.singular, &ArabicWord::singular),
    };
}

} // namespace

QString arabicCount(qint64 count, const ArabicNoun &noun, ArabicCase grammaticalCase)
{
    // Without an adjective, each form is the noun's phrase alone.
    return arabicCount(count, countForms(noun, nullptr, grammaticalCase));
}

QString arabicCount(qint64 count, const ArabicNoun &noun, const ArabicWord &adjective, ArabicCase grammaticalCase)
{
    return arabicCount(count, countForms(noun, &adjective, grammaticalCase));
}

namespace ArabicNouns {

// A feminine noun ending in ta marbuta takes its accusative mark unwritten ("15 بطاقة"), as print does.
const ArabicNoun &question()
{
    static const ArabicNoun noun{{u"سؤال"_s, u"سؤالان"_s, u"سؤالين"_s, u"أسئلة"_s, u"سؤالًا"_s}};
    return noun;
}

const ArabicNoun &card()
{
    static const ArabicNoun noun{{u"بطاقة"_s, u"بطاقتان"_s, u"بطاقتين"_s, u"بطاقات"_s, u"بطاقة"_s}, true};
    return noun;
}

const ArabicNoun &unit()
{
    static const ArabicNoun noun{{u"وحدة"_s, u"وحدتان"_s, u"وحدتين"_s, u"وحدات"_s, u"وحدة"_s}, true};
    return noun;
}

const ArabicNoun &minute()
{
    static const ArabicNoun noun{{u"دقيقة"_s, u"دقيقتان"_s, u"دقيقتين"_s, u"دقائق"_s, u"دقيقة"_s}, true};
    return noun;
}

const ArabicNoun &second()
{
    static const ArabicNoun noun{{u"ثانية"_s, u"ثانيتان"_s, u"ثانيتين"_s, u"ثوانٍ"_s, u"ثانية"_s}, true};
    return noun;
}

const ArabicNoun &source()
{
    static const ArabicNoun noun{{u"مصدر"_s, u"مصدران"_s, u"مصدرين"_s, u"مصادر"_s, u"مصدرًا"_s}};
    return noun;
}

// A plural of people after 3 to 10 is genitive: "3 مشرفين", never "3 مشرفون".
const ArabicNoun &moderator()
{
    static const ArabicNoun noun{{u"مشرف"_s, u"مشرفان"_s, u"مشرفين"_s, u"مشرفين"_s, u"مشرفًا"_s}};
    return noun;
}

const ArabicNoun &administrator()
{
    static const ArabicNoun noun{{u"مدير"_s, u"مديران"_s, u"مديرين"_s, u"مديرين"_s, u"مديرًا"_s}};
    return noun;
}

const ArabicNoun &user()
{
    static const ArabicNoun noun{{u"مستخدم"_s, u"مستخدمان"_s, u"مستخدمين"_s, u"مستخدمين"_s, u"مستخدمًا"_s}};
    return noun;
}

const ArabicNoun &row()
{
    static const ArabicNoun noun{{u"صف"_s, u"صفان"_s, u"صفين"_s, u"صفوف"_s, u"صفًا"_s}};
    return noun;
}

const ArabicNoun &notification()
{
    static const ArabicNoun noun{{u"إشعار"_s, u"إشعاران"_s, u"إشعارين"_s, u"إشعارات"_s, u"إشعارًا"_s}};
    return noun;
}

const ArabicNoun &cell()
{
    static const ArabicNoun noun{{u"خلية"_s, u"خليتان"_s, u"خليتين"_s, u"خلايا"_s, u"خلية"_s}, true};
    return noun;
}

const ArabicNoun &letter()
{
    static const ArabicNoun noun{{u"حرف"_s, u"حرفان"_s, u"حرفين"_s, u"أحرف"_s, u"حرفًا"_s}};
    return noun;
}

const ArabicNoun &digit()
{
    static const ArabicNoun noun{{u"رقم"_s, u"رقمان"_s, u"رقمين"_s, u"أرقام"_s, u"رقمًا"_s}};
    return noun;
}

} // namespace ArabicNouns
