#pragma once

#include <QColor>
#include <QDialog>

class QLabel;
class QLineEdit;
class QSlider;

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
