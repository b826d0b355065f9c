/*
 * Keeps a source's questions with a lowercased search key and a trimmed category for each,
 * prepared in setQuestions; refilter turns the search text and chosen category into m_filtered, a
 * list of indices into m_questions, and the pages are cut from it. Each setter returns whether
 * anything changed, and a new search or category goes back to the first page.
 */
#include "features/source_bank/presentation/admin_source_question_list.h"

#include <QSet>

#include <algorithm>

namespace {

QString searchKeyOf(const AdminSourceQuestion &question)
{
    // A search text never holds a line break, so it cannot match across two of the fields.
    return question.text.toLower() + u'\n' + question.correct.toLower() + u'\n' + question.category.toLower();
}

} // namespace

bool AdminSourceQuestionList::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return false;
    m_searchText = text;
    m_page = 0;
    refilter();
    return true;
}

bool AdminSourceQuestionList::setSelectedCategory(const QString &category)
{
    // A category that none of the current questions carries falls back to allCategories.
    const QString chosen = category == allCategories || m_categories.contains(category) ? category
                                                                                        : allCategories.toString();
    if (m_selectedCategory == chosen)
        return false;
    m_selectedCategory = chosen;
    m_page = 0;
    refilter();
    return true;
}

bool AdminSourceQuestionList::setPage(int page)
{
    const int clamped = std::clamp(page, 0, pageCount() - 1);
    // m_page can lie past the last page once the list shrinks. With m_page 5 and three pages,
    // setPage(9) clamps to 2, which equals shownPage(), yet it still stores 2 and reports a
    // change.
    if (clamped == shownPage() && clamped == m_page)
        return false;
    m_page = clamped;
    return true;
}

int AdminSourceQuestionList::pageCount() const
{
    // Rounds up, with at least one page: an empty filter still gives one page, and pageSize + 1
    // matches give two.
    return std::max(1, int((m_filtered.size() + pageSize - 1) / pageSize));
}

int AdminSourceQuestionList::shownPage() const
{
    // setQuestions keeps m_page, so a shorter list is shown from its last page instead.
    return std::min(m_page, pageCount() - 1);
}

QList<AdminSourceQuestion> AdminSourceQuestionList::filteredQuestions() const
{
    QList<AdminSourceQuestion> questions;
    questions.reserve(m_filtered.size());
    for (const int index : m_filtered)
        questions.append(m_questions.at(index));
    return questions;
}

QList<AdminSourceQuestion> AdminSourceQuestionList::shownQuestions() const
{
    QList<AdminSourceQuestion> questions;
    const qsizetype first = qsizetype(shownPage()) * pageSize;
    const qsizetype end = std::min(m_filtered.size(), first + pageSize);
    for (qsizetype position = first; position < end; ++position)
        questions.append(m_questions.at(m_filtered.at(position)));
    return questions;
}

void AdminSourceQuestionList::refilter()
{
    const QString query = m_searchText.trimmed().toLower();
    const bool everyCategory = m_selectedCategory == allCategories;
    m_filtered.clear();
    for (qsizetype index = 0; index < m_questions.size(); ++index) {
        // The selection comes from trimmed categories, so the trimmed copy is compared.
        if (!everyCategory && m_trimmedCategories.at(index) != m_selectedCategory)
            continue;
        // An empty or blank search keeps every question.
        if (!query.isEmpty() && !m_searchKeys.at(index).contains(query))
            continue;
        m_filtered.append(int(index));
    }
}

void AdminSourceQuestionList::setQuestions(QList<AdminSourceQuestion> questions)
{
    m_questions = std::move(questions);
    m_searchKeys.clear();
    m_trimmedCategories.clear();
    m_searchKeys.reserve(m_questions.size());
    m_trimmedCategories.reserve(m_questions.size());
    QSet<QString> distinct;
    for (const AdminSourceQuestion &question : std::as_const(m_questions)) {
        m_searchKeys.append(searchKeyOf(question));
        const QString category = question.category.trimmed();
        m_trimmedCategories.append(category);
        // Questions without a category are still listed but add no choice to the filter.
        if (!category.isEmpty())
            distinct.insert(category);
    }
    m_categories = QStringList(distinct.cbegin(), distinct.cend());
    std::sort(m_categories.begin(), m_categories.end());
    if (m_selectedCategory != allCategories && !distinct.contains(m_selectedCategory))
        m_selectedCategory = allCategories.toString();
    refilter();
}
