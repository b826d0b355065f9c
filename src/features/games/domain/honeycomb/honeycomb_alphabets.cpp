/*
 * Builds each letter list once, on first use, as a function-local static, and returns references
 * to it; mixed is the Arabic list followed by the English one.
 */
#include "features/games/domain/honeycomb/honeycomb_alphabets.h"

namespace {

// One entry per UTF-16 code unit, so each letter here must be a single code unit.
QStringList lettersOf(QStringView letters)
{
    QStringList list;
    list.reserve(letters.size());
    for (const QChar letter : letters)
        list.append(QString(letter));
    return list;
}

} // namespace

namespace HoneycombAlphabets {

const QStringList &arabic()
{
    static const QStringList letters = lettersOf(u"ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
    return letters;
}

const QStringList &english()
{
    static const QStringList letters = lettersOf(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return letters;
}

const QStringList &mixed()
{
    static const QStringList letters = arabic() + english();
    return letters;
}

const QStringList &forBoardType(HoneycombBoardType type)
{
    static const QStringList none;
    switch (type) {
    case HoneycombBoardType::numbers:
        return none;
    case HoneycombBoardType::arabicLetters:
        return arabic();
    case HoneycombBoardType::englishLetters:
        return english();
    case HoneycombBoardType::mixedLetters:
        return mixed();
    }
    // An enumerator outside the switch also gets the empty list.
    return none;
}

} // namespace HoneycombAlphabets
