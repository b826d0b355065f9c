#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QString>

class AppBadge;
class QWidget;

// The widest label of a game's badge on the hub.
inline constexpr int gameInfoBadgeMaxWidth = 260;

// A white pill with an icon and a one-line label, only as wide as its content; the label is cut with an ellipsis
// beyond maxWidth and shown whole in the tooltip.
AppBadge *createGameInfoBadge(AppIcon icon, const QString &label, int maxWidth, QWidget *parent = nullptr);
