#pragma once

#include <QObject>
#include <QString>

#include <optional>

class PreferencesWriteError;

// The one word, in a run of the program, that this machine's local settings cannot be written. A flow that is not
// itself a save the user pressed goes on with the values held in memory and reports its failed write here: the first
// report is kept for the main window to show, and every later one adds nothing.
class PreferencesWriteNotice : public QObject
{
    Q_OBJECT

public:
    explicit PreferencesWriteNotice(QObject *parent = nullptr);
    ~PreferencesWriteNotice() override;

    void report(const PreferencesWriteError &error);
    // Whether a write has failed in this run.
    bool hasReport() const { return m_reported; }
    // The sentence to show, naming the folder: once, after the first report; nothing before it, and nothing after it
    // was taken.
    std::optional<QString> take();

Q_SIGNALS:
    // The first report of the run: take() now gives its sentence.
    void reported();

private:
    bool m_reported = false;
    std::optional<QString> m_untold;
};
