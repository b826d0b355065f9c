/*
 * The date and clock displays a user sees; each is shown by default.
 */
#pragma once

struct UserGeneralSettings {
    bool showHijriDate = true;
    bool showGregorianDate = true;
    bool showClock = true;
    friend bool operator==(const UserGeneralSettings &, const UserGeneralSettings &) = default;
};
