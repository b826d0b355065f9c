#pragma once

#include "features/source_bank/domain/admin_source_question.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A source's loaded questions as the page lists them: the search, the category filter and the pages of 40. Search and
// filter run over texts lower-cased once per change of the list, so typing stays quick with thousands of questions.
// The setters say whether what is shown changed.
class AdminSourceQuestionList
{
public:
    static constexpr int pageSize = 40;
    static constexpr QStringView allCategories = u"all";

    const QList<AdminSourceQuestion> &questions() const { return m_questions; }
    // A chosen category that is gone from the new list falls back to every category, so the filter agrees with what
    // the drop-down shows.
    void setQuestions(QList<AdminSourceQuestion> questions);

    const QString &searchText() const { return m_searchText; }
    bool setSearchText(const QString &text);
    // "all", or one of categories().
    const QString &selectedCategory() const { return m_selectedCategory; }
    bool setSelectedCategory(const QString &category);
    // The distinct trimmed categories of the list, blank ones left out, in the order of their character codes.
    const QStringList &categories() const { return m_categories; }

    // The page asked for; the page shown is it lowered to the last one.
    int requestedPage() const { return m_page; }
    bool setPage(int page);
    void toFirstPage() { m_page = 0; }
    int shownPage() const;
    int pageCount() const;
    int filteredCount() const { return int(m_filtered.size()); }
    QList<AdminSourceQuestion> filteredQuestions() const;
    QList<AdminSourceQuestion> shownQuestions() const;

private:
    void refilter();

    QList<AdminSourceQuestion> m_questions;
    // Per question: its lower-cased text, correct answer and category, and its trimmed category.
    QStringList m_searchKeys;
    QStringList m_trimmedCategories;
    QStringList m_categories;
    QList<int> m_filtered; // positions in m_questions passing the search and the category
    QString m_searchText;
    QString m_selectedCategory = allCategories.toString();
    int m_page = 0;
};
