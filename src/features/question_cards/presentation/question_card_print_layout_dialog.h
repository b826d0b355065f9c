#pragma once

#include <QDialog>

// Asks how many cards go on each A4 sheet: it finishes with 1, 2 or 4, or rejected on "إلغاء" or a click outside it.
class QuestionCardPrintLayoutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionCardPrintLayoutDialog(QWidget *parent = nullptr);

    // Shown without modality: a modal window would swallow the click outside it that closes it. Its filter keeps
    // that click from reaching the page below.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
