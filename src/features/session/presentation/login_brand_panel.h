#pragma once

#include <QWidget>

class QLabel;

// The sign-in screen's brand: icon tile, product name, tagline, the maker's line and address, and on wide windows
// three pills naming what the program does. White text over the screen's background.
class LoginBrandPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBrandPanel(QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

private:
    bool m_compact = false;
    QWidget *m_tile;
    QWidget *m_compactTile;
    QLabel *m_name;
    QLabel *m_latinName;
    QLabel *m_tagline;
    QWidget *m_pills;
};
