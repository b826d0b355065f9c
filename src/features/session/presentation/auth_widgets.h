#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>
#include <QWidget>

class QAction;

// Pieces shared by the sign-in, sign-up and password-reset screens.

// The glyphs these screens draw beside their fields and in the diagnostics dialog.
enum class AuthGlyph { email, lock, eye, eyeCrossed, cloudOk, cloudOff, verified, copy, cards, bank, games };

QIcon makeAuthIcon(AuthGlyph glyph, const QColor &color);

// "1.0.0+61 • Release Candidate" and the longer form the diagnostics show.
QString appVersionLabelText();
QString appVersionDetailText();
// The maker's web address, a setting of the build.
QString makerWebAddress();

// An e-mail field: left to right, single line, no suggestions, with an e-mail glyph at its start.
QLineEdit *createEmailField(const QColor &iconColor, QWidget *parent);

// A password field whose characters show as "•" while hidden, with an eye button at its end that toggles that.
class AuthPasswordField : public QLineEdit
{
    Q_OBJECT

public:
    AuthPasswordField(const QColor &iconColor, bool withLockGlyph, QWidget *parent = nullptr);

    bool isPasswordHidden() const { return m_hidden; }
    void setPasswordHidden(bool hidden);
    // The eye button follows the field's enabled state; this turns it off alone.
    void setToggleEnabled(bool enabled);
    QAction *toggleAction() const { return m_toggle; }

private:
    QColor m_iconColor;
    QAction *m_toggle;
    bool m_hidden = true;
};

// The rounded tile with the program's icon.
QWidget *createBrandTile(int size, QWidget *parent);

// A label that reports presses anywhere on it.
class TappableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TappableLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
