#pragma once

#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;

// The small views of the source questions page.

// The search field and the category drop-down: side by side (two parts to one) from 720 px, else one above the other.
class SourceFiltersRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideWidth = 720;

    explicit SourceFiltersRow(QWidget *parent = nullptr);
    void addPart(QWidget *part, int stretch);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
};

// The chip an audit leaves on a card: "الجودة جيدة", "أخطاء بنيوية N" or "تنبيهات جودة N".
QString sourceQualityChipText(const std::optional<QuestionQualityReport> &report);
// "سهل", "متوسط" or "صعب"; any other stored value reads as "متوسط".
QString sourceDifficultyLabel(const QString &difficulty);

// One question of the page: its text, chips, answer, options and the buttons "تعديل" and "حذف".
class SourceQuestionCard : public QWidget
{
    Q_OBJECT

public:
    // qualityChip: the audit's chip text, none before an audit. sourceEnabled: whether the games offer the source;
    // a stopped source's questions are not available in them, and the card says so.
    SourceQuestionCard(const AdminSourceQuestion &question, const std::optional<QString> &qualityChip,
                       bool sourceEnabled = true, QWidget *parent = nullptr);

    const AdminSourceQuestion &question() const { return m_question; }
    QStringList chipTexts() const;
    void setActionsEnabled(bool enabled);

Q_SIGNALS:
    void editRequested(const AdminSourceQuestion &question);
    void deleteRequested(const AdminSourceQuestion &question);

private:
    AdminSourceQuestion m_question;
    QAbstractButton *m_edit;
    QAbstractButton *m_delete;
};

// A right-to-left dialog of right-aligned lines in a scrolling column, under an optional intro: the result dialogs of
// the page and the issue dialogs of the editor. It closes with its filled button ("حسنًا" unless given; accepted) or,
// when given one, with its outlined "no" button (rejected). Without one, Enter closes it as its filled button does.
class SourceLinesDialog : public QDialog
{
    Q_OBJECT

public:
    SourceLinesDialog(const QString &title, const QStringList &lines, int contentWidth, QWidget *parent = nullptr,
                      const QString &intro = {}, const QString &yesText = {}, const QString &noText = {});

    QStringList lines() const;
    // Whether it asks yes or no rather than only closing.
    bool asksAQuestion() const { return m_asks; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_asks = false;
};
