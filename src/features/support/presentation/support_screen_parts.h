#pragma once

#include <QString>
#include <QTabWidget>

class QScrollArea;
class QWidget;

// The support screen's tabs, with their bar in the kit's look (QTabWidget takes its own tab bar only from a
// subclass).
class SupportTabs : public QTabWidget
{
public:
    explicit SupportTabs(QWidget *parent);
};

// A tab's content in a scroll area of the kit, named `name`.
QScrollArea *supportScrollingColumn(QWidget *column, const QString &name);
