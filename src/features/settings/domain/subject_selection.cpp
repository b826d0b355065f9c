/*
 * Keeps the subject section's cascading choices of stage, grade and period, the subjects on offer
 * for them, and the teacher's selection, all derived from catalog rows compared by their text
 * form. fromLoad seeds the state from a load and ends by calling choosePeriod. chooseStage,
 * chooseGrade and choosePeriod each recompute the next level's list with rowsWhere and clear what
 * no longer fits. toggleSubject and activeCatalogIdForSave shape what a save sends.
 */
#include "features/settings/domain/subject_selection.h"

#include "platform/json/lenient_json.h"
#include "platform/text/isolated_text.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString idKey = u"id"_s;
const QString stageKey = u"stage"_s;
const QString gradeKey = u"grade"_s;
const QString periodKey = u"period"_s;
const QString subjectKey = u"subject"_s;
const QString userSubjectIdKey = u"user_subject_id"_s;
const QString isActiveKey = u"is_active"_s;

// Keeps, in their order, the rows whose text for every listed key equals the given text; an empty
// condition list keeps every row.
QList<QJsonObject> rowsWhere(const QList<QJsonObject> &rows,
                             std::initializer_list<std::pair<QStringView, QStringView>> equal)
{
    QList<QJsonObject> matching;
    for (const QJsonObject &row : rows) {
        const bool matches = std::all_of(equal.begin(), equal.end(), [&row](const auto &condition) {
            return SubjectSelection::textOf(row, condition.first) == condition.second;
        });
        if (matches)
            matching.append(row);
    }
    return matching;
}

} // namespace

QString SubjectSelection::textOf(const QJsonObject &row, QStringView key)
{
    return LenientJson::text(row.value(key));
}

QStringList SubjectSelection::distinctTexts(const QList<QJsonObject> &rows, QStringView key)
{
    QStringList texts;
    QSet<QString> seen;
    for (const QJsonObject &row : rows) {
        const QString text = textOf(row, key);
        // Blank values are skipped, but duplicates are judged on the untrimmed text, and the sort
        // is by QString's code-unit order, so ["b", "a", "b", " "] yields ["a", "b"].
        if (text.trimmed().isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        texts.append(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

SubjectSelection SubjectSelection::fromLoad(QList<QJsonObject> catalogRows, const QList<QJsonObject> &userRows)
{
    SubjectSelection state;
    state.catalogRows = std::move(catalogRows);
    state.stages = distinctTexts(state.catalogRows, stageKey);

    for (const QJsonObject &catalogRow : std::as_const(state.catalogRows)) {
        const QString id = textOf(catalogRow, idKey);
        // Only the first saved row naming this catalog id is used, and saved rows naming ids
        // absent from the catalog never match, so they are dropped.
        const auto userRow = std::find_if(userRows.begin(), userRows.end(), [&id](const QJsonObject &row) {
            return textOf(row, u"subject_catalog_id") == id;
        });
        if (userRow == userRows.end())
            continue;
        QJsonObject entry = catalogRow;
        // user_subject_id keeps the saved row's raw id value, while is_active is stored as a real
        // bool, which the toBool() test below relies on.
        entry.insert(userSubjectIdKey, userRow->value(idKey));
        entry.insert(isActiveKey, LenientJson::exactTrue(userRow->value(isActiveKey)));
        state.selectedSubjects.append(entry);
    }

    const auto current = std::find_if(state.selectedSubjects.cbegin(), state.selectedSubjects.cend(),
                                      [](const QJsonObject &entry) { return entry.value(isActiveKey).toBool(); });
    // With no active entry the empty object makes every choice and activeCatalogId the empty text,
    // so grades and periods then list only rows whose stage (and grade) are themselves empty.
    const QJsonObject currentSubject = current == state.selectedSubjects.cend() ? QJsonObject() : *current;
    state.selectedStage = textOf(currentSubject, stageKey);
    state.selectedGrade = textOf(currentSubject, gradeKey);
    state.selectedPeriod = textOf(currentSubject, periodKey);
    state.activeCatalogId = textOf(currentSubject, idKey);

    state.grades = distinctTexts(rowsWhere(state.catalogRows, {{stageKey, state.selectedStage}}), gradeKey);
    state.periods = distinctTexts(
        rowsWhere(state.catalogRows, {{stageKey, state.selectedStage}, {gradeKey, state.selectedGrade}}), periodKey);
    state.choosePeriod(state.selectedPeriod);
    return state;
}

void SubjectSelection::chooseStage(const QString &stage)
{
    selectedStage = stage;
    grades = distinctTexts(rowsWhere(catalogRows, {{stageKey, selectedStage}}), gradeKey);
    // A grade that the new stage also offers survives; the period and the subjects on offer are
    // always cleared.
    if (!grades.contains(selectedGrade))
        selectedGrade.clear();
    selectedPeriod.clear();
    subjects.clear();
}

void SubjectSelection::chooseGrade(const QString &grade)
{
    selectedGrade = grade;
    periods = distinctTexts(rowsWhere(catalogRows, {{stageKey, selectedStage}, {gradeKey, selectedGrade}}), periodKey);
    if (!periods.contains(selectedPeriod))
        selectedPeriod.clear();
    // Cleared even when the period survives, so the subjects on offer stay empty until
    // choosePeriod is called again.
    subjects.clear();
}

void SubjectSelection::choosePeriod(const QString &period)
{
    selectedPeriod = period;
    subjects = rowsWhere(catalogRows,
                         {{stageKey, selectedStage}, {gradeKey, selectedGrade}, {periodKey, selectedPeriod}});
    // The sort is stable, so rows with the same subject text stay in catalog order; distinction()
    // is what tells such twins apart.
    std::stable_sort(subjects.begin(), subjects.end(), [](const QJsonObject &left, const QJsonObject &right) {
        return textOf(left, subjectKey) < textOf(right, subjectKey);
    });
}

QString SubjectSelection::distinction(const QJsonObject &row) const
{
    const QString id = textOf(row, idKey);
    QList<QJsonObject> twins;
    for (const QJsonObject &other : catalogRows) {
        if (textOf(other, idKey) != id && textOf(other, stageKey) == textOf(row, stageKey)
            && textOf(other, gradeKey) == textOf(row, gradeKey) && textOf(other, periodKey) == textOf(row, periodKey)
            && textOf(other, subjectKey) == textOf(row, subjectKey))
            twins.append(other);
    }
    if (twins.isEmpty())
        return {};
    QStringList parts;
    // A part is shown only for a field in which some twin differs after trimming. A row with track
    // A beside a twin with track B and the same version gives only the track part, and a blank
    // value shows as a dash.
    for (const auto &[key, label] : {std::pair{u"academic_track"_s, u"المسار: "_s},
                                     std::pair{u"catalog_version"_s, u"الإصدار: "_s}}) {
        const QString value = textOf(row, key).trimmed();
        const bool differs = std::any_of(twins.cbegin(), twins.cend(), [&](const QJsonObject &twin) {
            return textOf(twin, key).trimmed() != value;
        });
        if (differs)
            parts.append(label + (value.isEmpty() ? u"—"_s : isolated(value)));
    }
    // Empty also when twins exist but match it on both fields.
    return parts.join(u" • "_s);
}

bool SubjectSelection::isSelected(const QJsonObject &row) const
{
    const QString id = textOf(row, idKey);
    return std::any_of(selectedSubjects.cbegin(), selectedSubjects.cend(),
                       [&id](const QJsonObject &entry) { return textOf(entry, idKey) == id; });
}

void SubjectSelection::toggleSubject(const QJsonObject &row)
{
    const QString id = textOf(row, idKey);
    const qsizetype removed = selectedSubjects.removeIf(
        [&id](const QJsonObject &entry) { return textOf(entry, idKey) == id; });
    // Nothing removed means the id was not selected, so the row is appended as given, without
    // user_subject_id or is_active.
    if (removed == 0)
        selectedSubjects.append(row);
}

QStringList SubjectSelection::selectedCatalogIds() const
{
    QStringList ids;
    for (const QJsonObject &entry : selectedSubjects)
        ids.append(textOf(entry, idKey));
    return ids;
}

QString SubjectSelection::activeCatalogIdForSave() const
{
    const QStringList ids = selectedCatalogIds();
    // activeCatalogId is set by fromLoad and not by toggles. With "7" active at load and ids ["3",
    // "7"] the result stays "7"; after "7" is toggled off it becomes "3"; an empty selection gives
    // the empty text.
    if (!activeCatalogId.isEmpty() && ids.contains(activeCatalogId))
        return activeCatalogId;
    return ids.isEmpty() ? QString() : ids.first();
}
