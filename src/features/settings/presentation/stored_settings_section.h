#pragma once

#include "platform/async/flow_guard.h"
#include "platform/errors/failure_text.h"
#include "platform/preferences/preferences_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// What the teacher is told after each operation on a locally stored section.
struct StoredSettingsSectionTexts {
    QString loadFailed;
    QString saved;
    QString saveFailed;
    QString restored;
    QString restoreFailed;
};

// One section of the settings screen kept in local storage, as the screen and the section's view see it: loaded
// when the screen opens, edited in the screen, then applied or put back to its defaults. changed() announces every
// change and messageRequested() what the teacher is told after each operation; no operation throws.
class StoredSettingsSection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isLoading() const = 0;
    virtual bool isSaving() const = 0;
    // The edited copy differs from the last saved one.
    virtual bool isDirty() const = 0;
    // Another operation of the section (a backup being created) keeps it from saving or restoring.
    virtual bool isBlocked() const = 0;

    virtual QCoro::Task<> load() = 0;
    virtual QCoro::Task<> apply() = 0;
    virtual QCoro::Task<> restoreDefaults() = 0;

    // For a change the section's own operations do not make (the backup being created).
    void announceChange() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);
};

// A stored section of one settings record: the edited copy beside the last saved one, kept in the storage given.
template <typename Settings>
class StoredSettings final : public StoredSettingsSection
{
public:
    // How the section reaches its storage. Each starts the storage's own task for the user; none is a coroutine
    // itself, so its captures stay with the copy an operation holds while it waits.
    struct Storage {
        std::function<QCoro::Task<Settings>(QString userId)> load;
        std::function<QCoro::Task<>(QString userId, Settings settings)> save;
        std::function<QCoro::Task<>(QString userId)> restoreDefaults;
        // Saving and restoring go ahead with nobody signed in (the storage then holds the values for the session).
        bool savesWithoutUser = false;
    };
    // What a section may add: which differences count, what blocks it, what happens before a restore.
    struct Rules {
        std::function<bool(const Settings &edited, const Settings &saved)> differs = {};
        std::function<bool()> blocked = {};
        std::function<void()> beforeRestore = {};
    };

    StoredSettings(Storage storage, StoredSettingsSectionTexts texts, std::function<std::optional<QString>()> userId,
                   Rules rules = {}, QObject *parent = nullptr)
        : StoredSettingsSection(parent)
        , m_storage(std::move(storage))
        , m_texts(std::move(texts))
        , m_userId(std::move(userId))
        , m_rules(std::move(rules))
    {
    }

    const Settings &edited() const { return m_edited; }
    const Settings &saved() const { return m_saved; }
    void setEdited(const Settings &settings)
    {
        m_edited = settings;
        Q_EMIT changed();
    }
    // Stored by another way than apply(): the edited and the saved copy both become these; announces nothing.
    void setStored(const Settings &settings) { m_edited = m_saved = settings; }

    bool isLoading() const override { return m_loading; }
    bool isSaving() const override { return m_saving; }
    bool isDirty() const override { return m_rules.differs ? m_rules.differs(m_edited, m_saved) : m_edited != m_saved; }
    bool isBlocked() const override { return m_rules.blocked && m_rules.blocked(); }

    QCoro::Task<> load() override
    {
        const FlowGuard guard(this);
        const std::optional<QString> user = m_userId();
        if (user) {
            const auto load = m_storage.load; // a copy keeps the storage alive while it works
            std::optional<Settings> loaded;
            try {
                loaded = co_await load(*user);
            } catch (const std::exception &) {
            }
            if (!guard.alive())
                co_return;
            if (loaded)
                m_edited = m_saved = *loaded;
            else
                Q_EMIT messageRequested(m_texts.loadFailed);
        }
        m_loading = false;
        Q_EMIT changed();
    }

    QCoro::Task<> apply() override
    {
        const FlowGuard guard(this);
        const std::optional<QString> user = m_userId();
        if ((!user && !m_storage.savesWithoutUser) || m_saving || isBlocked() || !isDirty())
            co_return;
        m_saving = true;
        Q_EMIT changed();
        const Settings written = m_edited;
        const auto save = m_storage.save;
        bool saved = false;
        const QString saveFailed = m_texts.saveFailed;
        QString failure = saveFailed;
        try {
            co_await save(user.value_or(QString()), written);
            saved = true;
        } catch (const PreferencesWriteError &error) {
            failure = failureText(saveFailed, error); // the folder is what the teacher can mend
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return;
        if (saved) {
            m_saved = written;
            Q_EMIT messageRequested(m_texts.saved);
        } else {
            Q_EMIT messageRequested(failure);
        }
        m_saving = false;
        Q_EMIT changed();
    }

    QCoro::Task<> restoreDefaults() override
    {
        if (!m_saving && m_rules.beforeRestore)
            m_rules.beforeRestore();
        const FlowGuard guard(this);
        const std::optional<QString> user = m_userId();
        if ((!user && !m_storage.savesWithoutUser) || m_saving || isBlocked())
            co_return;
        m_saving = true;
        Q_EMIT changed();
        const auto restore = m_storage.restoreDefaults;
        bool restored = false;
        const QString restoreFailed = m_texts.restoreFailed;
        QString failure = restoreFailed;
        try {
            co_await restore(user.value_or(QString()));
            restored = true;
        } catch (const PreferencesWriteError &error) {
            failure = failureText(restoreFailed, error);
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return;
        if (restored) {
            m_edited = m_saved = Settings();
            Q_EMIT messageRequested(m_texts.restored);
        } else {
            Q_EMIT messageRequested(failure);
        }
        m_saving = false;
        Q_EMIT changed();
    }

private:
    Storage m_storage;
    StoredSettingsSectionTexts m_texts;
    std::function<std::optional<QString>()> m_userId;
    Rules m_rules;
    Settings m_edited = {};
    Settings m_saved = {};
    bool m_loading = true;
    bool m_saving = false;
};
