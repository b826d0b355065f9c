/*
 * Unit tests for SubjectSelection, a value type built by fromLoad from the catalog rows and the
 * user's saved rows. It then holds the offered stages, grades, periods and subjects, the chosen
 * stage, grade and period, the selected subjects and the active catalog id. The tests feed a fixed
 * seven-row catalog in descending order and check that the offered lists come out ascending while
 * the selection follows catalog order. chooseStage, chooseGrade and choosePeriod narrow the offer
 * step by step, toggleSubject edits only the selection, and activeCatalogIdForSave and distinction
 * read the result.
 */
#include "features/settings/domain/subject_selection.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString primary = u"الابتدائية"_s;
const QString intermediate = u"المتوسطة"_s;
const QString fourth = u"الرابع"_s;
const QString fifth = u"الخامس"_s;
const QString firstPeriod = u"الفصل الأول"_s;
const QString secondPeriod = u"الفصل الثاني"_s;
const QString maths = u"الرياضيات"_s;
const QString science = u"العلوم"_s;
const QString arabic = u"لغتي"_s;

// Builds a catalog entry with only the five fields the selection filters and sorts on; the twin
// test adds academic_track and catalog_version afterwards.
QJsonObject catalogRow(const QString &id, const QString &stage, const QString &grade, const QString &period,
                       const QString &subject)
{
    return QJsonObject{{u"id"_s, id},
                       {u"stage"_s, stage},
                       {u"grade"_s, grade},
                       {u"period"_s, period},
                       {u"subject"_s, subject}};
}

// catalogId and active are QJsonValue so rows can carry null, the string "true" or ids that the
// catalog lacks.
QJsonObject userRow(const QString &id, const QJsonValue &catalogId, const QJsonValue &active)
{
    return QJsonObject{{u"id"_s, id}, {u"subject_catalog_id"_s, catalogId}, {u"is_active"_s, active}};
}

// As the backend sends it: descending by stage, grade, period and subject.
QList<QJsonObject> descendingCatalog()
{
    // Only primary, fifth, first period holds three subjects (c4, c5, c6); c1 is the single
    // intermediate entry, and c2 and c7 give primary fourth one subject in each period.
    return {
        catalogRow(u"c1"_s, intermediate, fifth, firstPeriod, maths),
        catalogRow(u"c2"_s, primary, fourth, secondPeriod, science),
        catalogRow(u"c3"_s, primary, fifth, secondPeriod, arabic),
        catalogRow(u"c4"_s, primary, fifth, firstPeriod, arabic),
        catalogRow(u"c5"_s, primary, fifth, firstPeriod, science),
        catalogRow(u"c6"_s, primary, fifth, firstPeriod, maths),
        catalogRow(u"c7"_s, primary, fourth, firstPeriod, maths),
    };
}

// Ids go through textOf, so a numeric id yields its text form, which the row with id 42 relies on.
QStringList idsOf(const QList<QJsonObject> &rows)
{
    QStringList ids;
    for (const QJsonObject &row : rows)
        ids.append(SubjectSelection::textOf(row, u"id"));
    return ids;
}

} // namespace

class SubjectSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDescendingCatalogGivesAscendingListsAndASelectionInCatalogOrder();
    void aLoadStartsFromTheSavedRows_data();
    void aLoadStartsFromTheSavedRows();
    void distinctTextsLeaveOutBlanksAndDuplicates();
    void changingAChoiceNarrowsWhatIsOffered();
    void togglingAddsAtTheEndAndRemovesAgain();
    void twinEntriesShowWhatTellsThemApart_data();
    void twinEntriesShowWhatTellsThemApart();
    void aSaveKeepsTheActiveSubjectOrMakesTheFirstOneActive_data();
    void aSaveKeepsTheActiveSubjectOrMakesTheFirstOneActive();
};

void SubjectSelectionTest::aDescendingCatalogGivesAscendingListsAndASelectionInCatalogOrder()
{
    // The saved rows are out of catalog order and only u3 is active, so the stage, grade and
    // period are taken from its entry c4.
    const QList<QJsonObject> saved = {userRow(u"u1"_s, u"c6"_s, false), userRow(u"u2"_s, u"c1"_s, false),
                                      userRow(u"u3"_s, u"c4"_s, true)};
    const SubjectSelection state = SubjectSelection::fromLoad(descendingCatalog(), saved);

    QCOMPARE(state.stages, QStringList({primary, intermediate}));
    QCOMPARE(state.selectedStage, primary);
    QCOMPARE(state.selectedGrade, fifth);
    QCOMPARE(state.selectedPeriod, firstPeriod);
    QCOMPARE(state.activeCatalogId, u"c4"_s);
    QCOMPARE(state.grades, QStringList({fifth, fourth}));
    QCOMPARE(state.periods, QStringList({firstPeriod, secondPeriod}));
    // Only entries matching all three chosen values are offered, and sorting ascending by subject
    // reverses their catalog order here.
    QCOMPARE(idsOf(state.subjects), QStringList({u"c6"_s, u"c5"_s, u"c4"_s})); // الرياضيات، العلوم، لغتي

    // The selection follows catalog order c1, c4, c6 rather than saved order c6, c1, c4, and each
    // entry gains user_subject_id and is_active from its saved row.
    QCOMPARE(idsOf(state.selectedSubjects), QStringList({u"c1"_s, u"c4"_s, u"c6"_s}));
    const QJsonObject active = state.selectedSubjects.at(1);
    QCOMPARE(active.value(u"user_subject_id"_s).toString(), u"u3"_s);
    QCOMPARE(active.value(u"is_active"_s), QJsonValue(true));
    QCOMPARE(state.selectedSubjects.at(0).value(u"is_active"_s), QJsonValue(false));
    QCOMPARE(active.value(u"subject"_s).toString(), arabic); // the catalog's values come along unchanged
}

void SubjectSelectionTest::aLoadStartsFromTheSavedRows_data()
{
    QTest::addColumn<QList<QJsonObject>>("catalog");
    QTest::addColumn<QList<QJsonObject>>("saved");
    QTest::addColumn<QStringList>("selectedIds");
    QTest::addColumn<QStringList>("userSubjectIds");
    QTest::addColumn<QString>("activeCatalogId");
    QTest::addColumn<QString>("stage");

    QTest::newRow("nothing saved: empty choices")
        << descendingCatalog() << QList<QJsonObject>() << QStringList() << QStringList() << QString() << QString();
    // A null is_active counts as inactive; c2 precedes c5 in the catalog, so the user_subject_ids
    // come out u2 then u1.
    QTest::newRow("none active: all listed, empty choices")
        << descendingCatalog()
        << QList<QJsonObject>{userRow(u"u1"_s, u"c5"_s, false), userRow(u"u2"_s, u"c2"_s, QJsonValue())}
        << QStringList{u"c2"_s, u"c5"_s} << QStringList{u"u2"_s, u"u1"_s} << QString() << QString();
    // The string "true" is not the JSON value true, so nothing becomes active and no stage is
    // chosen.
    QTest::newRow("active only when exactly true")
        << descendingCatalog() << QList<QJsonObject>{userRow(u"u1"_s, u"c5"_s, u"true"_s)} << QStringList{u"c5"_s}
        << QStringList{u"u1"_s} << QString() << QString();
    // The row pointing at "gone" is dropped although it is active, which leaves no active entry
    // and no stage.
    QTest::newRow("entry gone from the catalog: not shown, also when active")
        << descendingCatalog()
        << QList<QJsonObject>{userRow(u"u1"_s, u"gone"_s, true), userRow(u"u2"_s, u"c7"_s, false)}
        << QStringList{u"c7"_s} << QStringList{u"u2"_s} << QString() << QString();
    // c7 appears once and keeps u1 from the first saved row; u1 being true makes c7 active, so the
    // stage becomes primary.
    QTest::newRow("two rows for one entry: the first row's id")
        << descendingCatalog() << QList<QJsonObject>{userRow(u"u1"_s, u"c7"_s, true), userRow(u"u2"_s, u"c7"_s, false)}
        << QStringList{u"c7"_s} << QStringList{u"u1"_s} << u"c7"_s << primary;
    // The catalog id is the number 42 while the saved row holds the string "42", and the two still
    // match.
    QTest::newRow("ids compared by their text form")
        << QList<QJsonObject>{QJsonObject{{u"id"_s, 42},
                                          {u"stage"_s, primary},
                                          {u"grade"_s, fifth},
                                          {u"period"_s, firstPeriod},
                                          {u"subject"_s, science}}}
        << QList<QJsonObject>{userRow(u"u1"_s, u"42"_s, true)} << QStringList{u"42"_s} << QStringList{u"u1"_s}
        << u"42"_s << primary;
}

void SubjectSelectionTest::aLoadStartsFromTheSavedRows()
{
    QFETCH(QList<QJsonObject>, catalog);
    QFETCH(QList<QJsonObject>, saved);
    QFETCH(QStringList, selectedIds);
    QFETCH(QStringList, userSubjectIds);
    QFETCH(QString, activeCatalogId);
    QFETCH(QString, stage);

    const SubjectSelection state = SubjectSelection::fromLoad(catalog, saved);
    QCOMPARE(idsOf(state.selectedSubjects), selectedIds);
    QStringList rowIds;
    for (const QJsonObject &entry : state.selectedSubjects)
        rowIds.append(entry.value(u"user_subject_id"_s).toString());
    QCOMPARE(rowIds, userSubjectIds);
    QCOMPARE(state.activeCatalogId, activeCatalogId);
    QCOMPARE(state.selectedStage, stage);
    // Without an active entry no stage is chosen, so nothing below it is chosen or offered either.
    if (stage.isEmpty()) {
        QVERIFY(state.selectedGrade.isEmpty());
        QVERIFY(state.selectedPeriod.isEmpty());
        QVERIFY(state.grades.isEmpty());
        QVERIFY(state.subjects.isEmpty());
    }
}

void SubjectSelectionTest::distinctTextsLeaveOutBlanksAndDuplicates()
{
    const QList<QJsonObject> rows = {
        QJsonObject{{u"stage"_s, u"ب"_s}},
        QJsonObject{{u"stage"_s, u" "_s}},
        QJsonObject{{u"stage"_s, u"أ "_s}},
        QJsonObject{{u"stage"_s, u"ب"_s}},
        QJsonObject{},
        QJsonObject{{u"stage"_s, QJsonValue()}},
        QJsonObject{{u"stage"_s, 3}},
    };
    // The space-only, missing and null values drop out, the duplicate "ب" appears once, and "أ "
    // keeps its trailing space, so blankness is judged without changing the kept text; the number
    // 3 becomes "3" and sorts first.
    QCOMPARE(SubjectSelection::distinctTexts(rows, u"stage"), QStringList({u"3"_s, u"أ "_s, u"ب"_s}));
}

void SubjectSelectionTest::changingAChoiceNarrowsWhatIsOffered()
{
    // The active c6 sets primary, fifth and first period, which offers c4, c5 and c6.
    SubjectSelection state = SubjectSelection::fromLoad(descendingCatalog(), {userRow(u"u1"_s, u"c6"_s, true)});
    QCOMPARE(state.subjects.size(), 3);

    // Another stage: the grade stays only when that stage has it; the period and the offer go.
    state.chooseStage(intermediate);
    // Intermediate holds only c1, so grades shrinks to fifth and the chosen fifth survives.
    QCOMPARE(state.grades, QStringList({fifth}));
    QCOMPARE(state.selectedGrade, fifth);
    QVERIFY(state.selectedPeriod.isEmpty());
    QVERIFY(state.subjects.isEmpty());
    QCOMPARE(state.periods, QStringList({firstPeriod, secondPeriod})); // recomputed only with a grade

    state.chooseStage(primary);
    state.chooseGrade(fourth);
    // Primary fourth holds c7 in the first period and c2 in the second, hence both periods.
    QCOMPARE(state.periods, QStringList({firstPeriod, secondPeriod}));
    QVERIFY(state.subjects.isEmpty());
    state.choosePeriod(secondPeriod);
    QCOMPARE(idsOf(state.subjects), QStringList({u"c2"_s}));

    // Same period, new grade: the period stays but the offer waits for the period to be chosen again.
    state.chooseGrade(fifth);
    QCOMPARE(state.selectedPeriod, secondPeriod);
    QVERIFY(state.subjects.isEmpty());
    state.choosePeriod(secondPeriod);
    // Primary, fifth, second period holds only c3.
    QCOMPARE(idsOf(state.subjects), QStringList({u"c3"_s}));

    // An empty stage clears both the grade list and the chosen grade.
    state.chooseStage(QString());
    QVERIFY(state.grades.isEmpty());
    QVERIFY(state.selectedGrade.isEmpty());
    QCOMPARE(idsOf(state.selectedSubjects), QStringList({u"c6"_s})); // choices never touch the selection
}

void SubjectSelectionTest::togglingAddsAtTheEndAndRemovesAgain()
{
    SubjectSelection state = SubjectSelection::fromLoad(descendingCatalog(), {userRow(u"u1"_s, u"c6"_s, true)});
    // Index 6 is c7 and index 1 is c2; index 5 is c6, the saved active entry.
    const QJsonObject fourthGradeMaths = descendingCatalog().at(6);
    const QJsonObject secondSelection = descendingCatalog().at(1);

    state.toggleSubject(fourthGradeMaths);
    state.toggleSubject(secondSelection);
    // Added entries go after the loaded one in tap order, not catalog order, and carry only
    // catalog fields.
    QCOMPARE(idsOf(state.selectedSubjects), QStringList({u"c6"_s, u"c7"_s, u"c2"_s}));
    QVERIFY(!state.selectedSubjects.at(1).contains(u"user_subject_id"_s));
    QVERIFY(!state.selectedSubjects.at(1).contains(u"is_active"_s));
    QVERIFY(state.isSelected(fourthGradeMaths));

    state.toggleSubject(fourthGradeMaths);
    QVERIFY(!state.isSelected(fourthGradeMaths));
    state.toggleSubject(descendingCatalog().at(5)); // the saved one, tapped on the offer
    // Removing c6 drops a loaded row just like an added one, leaving only c2.
    QCOMPARE(idsOf(state.selectedSubjects), QStringList({u"c2"_s}));
}

void SubjectSelectionTest::aSaveKeepsTheActiveSubjectOrMakesTheFirstOneActive_data()
{
    QTest::addColumn<QList<QJsonObject>>("saved");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QString>("activeForSave");

    QTest::newRow("active still chosen") << QList<QJsonObject>{userRow(u"u1"_s, u"c6"_s, false),
                                                               userRow(u"u2"_s, u"c4"_s, true)}
                                         << QStringList{u"c7"_s} << u"c4"_s;
    // Toggling c4 removes the active entry, so the selection is c6 then c7 and the first one, c6,
    // is used.
    QTest::newRow("active removed: first chosen")
        << QList<QJsonObject>{userRow(u"u1"_s, u"c6"_s, false), userRow(u"u2"_s, u"c4"_s, true)}
        << QStringList{u"c4"_s, u"c7"_s} << u"c6"_s;
    // The loaded selection is in catalog order c1, c6, so c1 wins although it was saved second.
    QTest::newRow("none active: first in catalog order")
        << QList<QJsonObject>{userRow(u"u1"_s, u"c6"_s, false), userRow(u"u2"_s, u"c1"_s, false)} << QStringList()
        << u"c1"_s;
    // c7 is toggled before c2, so it is the first entry.
    QTest::newRow("nothing saved: first added") << QList<QJsonObject>() << QStringList{u"c7"_s, u"c2"_s} << u"c7"_s;
    // An empty selection yields an empty id.
    QTest::newRow("nothing chosen") << QList<QJsonObject>() << QStringList() << QString();
}

void SubjectSelectionTest::aSaveKeepsTheActiveSubjectOrMakesTheFirstOneActive()
{
    QFETCH(QList<QJsonObject>, saved);
    QFETCH(QStringList, toggled);
    QFETCH(QString, activeForSave);

    SubjectSelection state = SubjectSelection::fromLoad(descendingCatalog(), saved);
    // Each id is looked up in the catalog and toggled in the listed order, which decides the first
    // entry in the rows that add subjects.
    for (const QString &id : toggled) {
        for (const QJsonObject &row : descendingCatalog()) {
            if (SubjectSelection::textOf(row, u"id") == id)
                state.toggleSubject(row);
        }
    }
    QCOMPARE(state.activeCatalogIdForSave(), activeForSave);
}

// Two active entries of one name in one period differ only by track or version: each shows what differs, in the
// teacher's list of subjects and in the chosen ones, and a name with no twin shows nothing more.
void SubjectSelectionTest::twinEntriesShowWhatTellsThemApart_data()
{
    QTest::addColumn<QString>("trackA");
    QTest::addColumn<QString>("versionA");
    QTest::addColumn<QString>("trackB");
    QTest::addColumn<QString>("versionB");
    QTest::addColumn<QString>("shownA");
    QTest::addColumn<QString>("shownB");
    // The expected values are wrapped in the Unicode first-strong-isolate (U+2068) and
    // pop-directional-isolate (U+2069) marks.
    const auto iso = [](const QString &text) { return u"\u2068"_s + text + u"\u2069"_s; };
    QTest::newRow("tracks differ") << u"علمي"_s << u"2024"_s << u"أدبي"_s << u"2024"_s
                                   << u"المسار: "_s + iso(u"علمي"_s) << u"المسار: "_s + iso(u"أدبي"_s);
    QTest::newRow("versions differ") << u"علمي"_s << u"2023 v1"_s << u"علمي"_s << u"2024 v2"_s
                                     << u"الإصدار: "_s + iso(u"2023 v1"_s) << u"الإصدار: "_s + iso(u"2024 v2"_s);
    // Both fields differ, so both labels are joined with a bullet, and twin B's blank track shows
    // as a dash.
    QTest::newRow("both differ, one blank") << u"علمي"_s << u"2024"_s << QString() << u"2025"_s
                                            << u"المسار: "_s + iso(u"علمي"_s) + u" • الإصدار: "_s + iso(u"2024"_s)
                                            << u"المسار: — • الإصدار: "_s + iso(u"2025"_s);
}

void SubjectSelectionTest::twinEntriesShowWhatTellsThemApart()
{
    QFETCH(QString, trackA);
    QFETCH(QString, versionA);
    QFETCH(QString, trackB);
    QFETCH(QString, versionB);
    QFETCH(QString, shownA);
    QFETCH(QString, shownB);
    QList<QJsonObject> catalog = descendingCatalog();
    QJsonObject twinA = catalogRow(u"t1"_s, primary, fifth, firstPeriod, maths);
    twinA.insert(u"academic_track"_s, trackA);
    twinA.insert(u"catalog_version"_s, versionA);
    QJsonObject twinB = catalogRow(u"t2"_s, primary, fifth, firstPeriod, maths);
    twinB.insert(u"academic_track"_s, trackB);
    twinB.insert(u"catalog_version"_s, versionB);
    // Removing c6 leaves the twins as the only maths entries in primary, fifth, first period, so
    // nothing else shares their name.
    catalog.removeIf([](const QJsonObject &row) { return row.value(u"id"_s) == u"c6"_s; });
    catalog.append(twinA);
    catalog.append(twinB);
    // t2 is saved as active, and after the three choices the offer is primary, fifth, first
    // period: c4, c5, t1 and t2.
    SubjectSelection state = SubjectSelection::fromLoad(catalog, {userRow(u"u1"_s, u"t2"_s, true)});
    state.chooseStage(primary);
    state.chooseGrade(fifth);
    state.choosePeriod(firstPeriod);
    QCOMPARE(state.distinction(twinA), shownA);
    QCOMPARE(state.distinction(twinB), shownB);
    QCOMPARE(state.selectedSubjects.size(), 1);
    // The selected copy of t2 gives the same text as its catalog row, because the selection entry
    // carries the catalog fields.
    QCOMPARE(state.distinction(state.selectedSubjects.first()), shownB);
    // c4 and c5 have no twin, so their distinction is empty.
    for (const QJsonObject &row : std::as_const(state.subjects)) {
        if (row.value(u"id"_s) != u"t1"_s && row.value(u"id"_s) != u"t2"_s)
            QCOMPARE(state.distinction(row), QString());
    }
}

QTEST_GUILESS_MAIN(SubjectSelectionTest)
#include "subject_selection_test.moc"
