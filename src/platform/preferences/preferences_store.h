#pragma once

#include "platform/preferences/preference_key.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <memory>

class QSettings;

template <typename T>
concept PreferenceValue = std::same_as<T, QString> || std::same_as<T, bool> || std::same_as<T, double>
    || std::same_as<T, int> || std::same_as<T, QStringList>;

// The local key-value preferences of this machine's user: one INI file. A missing entry, or one that does not read
// as the asked type, gives the fallback. Writes reach the file at once; a failed write throws AppError.
class PreferencesStore
{
public:
    explicit PreferencesStore(QString filePath);
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    const QString &filePath() const { return m_filePath; }

    template <PreferenceValue T>
    T value(QAnyStringView key, const T &fallback) const;
    template <PreferenceValue T>
    T value(const PreferenceKey<T> &key) const
    {
        return value<T>(key.name, key.fallback);
    }

    template <PreferenceValue T>
    void setValue(QAnyStringView key, const T &value)
    {
        write(key, QVariant::fromValue(value));
    }

    bool contains(QAnyStringView key) const;
    void remove(QAnyStringView key);

private:
    QVariant read(QAnyStringView key) const;
    void write(QAnyStringView key, const QVariant &value);
    void sync();

    static QString toText(const QVariant &stored, const QString &fallback);
    static bool toFlag(const QVariant &stored, bool fallback);
    static double toReal(const QVariant &stored, double fallback);
    static int toWhole(const QVariant &stored, int fallback);
    static QStringList toTextList(const QVariant &stored, const QStringList &fallback);

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};

template <PreferenceValue T>
T PreferencesStore::value(QAnyStringView key, const T &fallback) const
{
    if (!contains(key))
        return fallback;
    const QVariant stored = read(key);
    if constexpr (std::same_as<T, QString>)
        return toText(stored, fallback);
    else if constexpr (std::same_as<T, bool>)
        return toFlag(stored, fallback);
    else if constexpr (std::same_as<T, double>)
        return toReal(stored, fallback);
    else if constexpr (std::same_as<T, int>)
        return toWhole(stored, fallback);
    else
        return toTextList(stored, fallback);
}
