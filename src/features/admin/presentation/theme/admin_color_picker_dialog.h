/*
 * Declares the channel dialog. The slider and label arrays start out null, and the constructor
 * fills them. channelSlider() expects 0, 1 or 2 for red, green and blue.
 */
#pragma once

#include "shared/presentation/widgets/app_form_dialog.h"

#include <QColor>

class QLabel;
class QLineEdit;
class QSlider;

// Mixes a colour from its red, green and blue channels.
class AdminColorPickerDialog : public AppFormDialog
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
