#pragma once

#include <QCoroTask>

class QWidget;

// The automatic update check that the root view starts once, shortly after the first frame. Stand-in until the
// self-update lands: it decides nothing is due and shows nothing.
class UpdateAutoCheckCoordinator
{
public:
    // Shows its dialogs over the context when a check is due.
    QCoro::Task<> run(QWidget *context);
};
