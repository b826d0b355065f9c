#pragma once

#include <QPlainTextEdit>

// A multi-line plain-text field that holds at most maxLength() characters (UTF-16 units, as QLineEdit counts),
// however the text arrives: typed, pasted, dropped or composed. Pasted text that does not fit is cut to the room
// left.
class AppLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AppLimitedTextEdit(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength);
    int length() const;

    // The field grows with its text from minLines to maxLines high, then scrolls.
    void setLineRange(int minLines, int maxLines);

Q_SIGNALS:
    void lengthChanged(int length);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // What may still be inserted in place of the selection.
    int room() const;
    void enforceLimit();
    void fitHeight();

    int m_maxLength;
    int m_lastLength = 0;
    int m_minLines = 0;
    int m_maxLines = 0;
};
