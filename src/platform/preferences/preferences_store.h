#pragma once

#include "platform/errors/app_error.h"
#include "platform/preferences/preference_key.h"
#include "platform/preferences/preferences_write_notice.h"
#include "platform/preferences/stored_json.h"

#include <QAnyStringView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

template <typename T>
concept PreferenceValue = std::same_as<T, QString> || std::same_as<T, bool> || std::same_as<T, double>
    || std::same_as<T, int> || std::same_as<T, QStringList> || std::same_as<T, StoredJson>;

// A write of the local preferences that did not reach the disk. Its text says so and names the folder, so that a
// screen can tell the teacher what to mend there rather than blame what it was doing.
class PreferencesWriteError : public AppError
{
public:
    explicit PreferencesWriteError(const QString &folder);
    ~PreferencesWriteError() override;
};

// The local key-value preferences of this machine's user: one INI file. A missing entry, or one that does not read
// as the asked type, gives the fallback (or nothing, read as an optional value). Writes reach the file at once; a
// failed write throws PreferencesWriteError, and the value stays held in memory for this run.
//
// Only a save the user pressed answers for its own failure. A flow with another purpose (signing in, the theme, a
// game, an update check, a cache) writes through writeOrReport(): a failure goes to writeNotice(), told once per run,
// and the flow goes on with the values held in memory.
class PreferencesStore
{
public:
    explicit PreferencesStore(QString filePath);
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    const QString &filePath() const { return m_filePath; }
    PreferencesWriteNotice &writeNotice() { return *m_writeNotice; }

    // Writes that belong together: every value is held before the file is written, once, at the end. Throws
    // PreferencesWriteError when it cannot be, with every value still held in memory for this run.
    void writeTogether(const std::function<void()> &writes);
    // As writeTogether, for a flow that is not a save the user pressed: a failure is reported to writeNotice() instead
    // of thrown. False when the values are held in memory only.
    bool writeOrReport(const std::function<void()> &writes);

    template <PreferenceValue T>
    T value(QAnyStringView key, const T &fallback) const
    {
        return optionalValue<T>(key).value_or(fallback);
    }
    template <PreferenceValue T>
    T value(const PreferenceKey<T> &key) const
    {
        return value<T>(key.name, key.fallback);
    }

    // Nothing when the entry is missing or does not read as T.
    template <PreferenceValue T>
    std::optional<T> optionalValue(QAnyStringView key) const;
    template <PreferenceValue T>
    std::optional<T> optionalValue(const PreferenceKey<T> &key) const
    {
        return optionalValue<T>(key.name);
    }

    template <PreferenceValue T>
    void setValue(QAnyStringView key, const T &value)
    {
        if constexpr (std::same_as<T, StoredJson>)
            write(key, QVariant(value.text()));
        else
            write(key, QVariant::fromValue(value));
    }
    template <PreferenceValue T>
    void setValue(const PreferenceKey<T> &key, const T &value)
    {
        setValue<T>(key.name, value);
    }

    // Nothing removes the entry, so that the next read gives the fallback.
    template <PreferenceValue T>
    void setOrRemove(QAnyStringView key, const std::optional<T> &value)
    {
        if (value)
            setValue<T>(key, *value);
        else
            remove(key);
    }
    template <PreferenceValue T>
    void setOrRemove(const PreferenceKey<T> &key, const std::optional<T> &value)
    {
        setOrRemove<T>(key.name, value);
    }

    bool contains(QAnyStringView key) const;
    void remove(QAnyStringView key);
    template <PreferenceValue T>
    void remove(const PreferenceKey<T> &key)
    {
        remove(key.name);
    }

private:
    QVariant read(QAnyStringView key) const;
    void write(QAnyStringView key, const QVariant &value);
    void sync();

    static std::optional<QString> toText(const QVariant &stored);
    static std::optional<bool> toFlag(const QVariant &stored);
    static std::optional<double> toReal(const QVariant &stored);
    static std::optional<int> toWhole(const QVariant &stored);
    static std::optional<QStringList> toTextList(const QVariant &stored);

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<PreferencesWriteNotice> m_writeNotice;
    // Inside writeTogether: the file is written once the outermost group has made its changes.
    int m_groupDepth = 0;
    // Writes and removals (nothing) that have not reached the file yet: read from here, and sent with the next save.
    QHash<QString, std::optional<QVariant>> m_unsaved;
};

template <PreferenceValue T>
std::optional<T> PreferencesStore::optionalValue(QAnyStringView key) const
{
    if (!contains(key))
        return std::nullopt;
    const QVariant stored = read(key);
    if constexpr (std::same_as<T, QString>) {
        return toText(stored);
    } else if constexpr (std::same_as<T, bool>) {
        return toFlag(stored);
    } else if constexpr (std::same_as<T, double>) {
        return toReal(stored);
    } else if constexpr (std::same_as<T, int>) {
        return toWhole(stored);
    } else if constexpr (std::same_as<T, QStringList>) {
        return toTextList(stored);
    } else {
        const std::optional<QString> text = toText(stored);
        if (!text)
            return std::nullopt;
        return StoredJson(*text);
    }
}
