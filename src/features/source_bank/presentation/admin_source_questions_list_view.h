#pragma once

#include "features/source_bank/domain/admin_source_question.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class AdminSourceQuestionsController;
class AppBadge;
class AppPrimaryButton;
class AppSecondaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SourceQuestionCard;

// The list of a source's curated questions as the page shows it once loaded: the source's summary, the toolbar, the
// search and category filter, the pagers and a card per question of the page shown, or the empty state. It follows
// the controller; the actions it offers are asked of the page through its signals.
class AdminSourceQuestionsListView : public QWidget
{
    Q_OBJECT

public:
    explicit AdminSourceQuestionsListView(AdminSourceQuestionsController &controller, QWidget *parent = nullptr);

    QList<SourceQuestionCard *> cards() const { return m_cards; }

    void render();
    void renderCards();

Q_SIGNALS:
    void addRequested();
    void importRequested();
    void templateRequested();
    void exportRequested();
    void deleteAllRequested();
    void auditRequested();
    void refreshRequested();
    void editRequested(const AdminSourceQuestion &question);
    void deleteRequested(const AdminSourceQuestion &question);

private:
    QWidget *buildIntro();
    QWidget *buildToolbar();
    QWidget *buildFilters();
    QWidget *buildPager(const QString &name);
    QWidget *buildEmptyState();

    void renderPagers();
    void renderCategories();
    // Moves the focus off the cards (to the scroll area) before they are disabled or replaced.
    void releaseCardFocus();

    AdminSourceQuestionsController &m_controller;
    AppBadge *m_totalChip = nullptr;
    AppBadge *m_categoryCountChip = nullptr;
    AppBadge *m_auditChip = nullptr;
    AppPrimaryButton *m_addButton = nullptr;
    AppSecondaryButton *m_importButton = nullptr;
    AppSecondaryButton *m_templateButton = nullptr;
    AppSecondaryButton *m_exportButton = nullptr;
    AppSecondaryButton *m_deleteAllButton = nullptr;
    AppSecondaryButton *m_auditButton = nullptr;
    AppSecondaryButton *m_refreshButton = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QStringList m_shownCategories;
    QList<QWidget *> m_pagers;
    QWidget *m_cardsBox = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QList<SourceQuestionCard *> m_cards;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyHint = nullptr;
    QScrollArea *m_contentScroll = nullptr;
    int m_renderedPage = -1;
};
