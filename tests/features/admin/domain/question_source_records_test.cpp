/*
 * Checks how question sources and moderator assignments are read from and written to backend rows,
 * and how their card and dialog labels are built. It also checks the source dialog's form model
 * apart from its widgets. Rows are written as JSON text and parsed by the row and rows helpers,
 * and one shared four-entry subject catalog feeds the label, choice and form checks. The form
 * checks follow the dialog's order. forSource builds a form from a stored source or from nothing;
 * setSourceType, setStage and setGrade prune values that no longer fit; validate reports per-field
 * errors; and toSource produces the record to save.
 */
#include "features/admin/data/question_moderators_admin_repository.h"
#include "features/admin/data/question_sources_admin_repository.h"
#include "features/admin/domain/admin_question_source.h"
#include "features/admin/domain/question_source_form.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses a JSON object literal; text that is not an object gives an empty QJsonObject, as
// QJsonDocument does.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Same for arrays: text that is not an array gives an empty QJsonArray.
QJsonArray rows(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

AdminSubjectCatalogItem entry(QString id, QString stage, QString grade, QString period, QString subject)
{
    return AdminSubjectCatalogItem{std::move(id), std::move(stage), std::move(grade), std::move(period),
                                   std::move(subject)};
}

// s1 and s2 are two grades of the same middle stage with different periods, and s3 is a primary
// entry. s4 repeats s3's stage with surrounding spaces and has an empty period, so choice lists
// must trim, merge duplicates and skip blanks.
const QList<AdminSubjectCatalogItem> catalog{
    entry(u"s1"_s, u"المرحلة المتوسطة"_s, u"الصف الأول"_s, u"الفصل الأول"_s, u"العلوم"_s),
    entry(u"s2"_s, u"المرحلة المتوسطة"_s, u"الصف الثاني"_s, u"الفصل الثاني"_s, u"الرياضيات"_s),
    entry(u"s3"_s, u"المرحلة الابتدائية"_s, u"الصف الأول"_s, u"الفصل الثاني"_s, u"لغتي"_s),
    entry(u"s4"_s, u" المرحلة الابتدائية "_s, u"الصف الأول"_s, u""_s, u"العلوم"_s),
};

} // namespace

// The administrators' records of sources and moderators: how rows read and write, the card and dialog texts and the
// source dialog's rules apart from its widgets.
class QuestionSourceRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsSourceRowsLeniently_data();
    void readsSourceRowsLeniently();
    void writeMapKeepsOnlyWhatTheTypeCarries_data();
    void writeMapKeepsOnlyWhatTheTypeCarries();
    void managedContentAndScopeLabel_data();
    void managedContentAndScopeLabel();
    void canonicalStage_data();
    void canonicalStage();
    void cardLabels_data();
    void cardLabels();
    void userSummaryLabel_data();
    void userSummaryLabel();
    void readsModeratorRowsWithTheirSubjects();
    void scopeChoicesAreDistinctAndSorted();
    void stageAndGradeChangesEmptyWhatNoLongerFits_data();
    void stageAndGradeChangesEmptyWhatNoLongerFits();
    void typeChangesClearLinkOrScope();
    void submittedRecords_data();
    void submittedRecords();
    void validationNamesEveryMissingField();
};

void QuestionSourceRecordsTest::readsSourceRowsLeniently_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<AdminQuestionSource>("expected");

    // A default-constructed source is the expected result for any missing or unreadable field, so
    // each row states only what differs from it.
    AdminQuestionSource defaults;
    QTest::newRow("missing/everything defaults") << row("{}") << defaults;
    // Explicit nulls count as missing, including for the boolean and numeric fields.
    QTest::newRow("null/everything defaults") << row(R"({"enabled": null, "lock_units": null, "is_system": null,
        "sort_order": null, "source_type": null, "forced_board_type": null, "subject_catalog_id": null})")
                                              << defaults;

    AdminQuestionSource full;
    full.id = u"id1"_s;
    full.code = u" padded "_s;
    full.nameAr = u"مصدر"_s;
    full.nameEn = u"Source"_s;
    full.sourceType = u"aggregate"_s;
    full.subjectCatalogId = u"sub"_s;
    full.scopeStage = u" المرحلة المتوسطة "_s;
    full.enabled = false;
    full.lockUnits = true;
    full.forcedBoardType = u"numbers"_s;
    full.isSystem = true;
    full.sortOrder = 12;
    // code and scope_stage keep their padding as stored, while subject_catalog_id is trimmed from
    // "  sub " to "sub".
    QTest::newRow("full/code and scope as stored, link trimmed")
        << row(R"({"id": "id1", "code": " padded ", "name_ar": "مصدر", "name_en": "Source",
                   "source_type": "aggregate", "subject_catalog_id": "  sub ", "scope_stage": " المرحلة المتوسطة ",
                   "enabled": false, "lock_units": true, "forced_board_type": "numbers", "is_system": true,
                   "sort_order": 12})")
        << full;

    AdminQuestionSource orderText = defaults;
    orderText.sortOrder = 12;
    // sort_order accepts a JSON integer or integer text. Fractions and mixed text fall back to the
    // default, and negatives pass.
    QTest::newRow("order/numeric text") << row(R"({"sort_order": "12"})") << orderText;
    QTest::newRow("order/fraction gives default") << row(R"({"sort_order": 12.5})") << defaults;
    QTest::newRow("order/letters give default") << row(R"({"sort_order": "12a"})") << defaults;
    AdminQuestionSource negative = defaults;
    negative.sortOrder = -5;
    QTest::newRow("order/negative") << row(R"({"sort_order": -5})") << negative;

    // A blank link reads as absent, not as an empty id.
    QTest::newRow("link/blank reads absent") << row(R"({"subject_catalog_id": "   "})") << defaults;
    // Flags are read only from real JSON booleans: text "true" leaves lock_units and is_system
    // off.
    QTest::newRow("flags/text true is not true") << row(R"({"lock_units": "true", "is_system": "true"})") << defaults;
    // Text "false" likewise leaves enabled at its default, which is on.
    QTest::newRow("flags/only false stops") << row(R"({"enabled": "false"})") << defaults;
}

void QuestionSourceRecordsTest::readsSourceRowsLeniently()
{
    QFETCH(QJsonObject, row);
    QFETCH(AdminQuestionSource, expected);
    QCOMPARE(AdminQuestionSourceRows::fromMap(row), expected);
}

void QuestionSourceRecordsTest::writeMapKeepsOnlyWhatTheTypeCarries_data()
{
    QTest::addColumn<AdminQuestionSource>("source");
    QTest::addColumn<QJsonObject>("expected");

    // A custom source keeps its link and writes all three scope fields as empty strings, dropping
    // the stale stage. Its code keeps its padding while both names are trimmed.
    AdminQuestionSource linked;
    linked.code = u" c1 "_s;
    linked.nameAr = u" اسم "_s;
    linked.nameEn = u" Name "_s;
    linked.sourceType = u"custom"_s;
    linked.subjectCatalogId = u"sub"_s;
    linked.scopeStage = u"stale"_s;
    linked.sortOrder = -5;
    QTest::newRow("custom/link kept, scope emptied")
        << linked << row(R"({"code": " c1 ", "name_ar": "اسم", "name_en": "Name", "source_type": "custom",
                   "subject_catalog_id": "sub", "scope_stage": "", "scope_grade": "", "scope_period": "",
                   "enabled": true, "lock_units": false, "forced_board_type": "none", "is_system": false,
                   "sort_order": -5})");

    // An aggregate writes its link as null and trims each scope part. The unset fields show the
    // defaults written: empty names, enabled on, no system flag and sort order 100.
    AdminQuestionSource aggregate;
    aggregate.code = u"agg"_s;
    aggregate.sourceType = u"aggregate"_s;
    aggregate.subjectCatalogId = u"sub"_s;
    aggregate.scopeStage = u" المرحلة المتوسطة "_s;
    aggregate.scopeGrade = u"الصف الأول"_s;
    aggregate.scopePeriod = u"الفصل الأول "_s;
    aggregate.lockUnits = true;
    aggregate.forcedBoardType = u"mixed_letters"_s;
    QTest::newRow("aggregate/link dropped, scope trimmed")
        << aggregate << row(R"({"code": "agg", "name_ar": "", "name_en": "", "source_type": "aggregate",
                   "subject_catalog_id": null, "scope_stage": "المرحلة المتوسطة", "scope_grade": "الصف الأول",
                   "scope_period": "الفصل الأول", "enabled": true, "lock_units": true,
                   "forced_board_type": "mixed_letters", "is_system": false, "sort_order": 100})");

    // With no link, the key is still written, as JSON null; each of these rows writes the same
    // full set of keys.
    AdminQuestionSource unlinked;
    unlinked.code = u"u"_s;
    unlinked.sourceType = u"general"_s;
    unlinked.isSystem = true;
    QTest::newRow("general/no link is null")
        << unlinked
        << row(R"({"code": "u", "name_ar": "", "name_en": "", "source_type": "general", "subject_catalog_id": null,
                   "scope_stage": "", "scope_grade": "", "scope_period": "", "enabled": true, "lock_units": false,
                   "forced_board_type": "none", "is_system": true, "sort_order": 100})");
}

void QuestionSourceRecordsTest::writeMapKeepsOnlyWhatTheTypeCarries()
{
    QFETCH(AdminQuestionSource, source);
    QFETCH(QJsonObject, expected);
    QCOMPARE(AdminQuestionSourceRows::toWriteMap(source), expected);
}

void QuestionSourceRecordsTest::managedContentAndScopeLabel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("managed");

    // The codes my, my_fav and bank switch managed content off whatever the type. By type,
    // personal, favorites, bank and aggregate are off, and any other text, even quiz, is on.
    QTest::newRow("code/my") << u"my"_s << u"custom"_s << false;
    QTest::newRow("code/my_fav") << u"my_fav"_s << u"general"_s << false;
    QTest::newRow("code/bank") << u"bank"_s << u"custom"_s << false;
    QTest::newRow("type/personal") << u"x"_s << u"personal"_s << false;
    QTest::newRow("type/favorites") << u"x"_s << u"favorites"_s << false;
    QTest::newRow("type/bank") << u"x"_s << u"bank"_s << false;
    QTest::newRow("type/aggregate") << u"x"_s << u"aggregate"_s << false;
    QTest::newRow("type/general") << u"general"_s << u"general"_s << true;
    QTest::newRow("type/custom") << u"custom_1"_s << u"custom"_s << true;
    QTest::newRow("type/other text") << u"x"_s << u"quiz"_s << true;
}

void QuestionSourceRecordsTest::managedContentAndScopeLabel()
{
    QFETCH(QString, code);
    QFETCH(QString, type);
    QFETCH(bool, managed);
    AdminQuestionSource source;
    source.code = code;
    source.sourceType = type;
    QCOMPARE(source.supportsManagedContent(), managed);

    // The scope label trims each part and joins the non-blank ones with " • "; when every part is
    // blank, it is empty.
    source.scopeStage = u" المرحلة المتوسطة "_s;
    QCOMPARE(source.academicScopeLabel(), u"المرحلة المتوسطة"_s);
    source.scopePeriod = u"الفصل الأول"_s;
    QCOMPARE(source.academicScopeLabel(), u"المرحلة المتوسطة • الفصل الأول"_s);
    source.scopeStage = u"  "_s;
    source.scopePeriod.clear();
    QCOMPARE(source.academicScopeLabel(), QString());
}

void QuestionSourceRecordsTest::canonicalStage_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // A bare stage name gains the prefix that the full form carries, and the full form passes
    // unchanged. Text outside the three known bare names is only trimmed.
    QTest::newRow("primary/bare") << u"الابتدائية"_s << u"المرحلة الابتدائية"_s;
    QTest::newRow("primary/full") << u"المرحلة الابتدائية"_s << u"المرحلة الابتدائية"_s;
    QTest::newRow("middle/bare with spaces") << u"  المتوسطة "_s << u"المرحلة المتوسطة"_s;
    QTest::newRow("secondary/bare") << u"الثانوية"_s << u"المرحلة الثانوية"_s;
    QTest::newRow("other/without article is only trimmed") << u" ابتدائية "_s << u"ابتدائية"_s;
    QTest::newRow("other/empty") << QString() << QString();
}

void QuestionSourceRecordsTest::canonicalStage()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(AdminQuestionSources::canonicalStage(input), expected);
    // subjectFromMap must canonicalize a catalog row's stage the same way, so both paths are
    // checked with each input.
    QCOMPARE(AdminQuestionSourceRows::subjectFromMap(QJsonObject{{u"id"_s, u"x"_s}, {u"stage"_s, input}}).stage,
             expected);
}

void QuestionSourceRecordsTest::cardLabels_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typeLabel");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("boardLabel");

    // Each known type has its own label. A board type outside the named ones, such as hex or an
    // empty value, reads like none.
    QTest::newRow("personal/numbers") << u"personal"_s << u"شخصي"_s << u"numbers"_s << u"لوحة أرقام"_s;
    QTest::newRow("favorites/arabic") << u"favorites"_s << u"شخصي + مفضلة"_s << u"arabic_letters"_s << u"حروف عربية"_s;
    QTest::newRow("bank/english") << u"bank"_s << u"بنك أسئلة"_s << u"english_letters"_s << u"حروف إنجليزية"_s;
    QTest::newRow("general/mixed") << u"general"_s << u"مصدر عام"_s << u"mixed_letters"_s << u"حروف عربية + إنجليزية"_s;
    QTest::newRow("custom/none") << u"custom"_s << u"مصدر مخصص"_s << u"none"_s << u"لا يفرض نوع لوحة"_s;
    QTest::newRow("aggregate/unknown board")
        << u"aggregate"_s << u"مصدر مجمّع أكاديمي"_s << u"hex"_s << u"لا يفرض نوع لوحة"_s;
    // An unknown type is shown as given, padding included, while a blank type gets the unset
    // label.
    QTest::newRow("other/kept untrimmed") << u" quiz"_s << u" quiz"_s << QString() << u"لا يفرض نوع لوحة"_s;
    QTest::newRow("blank/unset") << u"  "_s << u"غير محدد"_s << u"none"_s << u"لا يفرض نوع لوحة"_s;
}

void QuestionSourceRecordsTest::cardLabels()
{
    QFETCH(QString, type);
    QFETCH(QString, typeLabel);
    QFETCH(QString, board);
    QFETCH(QString, boardLabel);
    QCOMPARE(AdminQuestionSourceLabels::sourceTypeLabel(type), typeLabel);
    QCOMPARE(AdminQuestionSourceLabels::forcedBoardLabel(board), boardLabel);

    // No link gives the unlinked text. A catalog id gives its stage, grade, period and subject
    // joined by " • ". An id missing from the catalog gives a generic linked label instead of
    // failing.
    QCOMPARE(AdminQuestionSourceLabels::subjectLabel(std::nullopt, catalog), u"غير مرتبط بمادة محددة"_s);
    QCOMPARE(AdminQuestionSourceLabels::subjectLabel(u"s1"_s, catalog),
             u"المرحلة المتوسطة • الصف الأول • الفصل الأول • العلوم"_s);
    QCOMPARE(AdminQuestionSourceLabels::subjectLabel(u"gone"_s, catalog), u"مادة مرتبطة"_s);
}

void QuestionSourceRecordsTest::userSummaryLabel_data()
{
    QTest::addColumn<QJsonArray>("profiles");
    QTest::addColumn<QStringList>("labels");

    // A label is built as follows: a right-to-left mark, the trimmed name in a first-strong
    // isolate, " • ", then the address in a left-to-right isolate, so the address keeps its order
    // inside Arabic text.
    QTest::newRow("name and mail") << rows(R"([{"id": "a", "email": "a@x.com", "full_name": " سارة "}])")
                                   << QStringList{u"\u200F\u2068سارة\u2069 • \u2066a@x.com\u2069"_s};
    QTest::newRow("spaces-only name gives the mail")
        << rows(R"([{"id": "a", "email": "a@x.com", "full_name": "   "}])") << QStringList{u"\u200F\u2066a@x.com\u2069"_s};
    QTest::newRow("name alone") << rows(R"([{"id": "a", "email": null, "full_name": "سارة"}])")
                                << QStringList{u"\u200F\u2068سارة\u2069"_s};
    // With neither a name nor an address, the bare id is the label, with no marks at all.
    QTest::newRow("nothing but the id") << rows(R"([{"id": "a"}])") << QStringList{u"a"_s};
    // Rows with a null or empty id are dropped, as are elements that are not objects.
    QTest::newRow("rows without an id dropped")
        << rows(R"([{"id": null, "email": "x@x.com"}, {"id": ""}, 5])") << QStringList{};
}

void QuestionSourceRecordsTest::userSummaryLabel()
{
    QFETCH(QJsonArray, profiles);
    QFETCH(QStringList, labels);
    QStringList shown;
    for (const AdminUserSummary &user : QuestionModeratorRows::users(profiles))
        shown.append(user.label());
    QCOMPARE(shown, labels);
}

void QuestionSourceRecordsTest::readsModeratorRowsWithTheirSubjects()
{
    // The first array gives one assignment per user, in order; the second gives subject links,
    // grouped under their user_id.
    const QList<QuestionModeratorAssignment> assignments = QuestionModeratorRows::assignments(
        rows(R"([{"user_id": "u1", "role": null, "enabled": true, "note": null},
                 {"user_id": "u2", "role": "general", "enabled": "true", "note": "ملاحظة"},
                 {"user_id": "u3", "role": "reviewer", "enabled": null}])"),
        rows(R"([{"user_id": "u1", "subject_catalog_id": "a"}, {"user_id": "orphan", "subject_catalog_id": "b"},
                 {"user_id": "u1", "subject_catalog_id": ""}, {"user_id": "", "subject_catalog_id": "c"},
                 {"user_id": "u1", "subject_catalog_id": "d"}, {"user_id": "u1", "subject_catalog_id": "a"}])"));
    QCOMPARE(assignments.size(), 3);

    // A null role reads as subject, and a null note reads as empty.
    QCOMPARE(assignments[0].role, u"subject"_s);
    QVERIFY(assignments[0].isSubject());
    QVERIFY(assignments[0].enabled);
    QCOMPARE(assignments[0].note, QString());
    // Subjects stay in row order with duplicates kept. The empty subject id, the orphan user's row
    // and the row with an empty user_id are all dropped.
    QCOMPARE(assignments[0].subjectIds, (QStringList{u"a"_s, u"d"_s, u"a"_s}));
    QCOMPARE(assignments[0].roleLabel(), u"مشرف مادة"_s);

    QVERIFY(assignments[1].isGeneral());
    QVERIFY2(!assignments[1].enabled, "enabled as text is off");
    QCOMPARE(assignments[1].roleLabel(), u"مشرف عام"_s);
    QVERIFY(assignments[1].subjectIds.isEmpty());

    // An unknown role such as reviewer is neither general nor subject, yet it takes the subject
    // moderator's label; a null enabled reads as off.
    QVERIFY(!assignments[2].isGeneral() && !assignments[2].isSubject());
    QCOMPARE(assignments[2].roleLabel(), u"مشرف مادة"_s);
    QVERIFY(!assignments[2].enabled);
}

void QuestionSourceRecordsTest::scopeChoicesAreDistinctAndSorted()
{
    using namespace QuestionSourceFormChoices;
    // Stages are trimmed before being made distinct, so s4's padded stage merges with s3's.
    QCOMPARE(stages(catalog), (QStringList{u"المرحلة الابتدائية"_s, u"المرحلة المتوسطة"_s}));
    QCOMPARE(grades(catalog, u"المرحلة المتوسطة"_s), (QStringList{u"الصف الأول"_s, u"الصف الثاني"_s}));
    // An empty stage does not filter, so grades come from the whole catalog.
    QCOMPARE(grades(catalog, QString()), (QStringList{u"الصف الأول"_s, u"الصف الثاني"_s}));
    // s4's empty period is not offered, which leaves only s3's.
    QCOMPARE(periods(catalog, u"المرحلة الابتدائية"_s, u"الصف الأول"_s), QStringList{u"الفصل الثاني"_s});
    QCOMPARE(periods(catalog, u"المرحلة المتوسطة"_s, QString()), (QStringList{u"الفصل الأول"_s, u"الفصل الثاني"_s}));
    // The three standard types are offered. A current type outside them, such as bank, is appended
    // so that an existing source can still show its own type.
    QCOMPARE(sourceTypeItems(u"custom"_s), (QStringList{u"general"_s, u"custom"_s, u"aggregate"_s}));
    QCOMPARE(sourceTypeItems(u"bank"_s), (QStringList{u"general"_s, u"custom"_s, u"aggregate"_s, u"bank"_s}));
    QCOMPARE(sourceTypeText(u"bank"_s), u"بنك أسئلة"_s);
}

void QuestionSourceRecordsTest::stageAndGradeChangesEmptyWhatNoLongerFits_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("newStage");
    QTest::addColumn<QString>("keptGrade");
    QTest::addColumn<QString>("keptPeriod");

    // Each row starts in the middle stage and moves to the primary stage, where the catalog holds
    // only the first grade with the second period. The second grade does not exist there, so it
    // empties, yet the second period exists at some primary grade and stays. With the first grade
    // kept, the first period no longer fits and empties. Clearing the stage prunes nothing.
    QTest::newRow("stage/grade and period both fit")
        << u"الصف الأول"_s << u"الفصل الثاني"_s << u"المرحلة الابتدائية"_s << u"الصف الأول"_s << u"الفصل الثاني"_s;
    QTest::newRow("stage/grade fits, period not")
        << u"الصف الأول"_s << u"الفصل الأول"_s << u"المرحلة الابتدائية"_s << u"الصف الأول"_s << QString();
    QTest::newRow("stage/grade gone, period fits any grade")
        << u"الصف الثاني"_s << u"الفصل الثاني"_s << u"المرحلة الابتدائية"_s << QString() << u"الفصل الثاني"_s;
    QTest::newRow("stage/cleared keeps both")
        << u"الصف الثاني"_s << u"الفصل الثاني"_s << QString() << u"الصف الثاني"_s << u"الفصل الثاني"_s;
}

void QuestionSourceRecordsTest::stageAndGradeChangesEmptyWhatNoLongerFits()
{
    QFETCH(QString, grade);
    QFETCH(QString, period);
    QFETCH(QString, newStage);
    QFETCH(QString, keptGrade);
    QFETCH(QString, keptPeriod);
    QuestionSourceForm form;
    // Scope is edited under the aggregate type, the type whose write map keeps scope values.
    form.setSourceType(u"aggregate"_s);
    form.scopeStage = u"المرحلة المتوسطة"_s;
    form.scopeGrade = grade;
    form.scopePeriod = period;
    form.setStage(newStage, catalog);
    QCOMPARE(form.scopeGrade, keptGrade);
    QCOMPARE(form.scopePeriod, keptPeriod);

    form.setStage(u"المرحلة المتوسطة"_s, catalog);
    form.setGrade(u"الصف الأول"_s, catalog);
    form.scopePeriod = u"الفصل الأول"_s;
    // The second middle-stage grade offers only the second period, so moving to it empties the
    // first period.
    form.setGrade(u"الصف الثاني"_s, catalog);
    QCOMPARE(form.scopePeriod, QString());
}

void QuestionSourceRecordsTest::typeChangesClearLinkOrScope()
{
    AdminQuestionSource linked;
    linked.subjectCatalogId = u"s1"_s;
    QuestionSourceForm form = QuestionSourceForm::forSource(linked);
    // Switching to aggregate clears the link and turns lockUnits on.
    form.setSourceType(u"aggregate"_s);
    QCOMPARE(form.subjectCatalogId, QString());
    QVERIFY(form.lockUnits);
    form.scopeStage = u"المرحلة المتوسطة"_s;
    // Leaving aggregate clears its scope.
    form.setSourceType(u"general"_s);
    QCOMPARE(form.scopeStage, QString());
    QVERIFY2(form.lockUnits, "leaving the aggregate type keeps the lock");

    AdminQuestionSource unlockedAggregate;
    unlockedAggregate.sourceType = u"aggregate"_s;
    unlockedAggregate.scopeStage = u" قديم "_s;
    // forSource takes a stored aggregate's lock as stored instead of forcing it on, and trims the
    // stage.
    const QuestionSourceForm stored = QuestionSourceForm::forSource(unlockedAggregate);
    QVERIFY(!stored.lockUnits);
    QCOMPARE(stored.scopeStage, u"قديم"_s);
}

void QuestionSourceRecordsTest::submittedRecords_data()
{
    QTest::addColumn<std::optional<AdminQuestionSource>>("original");
    QTest::addColumn<QString>("sortOrderText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("sortOrder");
    QTest::addColumn<bool>("isSystem");
    QTest::addColumn<std::optional<QString>>("link");

    AdminQuestionSource system;
    system.id = u"id9"_s;
    system.code = u"bank"_s;
    system.sourceType = u"bank"_s;
    system.isSystem = true;
    AdminQuestionSource inactiveLink;
    inactiveLink.id = u"id8"_s;
    inactiveLink.code = u"custom_8"_s;
    inactiveLink.subjectCatalogId = u"inactive"_s;

    // A new source's code is "custom_" followed by the number passed to toSource.
    QTest::newRow("add/default order") << std::optional<AdminQuestionSource>() << u"100"_s << u"custom_1700000000123"_s
                                       << qint64(100) << false << std::optional<QString>();
    // The sort order text is trimmed and parsed as a signed integer.
    QTest::newRow("add/negative order") << std::optional<AdminQuestionSource>() << u"-5"_s << u"custom_1700000000123"_s
                                        << qint64(-5) << false << std::optional<QString>();
    QTest::newRow("add/padded order") << std::optional<AdminQuestionSource>() << u" 12 "_s << u"custom_1700000000123"_s
                                      << qint64(12) << false << std::optional<QString>();
    // Letters or empty text give 100.
    QTest::newRow("add/letters give 100")
        << std::optional<AdminQuestionSource>() << u"12a"_s << u"custom_1700000000123"_s << qint64(100) << false
        << std::optional<QString>();
    QTest::newRow("add/empty gives 100") << std::optional<AdminQuestionSource>() << QString()
                                         << u"custom_1700000000123"_s << qint64(100) << false
                                         << std::optional<QString>();
    // Editing keeps the original's id, code and system flag, whatever the form holds.
    QTest::newRow("edit/system keeps code and flag") << std::optional<AdminQuestionSource>(system) << u"1000"_s
                                                     << u"bank"_s << qint64(1000) << true << std::optional<QString>();
    // A link is kept even when its id is not in any catalog the form sees.
    QTest::newRow("edit/inactive link is kept")
        << std::optional<AdminQuestionSource>(inactiveLink) << u"100"_s << u"custom_8"_s << qint64(100) << false
        << std::optional<QString>(u"inactive"_s);
}

void QuestionSourceRecordsTest::submittedRecords()
{
    QFETCH(std::optional<AdminQuestionSource>, original);
    QFETCH(QString, sortOrderText);
    QFETCH(QString, code);
    QFETCH(qint64, sortOrder);
    QFETCH(bool, isSystem);
    QFETCH(std::optional<QString>, link);

    QuestionSourceForm form = QuestionSourceForm::forSource(original);
    form.nameAr = u" مصدر "_s;
    form.sortOrderText = sortOrderText;
    // toSource receives the original again so that it can carry over the fields the form does not
    // edit.
    const AdminQuestionSource source = form.toSource(original, 1700000000123);
    QCOMPARE(source.id, original ? original->id : QString());
    QCOMPARE(source.code, code);
    QCOMPARE(source.nameAr, u"مصدر"_s);
    QCOMPARE(source.sortOrder, sortOrder);
    QCOMPARE(source.isSystem, isSystem);
    QCOMPARE(source.subjectCatalogId, link);
    // An edited source keeps its type; an added one is custom.
    QCOMPARE(source.sourceType, original ? original->sourceType : u"custom"_s);
    if (!original) {
        // Added sources start enabled, unlocked and with no forced board.
        QCOMPARE(source.forcedBoardType, u"none"_s);
        QVERIFY(source.enabled);
        QVERIFY(!source.lockUnits);
    }
}

void QuestionSourceRecordsTest::validationNamesEveryMissingField()
{
    // A default form is not an aggregate, so only the Arabic name is required, and a blank name
    // counts as missing.
    QuestionSourceForm form;
    form.nameAr = u"   "_s;
    QuestionSourceForm::Errors errors = form.validate();
    QCOMPARE(errors.nameAr, u"أدخل اسم المصدر بالعربية"_s);
    QVERIFY(errors.stage.isEmpty());

    form.nameAr = u"مصدر"_s;
    // Under aggregate, each empty scope part gets its own message, so all three appear together.
    form.setSourceType(u"aggregate"_s);
    errors = form.validate();
    QVERIFY(errors.nameAr.isEmpty());
    QCOMPARE(errors.stage, u"اختر المرحلة"_s);
    QCOMPARE(errors.grade, u"اختر الصف"_s);
    QCOMPARE(errors.period, u"اختر الفصل أو الفترة"_s);

    form.setStage(u"المرحلة المتوسطة"_s, catalog);
    form.setGrade(u"الصف الأول"_s, catalog);
    form.scopePeriod = u"الفصل الأول"_s;
    QVERIFY(!form.validate().any());
    // A valid aggregate becomes a source with no link, with its three scope parts in the label.
    const AdminQuestionSource source = form.toSource(std::nullopt, 1);
    QCOMPARE(source.academicScopeLabel(), u"المرحلة المتوسطة • الصف الأول • الفصل الأول"_s);
    QVERIFY(!source.subjectCatalogId);
}

// Runs with a QCoreApplication only, since no widgets are built.
QTEST_GUILESS_MAIN(QuestionSourceRecordsTest)
#include "question_source_records_test.moc"
