#pragma once

#include <QString>

// How users reach the support staff outside the program.
struct AppContactSettings {
    QString supportEmail;       // may be empty: the backend holds an empty address
    friend bool operator==(const AppContactSettings &, const AppContactSettings &) = default;

    // The build's default support address.
    static AppContactSettings defaults();
    static QString defaultSupportEmail();

    // The address to show and copy: the default in place of an empty one.
    QString shownSupportEmail() const;
};
