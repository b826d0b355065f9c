#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One named theme of the catalog that administrators keep; the four built-in themes are always part of it.
struct AppThemeCatalogItem {
    QString themeKey;
    QString labelAr;
    QString colorHex;
    bool isActive = true;
    bool isSystem = false; // a built-in theme
    int sortOrder = 100;

    // colorHex read as a hexadecimal number (its first "#" removed, low 24 bits); #5B3FD6 when it is none.
    QColor color() const;

    friend bool operator==(const AppThemeCatalogItem &, const AppThemeCatalogItem &) = default;
};

// purple, blue, green, orange: active, built-in, sort orders 10 to 40.
QList<AppThemeCatalogItem> builtInThemeCatalogItems();
