#pragma once

// A page whose flows are read for the guard asked after each wait (guard_refused.cpp, guard_allowed.cpp).
class GuardPage : public QWidget
{
    Q_OBJECT

public:
    QCoro::Task<> load();
    QCoro::Task<> loadOnOneBranch(bool quick);
    QCoro::Task<> loadAndStore();
    QCoro::Task<> loadOrSayWhy();
    QCoro::Task<> loadWhenGone();
    QCoro::Task<> loadEach(QStringList names);
    QCoro::Task<> loadThenRender();
    QCoro::Task<> loadInSteps(int step);

    QCoro::Task<> reload();
    QCoro::Task<> reloadOrStop();
    QCoro::Task<> reloadOrFinish();
    QCoro::Task<> reloadEach(QStringList names);
    QCoro::Task<> reloadOrSayWhy();
    QCoro::Task<> reloadLatest();
    QCoro::Task<> reloadQuietly(QString name);

Q_SIGNALS:
    void changed();

private:
    void render();
    static QString describe(QString name);
};
