#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The plain light page of the sign-up, legal document and password-reset screens: a title bar with the title centred
// and a back button, then one centred card of limited width. The colours are fixed, not the theme's.
class AuthPageFrame : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor pageColor{0xF2, 0xF6, 0xF2};
    static inline const QColor cardColor{0xF7, 0xFA, 0xF7};
    static inline const QColor cardBorderColor{0xD9, 0xE4, 0xDB};
    static inline const QColor textColor{0x1F, 0x1F, 0x1F};
    static inline const QColor secondaryTextColor{0x5F, 0x6B, 0x63};

    // scrollPage: the whole card scrolls with the page; otherwise the card takes the page's height and its content
    // manages its own scrolling.
    AuthPageFrame(QString title, int maxCardWidth, bool scrollPage, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QWidget *card() const { return m_card; }
    QVBoxLayout *cardLayout() const { return m_cardLayout; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QFont sizedFont(int pixelSize, QFont::Weight weight = QFont::Normal) const;

private:
    QLabel *m_title;
    QToolButton *m_backButton;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
};
