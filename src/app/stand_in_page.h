#pragma once

#include <QCoroTask>
#include <QWidget>

class AppServices;

// A page that is still being prepared: its title, a short note and a way to sign out, so the session can be walked
// through before the real page lands.
class StandInPage : public QWidget
{
    Q_OBJECT

public:
    StandInPage(AppServices &services, QString title, QWidget *parent = nullptr);

public Q_SLOTS:
    QCoro::Task<> signOut();

private:
    AppServices &m_services;
};
