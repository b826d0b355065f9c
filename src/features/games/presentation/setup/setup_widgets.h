#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QWidget>

class QLabel;

// A rounded note: an optional icon before wrapped plain text, on a tint with a thin border.
class NoteBox : public QWidget
{
    Q_OBJECT

public:
    NoteBox(AppIcon icon, QString text, QColor textColor, QColor fill, QColor border, QWidget *parent = nullptr);

    QString text() const;
    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QColor m_fill;
    QColor m_border;
};
