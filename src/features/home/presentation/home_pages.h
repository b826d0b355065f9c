#pragma once

#include "shared/presentation/widgets/app_main_section.h"

#include <QHash>

#include <functional>

class QWidget;

// The page each area of the home screen opens, built when it opens. The program names the other areas' pages;
// tests hand the home screen their own.
using HomePageFactory = std::function<QWidget *()>;
using HomePages = QHash<AppMainSection, HomePageFactory>;
