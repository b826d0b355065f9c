#include "platform/preferences/preferences_store.h"

#include "platform/errors/app_error.h"
#include "platform/text/isolated_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

PreferencesWriteError::PreferencesWriteError(const QString &folder)
    : AppError(withPathLine(u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:"_s, QDir::toNativeSeparators(folder)))
{
}

PreferencesWriteError::~PreferencesWriteError() = default;

PreferencesStore::PreferencesStore(QString filePath)
    : m_filePath(std::move(filePath))
    , m_writeNotice(std::make_unique<PreferencesWriteNotice>())
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
}

PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::contains(QAnyStringView key) const
{
    if (!m_unsaved.isEmpty()) {
        const auto unsaved = m_unsaved.constFind(key.toString());
        if (unsaved != m_unsaved.cend())
            return unsaved->has_value();
    }
    return m_settings->contains(key);
}

void PreferencesStore::remove(QAnyStringView key)
{
    m_unsaved.insert(key.toString(), std::nullopt);
    if (m_groupDepth == 0)
        sync();
}

void PreferencesStore::writeTogether(const std::function<void()> &writes)
{
    ++m_groupDepth;
    try {
        writes();
    } catch (...) {
        --m_groupDepth;
        throw;
    }
    if (--m_groupDepth == 0 && !m_unsaved.isEmpty())
        sync();
}

bool PreferencesStore::writeOrReport(const std::function<void()> &writes)
{
    try {
        writeTogether(writes);
    } catch (const PreferencesWriteError &error) {
        m_writeNotice->report(error);
        return false;
    }
    return true;
}

QVariant PreferencesStore::read(QAnyStringView key) const
{
    if (!m_unsaved.isEmpty()) {
        const auto unsaved = m_unsaved.constFind(key.toString());
        if (unsaved != m_unsaved.cend())
            return unsaved->value_or(QVariant());
    }
    return m_settings->value(key);
}

void PreferencesStore::write(QAnyStringView key, const QVariant &value)
{
    // Rewriting the whole file for a value it already holds costs a disk write on every theme recomputation. After a
    // failed write the values held are only in memory: they are written again, so that a second try is a real one.
    if (m_unsaved.isEmpty() && m_settings->contains(key) && m_settings->value(key) == value)
        return;
    m_unsaved.insert(key.toString(), value);
    if (m_groupDepth == 0)
        sync();
}

void PreferencesStore::sync()
{
    // QSettings keeps the first error it met for as long as it lives, so after a failure a fresh one (the file as it
    // is now) takes every change that has not reached the file, and this write is judged by its own outcome.
    if (m_settings->status() != QSettings::NoError)
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    for (auto change = m_unsaved.cbegin(); change != m_unsaved.cend(); ++change) {
        if (change.value())
            m_settings->setValue(change.key(), *change.value());
        else
            m_settings->remove(change.key());
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        m_unsaved.clear();
        return;
    }
    throw PreferencesWriteError(QFileInfo(m_filePath).absolutePath());
}

// The INI file keeps every scalar as text, so each reader accepts the text form of its type.

std::optional<QString> PreferencesStore::toText(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return std::nullopt;
}

std::optional<bool> PreferencesStore::toFlag(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const QString text = stored.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<double> PreferencesStore::toReal(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Double)
        return stored.toDouble();
    bool ok = false;
    const double result = QLocale::c().toDouble(stored.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<int> PreferencesStore::toWhole(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Int)
        return stored.toInt();
    bool ok = false;
    const int result = stored.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}

std::optional<QStringList> PreferencesStore::toTextList(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::QStringList:
        return stored.toStringList();
    case QMetaType::QString:
        return QStringList{stored.toString()}; // a one-entry list reads back as its only text
    case QMetaType::QVariantList: {
        QStringList texts;
        const QVariantList items = stored.toList();
        for (const QVariant &item : items) {
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            texts.append(item.toString());
        }
        return texts;
    }
    case QMetaType::UnknownType:
        return QStringList(); // an empty list is written as an invalid value
    default:
        return std::nullopt;
    }
}
