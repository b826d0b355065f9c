/*
 * Maps each login background fit to its stored name and back through one table that the enum's
 * value indexes.
 */
#include "theme/app_login_background_fit.h"

namespace {

constexpr std::pair<QStringView, AppLoginBackgroundFit> fitNames[] = {
    {u"fill", AppLoginBackgroundFit::fill},
    {u"cover", AppLoginBackgroundFit::cover},
    {u"contain", AppLoginBackgroundFit::contain},
};

} // namespace

QString appLoginBackgroundFitName(AppLoginBackgroundFit fit)
{
    // The table's order must match the enum's: fill is 0, cover 1, contain 2, so cover gives
    // "cover".
    return fitNames[static_cast<std::size_t>(fit)].first.toString();
}

AppLoginBackgroundFit appLoginBackgroundFitFromStorage(const std::optional<QString> &stored)
{
    if (!stored)
        return AppLoginBackgroundFit::fill;
    // " Cover " becomes "cover" and matches; "stretch" matches nothing and falls to fill.
    const QString name = stored->trimmed().toLower();
    for (const auto &[fitName, fit] : fitNames) {
        if (name == fitName)
            return fit;
    }
    return AppLoginBackgroundFit::fill;
}
