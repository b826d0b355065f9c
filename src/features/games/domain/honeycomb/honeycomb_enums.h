#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// The member names double as the names stored in the game settings and sent to the projector, and the declaration
// order is relied on wherever an enumerator's index is used: neither may change.
enum class HoneycombCellOwner { teamOne, teamTwo, individual };
enum class HoneycombConnectionAxis { horizontal, vertical };
enum class HoneycombBoardType { numbers, arabicLetters, englishLetters, mixedLetters };
enum class HoneycombPlayMode { turns, fastest, individual };
enum class HoneycombGoldenReward { colorCell, removeOpponent, shieldOwnCell };

// The stored name of every enumerator, in declaration order; usable with LenientJson::enumFromText.
template <typename Enum>
struct HoneycombNames;

template <>
struct HoneycombNames<HoneycombCellOwner> {
    static constexpr std::pair<QStringView, HoneycombCellOwner> table[] = {
        {u"teamOne", HoneycombCellOwner::teamOne},
        {u"teamTwo", HoneycombCellOwner::teamTwo},
        {u"individual", HoneycombCellOwner::individual},
    };
};

template <>
struct HoneycombNames<HoneycombConnectionAxis> {
    static constexpr std::pair<QStringView, HoneycombConnectionAxis> table[] = {
        {u"horizontal", HoneycombConnectionAxis::horizontal},
        {u"vertical", HoneycombConnectionAxis::vertical},
    };
};

template <>
struct HoneycombNames<HoneycombBoardType> {
    static constexpr std::pair<QStringView, HoneycombBoardType> table[] = {
        {u"numbers", HoneycombBoardType::numbers},
        {u"arabicLetters", HoneycombBoardType::arabicLetters},
        {u"englishLetters", HoneycombBoardType::englishLetters},
        {u"mixedLetters", HoneycombBoardType::mixedLetters},
    };
};

template <>
struct HoneycombNames<HoneycombPlayMode> {
    static constexpr std::pair<QStringView, HoneycombPlayMode> table[] = {
        {u"turns", HoneycombPlayMode::turns},
        {u"fastest", HoneycombPlayMode::fastest},
        {u"individual", HoneycombPlayMode::individual},
    };
};

template <>
struct HoneycombNames<HoneycombGoldenReward> {
    static constexpr std::pair<QStringView, HoneycombGoldenReward> table[] = {
        {u"colorCell", HoneycombGoldenReward::colorCell},
        {u"removeOpponent", HoneycombGoldenReward::removeOpponent},
        {u"shieldOwnCell", HoneycombGoldenReward::shieldOwnCell},
    };
};

template <typename Enum>
QString honeycombName(Enum value)
{
    for (const auto &[name, enumerator] : HoneycombNames<Enum>::table) {
        if (enumerator == value)
            return name.toString();
    }
    return {};
}

// Exact, case-sensitive: stored names are never trimmed or folded.
template <typename Enum>
std::optional<Enum> honeycombFromName(QStringView name)
{
    for (const auto &[candidate, enumerator] : HoneycombNames<Enum>::table) {
        if (candidate == name)
            return enumerator;
    }
    return std::nullopt;
}

// "أرقام", "حروف عربية", "حروف إنجليزية", "حروف عربية + إنجليزية"
QString honeycombBoardTypeLabel(HoneycombBoardType type);
// "نظام الأدوار", "الأسرع في الإجابة", "الوضع الفردي"
QString honeycombPlayModeLabel(HoneycombPlayMode mode);
// "الفريق الأحمر" for teamOne, "الفريق الأخضر" for teamTwo; the single player is no team and has no name.
QString honeycombTeamName(HoneycombCellOwner owner);
