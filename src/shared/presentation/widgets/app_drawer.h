#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// A side panel that slides over its host from the reading-start edge (the right in right-to-left) above a
// dimmed backdrop; a tap on the backdrop or Escape closes it. The panel itself is transparent: the content
// draws its own background.
class AppDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int slideMilliseconds = 250;

    explicit AppDrawer(QWidget *host);

    // Takes ownership; the content fills the panel's height.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    int panelWidth() const { return m_panelWidth; }
    void setPanelWidth(int width);

    bool isOpen() const { return m_open; }
    void openDrawer();
    void closeDrawer();

    // Where the panel stands now in host coordinates (moves while sliding).
    QRect panelGeometry() const;

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setOpen(bool open);
    void layoutPanel();

    QPointer<QWidget> m_content;
    int m_panelWidth = 270;
    bool m_open = false;
    qreal m_progress = 0; // 0 closed, 1 open
    QVariantAnimation m_slide;
};
