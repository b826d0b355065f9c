#pragma once

#include "features/admin/presentation/theme/admin_theme_form.h"
#include "theme/app_theme_catalog_item.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QTime>

#include <optional>

class AppSwitch;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QSlider;
class QTimeEdit;

// The day of an occasion's start or end, between the first and the last date offered.
class AdminDatePickerDialog : public QDialog
{
    Q_OBJECT

public:
    AdminDatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }
    QDate date() const;

private:
    QCalendarWidget *m_calendar;
};

// The hour and minute of an occasion's start or end.
class AdminTimePickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AdminTimePickerDialog(QTime initial, QWidget *parent = nullptr);
    QTimeEdit *timeField() const { return m_time; }
    QTime time() const;

private:
    QTimeEdit *m_time;
};

// Mixes a colour from its red, green and blue channels.
class AdminColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AdminColorPickerDialog(const QColor &start, QWidget *parent = nullptr);
    QSlider *channelSlider(int channel) const { return m_sliders[channel]; }
    QColor color() const;

private:
    void redraw();

    QSlider *m_sliders[3] = {};
    QLabel *m_values[3] = {};
    QLabel *m_swatch = nullptr;
};

// Adds a permanent theme (none) or edits an added one: its name, colour, order and availability. "حفظ" closes the
// dialog only when the three are valid.
class AdminPermanentThemeDialog : public QDialog
{
    Q_OBJECT

public:
    AdminPermanentThemeDialog(const std::optional<AppThemeCatalogItem> &theme, int newSortOrder,
                              QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *colorField() const { return m_color; }
    QLineEdit *orderField() const { return m_order; }
    AppSwitch *activeSwitch() const { return m_active; }
    QString colorError() const;
    QString generalError() const;
    const std::optional<AdminThemeForm::PermanentThemeResult> &result() const { return m_result; }

    void trySave();

private:
    void showErrors(const std::optional<QString> &color, const std::optional<QString> &general);
    void redrawSwatch();

    QLineEdit *m_name;
    QLineEdit *m_color;
    QLineEdit *m_order;
    AppSwitch *m_active;
    QLabel *m_swatch;
    QLabel *m_colorError;
    QLabel *m_generalError;
    std::optional<AdminThemeForm::PermanentThemeResult> m_result;
};
