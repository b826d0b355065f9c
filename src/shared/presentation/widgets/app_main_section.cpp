/*
 * Converts each AppMainSection to the fixed text name it is stored and compared by, and back
 * again. Both directions search the same table one pair at a time.
 */
#include "shared/presentation/widgets/app_main_section.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// There is one pair per enumerator. A section missing from this table would get an empty name, and
// its name could not be read back.
const std::array<std::pair<AppMainSection, QString>, 10> sectionNames = {{
    {AppMainSection::home, u"home"_s},
    {AppMainSection::questions, u"questions"_s},
    {AppMainSection::questionCards, u"questionCards"_s},
    {AppMainSection::games, u"games"_s},
    {AppMainSection::reports, u"reports"_s},
    {AppMainSection::notifications, u"notifications"_s},
    {AppMainSection::support, u"support"_s},
    {AppMainSection::moderationReview, u"moderationReview"_s},
    {AppMainSection::admin, u"admin"_s},
    {AppMainSection::settings, u"settings"_s},
}};

} // namespace

QString appMainSectionName(AppMainSection section)
{
    for (const auto &[value, name] : sectionNames) {
        if (value == section)
            return name;
    }
    return {};
}

// The comparison is exact and case-sensitive, so "Home" or " home" gives nothing.
std::optional<AppMainSection> appMainSectionFromName(const QString &name)
{
    for (const auto &[value, sectionName] : sectionNames) {
        if (sectionName == name)
            return value;
    }
    return std::nullopt;
}
