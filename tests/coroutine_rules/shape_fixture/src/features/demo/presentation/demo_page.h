#pragma once

// A QObject may wait in its members: its flows guard themselves.
class DemoPage : public QWidget
{
    Q_OBJECT

public:
    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> close();
    QCoro::Task<> rename();
    void refresh();
};

// A class template cannot carry Q_OBJECT: it is a QObject by its base.
template <typename Row>
class DemoList final : public DemoPage
{
public:
    QCoro::Task<> reload() { co_await m_repository.load(); }
};

// No QObject: nothing can tell a flow of it that it is gone.
class DemoExporter
{
public:
    QCoro::Task<> write(QString path);
    QCoro::Task<> flush() { co_await m_file.flush(); }
    QCoro::Task<> forward() { return writeDemoFile(m_path); }
};
