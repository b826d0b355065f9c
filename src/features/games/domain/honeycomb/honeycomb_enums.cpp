/*
 * Gives the display text for board types, play modes and teams; the labels are for display only,
 * while stored settings use the names from the header's tables. The individual owner gets the
 * empty string.
 */
#include "features/games/domain/honeycomb/honeycomb_enums.h"

using namespace Qt::StringLiterals;

QString honeycombBoardTypeLabel(HoneycombBoardType type)
{
    switch (type) {
    case HoneycombBoardType::numbers:
        return u"أرقام"_s;
    case HoneycombBoardType::arabicLetters:
        return u"حروف عربية"_s;
    case HoneycombBoardType::englishLetters:
        return u"حروف إنجليزية"_s;
    case HoneycombBoardType::mixedLetters:
        return u"حروف عربية + إنجليزية"_s;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString honeycombPlayModeLabel(HoneycombPlayMode mode)
{
    switch (mode) {
    case HoneycombPlayMode::turns:
        return u"نظام الأدوار"_s;
    case HoneycombPlayMode::fastest:
        return u"الأسرع في الإجابة"_s;
    case HoneycombPlayMode::individual:
        return u"الوضع الفردي"_s;
    }
    return {};
}

QString honeycombTeamName(HoneycombCellOwner owner)
{
    switch (owner) {
    case HoneycombCellOwner::teamOne:
        return u"الفريق الأحمر"_s;
    case HoneycombCellOwner::teamTwo:
        return u"الفريق الأخضر"_s;
    case HoneycombCellOwner::individual:
        return {};
    }
    return {};
}
