// The question source dialog offscreen: the stage, grade and period cascade, the checks on saving, the record it
// closes with, and what it keeps of an edited source that the current choices do not offer.
#include "features/admin/presentation/question_sources/question_source_dialog.h"
#include "shared/presentation/widgets/app_switch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three subjects give two stages: the middle stage has a first grade with the first period and a
// second grade with the second period, while the primary stage has only a first grade with the
// second period, so the cascade test can drop a grade and keep a period.
const QList<AdminSubjectCatalogItem> catalog{
    {u"s1"_s, u"المرحلة المتوسطة"_s, u"الصف الأول"_s, u"الفصل الأول"_s, u"العلوم"_s},
    {u"s2"_s, u"المرحلة المتوسطة"_s, u"الصف الثاني"_s, u"الفصل الثاني"_s, u"الرياضيات"_s},
    {u"s3"_s, u"المرحلة الابتدائية"_s, u"الصف الأول"_s, u"الفصل الثاني"_s, u"لغتي"_s},
};

// Collects every entry's text in index order, so a comparison checks both which entries are
// offered and their order.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Selects by item data rather than text; a missing value fails the test through QVERIFY2, which
// returns only from this helper and leaves the box unchanged.
void choose(QComboBox *box, const QString &data)
{
    const int index = box->findData(data);
    QVERIFY2(index >= 0, qPrintable(data));
    box->setCurrentIndex(index);
}

// Gives an empty string both when no label has that object name and when the label is hidden, so
// an empty result means no message is showing.
QString errorOf(const QuestionSourceDialog &dialog, const QString &name)
{
    const QLabel *label = dialog.findChild<QLabel *>(name);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

class QuestionSourceDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewSourceSavesTheDefaults();
    void savingNamesEveryMissingFieldAndStaysOpen();
    void theScopeCascadesStageByStage();
    void anAggregateTypeLocksUnitsAndDropsTheLink();
    void anEditedSourceKeepsWhatTheChoicesNoLongerOffer();
    void aSystemSourceKeepsItsTypeCodeAndFlag();
    void cancellingGivesNoRecord();
};

void QuestionSourceDialogTest::aNewSourceSavesTheDefaults()
{
    // The clock names the new source's code.
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);
    // The third argument is the clock, and fixing it makes the generated code predictable:
    // "custom_" followed by the milliseconds since the epoch of that instant.
    QuestionSourceDialog dialog(std::nullopt, catalog, [now] { return now; });
    QCOMPARE(dialog.windowTitle(), u"إضافة مصدر أسئلة"_s);
    QCOMPARE(dialog.sortOrderField()->text(), u"100"_s);
    QCOMPARE(dialog.typeChoice()->currentData().toString(), u"custom"_s);
    QCOMPARE(itemsOf(dialog.typeChoice()),
             (QStringList{u"مصدر عام بمحتوى يديره المدير"_s, u"مصدر مخصص بمحتوى يديره المدير"_s,
                          u"مصدر مجمّع من بنك أسئلة نطاق أكاديمي"_s}));
    // One extra entry sits ahead of the catalog subjects; it is the unlinked choice, at index 0
    // and selected by default.
    QCOMPARE(dialog.subjectChoice()->count(), 1 + catalog.size());
    QCOMPARE(dialog.subjectChoice()->currentText(), u"غير مرتبط بمادة محددة"_s);
    QVERIFY(dialog.scopeBlock()->isHidden());

    // The padded names and sort order show that saving trims them, and the sort order may be
    // negative.
    dialog.nameArField()->setText(u" مصدر جديد "_s);
    dialog.nameEnField()->setText(u" New "_s);
    dialog.sortOrderField()->setText(u" -5 "_s);
    choose(dialog.subjectChoice(), u"s2"_s);
    choose(dialog.boardChoice(), u"mixed_letters"_s);
    dialog.submit();
    QCOMPARE(dialog.result().has_value(), true);
    const AdminQuestionSource source = *dialog.result();
    QVERIFY(source.code.startsWith(u"custom_"_s));
    QVERIFY(source.code.mid(7).toLongLong() > 0);
    QCOMPARE(source.code, u"custom_"_s + QString::number(now.toMSecsSinceEpoch()));
    QCOMPARE(source.nameAr, u"مصدر جديد"_s);
    QCOMPARE(source.nameEn, u"New"_s);
    QCOMPARE(source.sortOrder, -5);
    QCOMPARE(source.subjectCatalogId, std::optional<QString>(u"s2"_s));
    QCOMPARE(source.forcedBoardType, u"mixed_letters"_s);
    QVERIFY(source.enabled && !source.lockUnits && !source.isSystem);
    // Reading the result twice and getting equal records shows that reading does not consume or
    // change it.
    QCOMPARE(dialog.result(), dialog.result());
    // The base class is named explicitly because the dialog's own result() hides QDialog's integer
    // result.
    QCOMPARE(dialog.QDialog::result(), int(QDialog::Accepted));
}

void QuestionSourceDialogTest::savingNamesEveryMissingFieldAndStaysOpen()
{
    QuestionSourceDialog dialog(std::nullopt, catalog);
    dialog.nameArField()->setText(u"   "_s);
    // The aggregate type makes stage, grade and period required, so a blank name plus no scope
    // yields four messages from one save.
    choose(dialog.typeChoice(), u"aggregate"_s);
    dialog.submit();
    QVERIFY(!dialog.result());
    QCOMPARE(errorOf(dialog, u"nameArError"_s), u"أدخل اسم المصدر بالعربية"_s);
    QCOMPARE(errorOf(dialog, u"stageError"_s), u"اختر المرحلة"_s);
    QCOMPARE(errorOf(dialog, u"gradeError"_s), u"اختر الصف"_s);
    QCOMPARE(errorOf(dialog, u"periodError"_s), u"اختر الفصل أو الفترة"_s);

    // Each message goes as soon as its field is put right, before the next save.
    // A name past what the backend stores is refused here, where it can still be shortened.
    dialog.nameArField()->setText(QString(101, u'م'));
    // Both names are one character over the limit, so each field gets its own length message.
    dialog.nameEnField()->setText(QString(101, u'e'));
    dialog.submit();
    QVERIFY(!dialog.result());
    QCOMPARE(errorOf(dialog, u"nameArError"_s), u"اسم المصدر لا يزيد على 100 حرف"_s);
    QCOMPARE(errorOf(dialog, u"nameEnError"_s), u"اسم المصدر لا يزيد على 100 حرف"_s);
    // A picture is saved only when that environment variable names a folder; posting layout
    // requests first makes the grab match the shown layout.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        dialog.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // laid out as shown
        dialog.grab().save(folder + u"/question-source-long-names.png"_s);
    }
    // Exactly 100 characters is accepted, and the message clears on editing without another save.
    dialog.nameEnField()->setText(QString(100, u'e'));
    QCOMPARE(errorOf(dialog, u"nameEnError"_s), QString());
    dialog.nameArField()->setText(u"مجمّع"_s);
    QCOMPARE(errorOf(dialog, u"nameArError"_s), QString());
    // The stage message stays because the stage is still unchosen; only the corrected field's
    // message goes.
    QCOMPARE(errorOf(dialog, u"stageError"_s), u"اختر المرحلة"_s);
    choose(dialog.stageChoice(), u"المرحلة المتوسطة"_s);
    QCOMPARE(errorOf(dialog, u"stageError"_s), QString());
    QCOMPARE(errorOf(dialog, u"gradeError"_s), u"اختر الصف"_s);
    choose(dialog.gradeChoice(), u"الصف الأول"_s);
    choose(dialog.periodChoice(), u"الفصل الأول"_s);
    dialog.submit();
    QVERIFY(dialog.result());
    // The scope label joins stage, grade and period with a bullet separator.
    QCOMPARE(dialog.result()->academicScopeLabel(), u"المرحلة المتوسطة • الصف الأول • الفصل الأول"_s);
    QCOMPARE(errorOf(dialog, u"nameArError"_s), QString());
}

void QuestionSourceDialogTest::theScopeCascadesStageByStage()
{
    QuestionSourceDialog dialog(std::nullopt, catalog);
    choose(dialog.typeChoice(), u"aggregate"_s);
    QVERIFY(!dialog.scopeBlock()->isHidden());
    QVERIFY(dialog.subjectBlock()->isHidden());
    // The stages come out primary first, not in catalog order.
    QCOMPARE(itemsOf(dialog.stageChoice()), (QStringList{u"المرحلة الابتدائية"_s, u"المرحلة المتوسطة"_s}));
    QCOMPARE(dialog.stageChoice()->currentIndex(), -1);
    // Grade and period stay disabled until the choice above them is made.
    QVERIFY(!dialog.gradeChoice()->isEnabled());
    QVERIFY(!dialog.periodChoice()->isEnabled());

    choose(dialog.stageChoice(), u"المرحلة المتوسطة"_s);
    QVERIFY(dialog.gradeChoice()->isEnabled());
    QCOMPARE(itemsOf(dialog.gradeChoice()), (QStringList{u"الصف الأول"_s, u"الصف الثاني"_s}));
    choose(dialog.gradeChoice(), u"الصف الثاني"_s);
    // Only the period found under the middle stage's second grade is offered.
    QCOMPARE(itemsOf(dialog.periodChoice()), QStringList{u"الفصل الثاني"_s});
    choose(dialog.periodChoice(), u"الفصل الثاني"_s);

    // The primary stage has no second grade: the grade goes, and the period, offered there under any grade, stays.
    choose(dialog.stageChoice(), u"المرحلة الابتدائية"_s);
    // The grade is cleared both in the box and in the form, while the form still holds the period
    // even though its box is disabled.
    QCOMPARE(dialog.gradeChoice()->currentIndex(), -1);
    QCOMPARE(dialog.form().scopeGrade, QString());
    QCOMPARE(dialog.form().scopePeriod, u"الفصل الثاني"_s);
    QVERIFY(!dialog.periodChoice()->isEnabled());
    dialog.nameArField()->setText(u"مجمّع"_s);
    dialog.submit();
    // Saving is refused because the cleared grade is required again.
    QVERIFY(!dialog.result());
    QCOMPARE(errorOf(dialog, u"gradeError"_s), u"اختر الصف"_s);
}

void QuestionSourceDialogTest::anAggregateTypeLocksUnitsAndDropsTheLink()
{
    QuestionSourceDialog dialog(std::nullopt, catalog);
    choose(dialog.subjectChoice(), u"s1"_s);
    choose(dialog.typeChoice(), u"aggregate"_s);
    // The aggregate type forces the lock on, disables the switch and clears the chosen subject.
    QVERIFY(dialog.lockUnitsSwitch()->isChecked());
    QVERIFY(!dialog.lockUnitsSwitch()->isEnabled());
    QCOMPARE(dialog.form().subjectCatalogId, QString());

    // Leaving the aggregate type re-enables the switch but leaves it checked and does not restore
    // the subject.
    choose(dialog.typeChoice(), u"general"_s);
    QVERIFY2(dialog.lockUnitsSwitch()->isChecked(), "the lock stays on");
    QVERIFY(dialog.lockUnitsSwitch()->isEnabled());
    QCOMPARE(dialog.subjectChoice()->currentText(), u"غير مرتبط بمادة محددة"_s);

    // A stored aggregate source with the lock off is shown and saved as stored, even though the
    // switch cannot be changed.
    AdminQuestionSource unlocked;
    unlocked.id = u"a1"_s;
    unlocked.code = u"agg"_s;
    unlocked.nameAr = u"مجمّع"_s;
    unlocked.sourceType = u"aggregate"_s;
    unlocked.scopeStage = u"المرحلة المتوسطة"_s;
    unlocked.scopeGrade = u"الصف الأول"_s;
    unlocked.scopePeriod = u"الفصل الأول"_s;
    QuestionSourceDialog edit(unlocked, catalog);
    QVERIFY(!edit.lockUnitsSwitch()->isChecked());
    QVERIFY(!edit.lockUnitsSwitch()->isEnabled());
    edit.submit();
    QVERIFY(edit.result());
    QVERIFY(!edit.result()->lockUnits);
}

void QuestionSourceDialogTest::anEditedSourceKeepsWhatTheChoicesNoLongerOffer()
{
    AdminQuestionSource linked;
    linked.id = u"l1"_s;
    linked.code = u"custom_1"_s;
    linked.nameAr = u"مرتبط"_s;
    // Neither this subject id nor this board type is among the dialog's choices.
    linked.subjectCatalogId = u"inactive-subject"_s;
    linked.forcedBoardType = u"hexes"_s;
    QuestionSourceDialog dialog(linked, catalog);
    QCOMPARE(dialog.windowTitle(), u"تعديل مصدر الأسئلة"_s);
    // The unknown subject is shown under a generic linked label and the board by its raw value,
    // and saving writes both back unchanged along with the existing code.
    QCOMPARE(dialog.subjectChoice()->currentText(), u"مادة مرتبطة"_s);
    QCOMPARE(dialog.boardChoice()->currentText(), u"hexes"_s);
    dialog.submit();
    QVERIFY(dialog.result());
    QCOMPARE(dialog.result()->subjectCatalogId, std::optional<QString>(u"inactive-subject"_s));
    QCOMPARE(dialog.result()->forcedBoardType, u"hexes"_s);
    QCOMPARE(dialog.result()->code, u"custom_1"_s);

    // Choosing "none" is still possible, and drops the link.
    QuestionSourceDialog unlink(linked, catalog);
    // Index 0 is the unlinked entry.
    unlink.subjectChoice()->setCurrentIndex(0);
    unlink.submit();
    QVERIFY(!unlink.result()->subjectCatalogId);
}

void QuestionSourceDialogTest::aSystemSourceKeepsItsTypeCodeAndFlag()
{
    AdminQuestionSource bank;
    bank.id = u"b1"_s;
    bank.code = u"bank"_s;
    bank.nameAr = u"بنك الأسئلة"_s;
    bank.sourceType = u"bank"_s;
    bank.isSystem = true;
    bank.sortOrder = 1000;
    QuestionSourceDialog dialog(bank, catalog);
    QVERIFY(!dialog.typeChoice()->isEnabled());
    // Four types appear: the three offered for new sources plus the system source's own type, with
    // the box disabled so it cannot change.
    QCOMPARE(dialog.typeChoice()->count(), 4);
    QCOMPARE(dialog.typeChoice()->currentText(), u"بنك أسئلة"_s);
    QVERIFY(dialog.findChild<QLabel *>(u"systemNote"_s));
    // The switch starts on for this source, so the click turns it off and the saved record carries
    // that.
    dialog.enabledSwitch()->click();
    dialog.submit();
    QVERIFY(dialog.result());
    QCOMPARE(dialog.result()->code, u"bank"_s);
    QCOMPARE(dialog.result()->sourceType, u"bank"_s);
    QVERIFY(dialog.result()->isSystem);
    QVERIFY(!dialog.result()->enabled);
    // The stored sort order survives untouched.
    QCOMPARE(dialog.result()->sortOrder, 1000);
}

void QuestionSourceDialogTest::cancellingGivesNoRecord()
{
    QuestionSourceDialog dialog(std::nullopt, catalog);
    dialog.nameArField()->setText(u"مصدر"_s);
    // Cancelling rejects the dialog and leaves no record, even with a name filled in.
    dialog.findChild<QPushButton *>(u"cancelButton"_s)->click();
    QVERIFY(!dialog.result());
    QCOMPARE(dialog.QDialog::result(), int(QDialog::Rejected));
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(QuestionSourceDialogTest)
#include "question_source_dialog_test.moc"
