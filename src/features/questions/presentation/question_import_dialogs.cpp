/*
 * Builds the two right-to-left dialogs of a question import: one asks what to do with a duplicate
 * row, the other reports what the import did. Both get a fixed width and a surface-coloured
 * background from prepareDialog. Each text line is a plain label made by line() with its own
 * object name, font and colour. The report lists four counts first. Then come optional sections
 * for row errors, dropped formula cells and rows of unknown outcome, all inside a scroll area
 * capped at 460 pixels. The static errorLine and droppedCellLine format the single lines of those
 * sections.
 */
#include "features/questions/presentation/question_import_dialogs.h"

#include "features/questions/domain/question_workbook_row_reader.h"

#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The five written forms of the adjective go to arabicCount together with the question noun, the
// count and the genitive case.
QString repeatedQuestions(qint64 count)
{
    static const ArabicWord repeated{u"مكرر"_s, u"مكرران"_s, u"مكررين"_s, u"مكررة"_s, u"مكررًا"_s};
    return arabicCount(count, ArabicNouns::question(), repeated, ArabicCase::genitive);
}

// Used on both sides, both in the fixed width and in each dialog's left and right layout margins,
// so the content gets exactly contentWidth.
constexpr int dialogMargin = 24;

void prepareDialog(QDialog *dialog, const QString &name, const QString &title, int contentWidth)
{
    dialog->setObjectName(name);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(title);
    // A content width of 540 gives a fixed dialog width of 588.
    dialog->setFixedWidth(contentWidth + 2 * dialogMargin);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QPalette palette = dialog->palette();
    // The window colour is set to the theme's surface token; with auto-fill on, the whole dialog
    // is painted in it.
    palette.setColor(QPalette::Window, tokens.surface);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

QLabel *line(const QString &text, const QString &name, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = createPlainLabel(font, color, parent);
    label->setObjectName(name);
    label->setText(text);
    return label;
}

} // namespace

QuestionDuplicateDialog::QuestionDuplicateDialog(QString incomingText, QWidget *parent)
    : QDialog(parent)
{
    // The duplicate dialog's content is 540 pixels wide.
    prepareDialog(this, u"questionDuplicateDialog"_s, u"تم العثور على سؤال مكرر"_s, 540);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *skip = new AppSecondaryButton(u"تجاهل المكرر"_s, AppIcon::none, this);
    skip->setObjectName(u"skipButton"_s);
    auto *replace = new AppPrimaryButton(u"استبدال الموجود"_s, AppIcon::none, this);
    replace->setObjectName(u"replaceButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(skip);
    buttons->addWidget(replace);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, 22, dialogMargin, 20);
    layout->setSpacing(10);
    layout->addWidget(line(u"تم العثور على سؤال مكرر"_s, u"title"_s, chromeFont(this, AppType::title, QFont::Bold),
                           tokens.textPrimary, this));
    layout->addWidget(line(u"يوجد سؤال بنفس النص والوحدة ضمن أسئلتك الحالية. ماذا تريد أن تفعل؟"_s, u"message"_s,
                           chromeFont(this, AppType::body), tokens.textSecondary, this));
    // The incoming row's text comes third, in the bold label font, so the teacher sees which
    // question is meant.
    layout->addWidget(
        line(incomingText, u"incomingText"_s, chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, this));
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Skip rejects and replace accepts. Closing the window is a reject as well, so only the
    // replace button replaces.
    connect(skip, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(replace, &QAbstractButton::clicked, this, &QDialog::accept);
    // The replace button starts with the keyboard focus.
    replace->setFocus();
}

QuestionImportReportDialog::QuestionImportReportDialog(const QuestionImportResult &result, QWidget *parent)
    : QDialog(parent)
{
    // The report's content is 560 pixels wide, which makes the dialog 608 wide.
    prepareDialog(this, u"questionImportReportDialog"_s, u"تقرير استيراد الأسئلة"_s, 560);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor greyGreen = tokens.textSecondary;

    // The content widget has no parent until setWidget hands it to the scroll area below.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // The imported line shows the count with the noun alone, in bold. The skipped and replaced
    // lines use the repeated form in the secondary colour.
    lines->addWidget(
        line(u"تم استيراد "_s + arabicCount(result.importedCount, ArabicNouns::question(), ArabicCase::genitive)
                 + u" بنجاح."_s,
             u"importedLine"_s, chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, content));
    lines->addWidget(line(u"تم تخطي "_s + repeatedQuestions(result.skippedCount) + u"."_s, u"skippedLine"_s,
                          chromeFont(this, AppType::body), greyGreen, content));
    lines->addWidget(line(u"تم استبدال "_s + repeatedQuestions(result.replacedCount) + u"."_s, u"replacedLine"_s,
                          chromeFont(this, AppType::body), greyGreen, content));
    // The failed count is plain digits, in the danger colour.
    lines->addWidget(line(u"عدد الصفوف التي لم يتم استيرادها: "_s + QString::number(result.failedCount()),
                          u"failedLine"_s, chromeFont(this, AppType::body), tokens.danger, content));
    // The heading and its lines appear only when the result reports errors. Each error is given
    // the sheet name, so a cell-level error can name its place.
    if (result.hasErrors()) {
        lines->addSpacing(6);
        lines->addWidget(line(u"تفاصيل الأخطاء:"_s, u"errorsHeading"_s, chromeFont(this, AppType::body, QFont::Bold),
                              tokens.textPrimary, content));
        for (const QuestionImportError &error : result.errors)
            lines->addWidget(line(errorLine(error, result.sheetName), u"errorLine"_s, chromeFont(this, AppType::note),
                                  tokens.textPrimary, content));
    }
    // The section lists cells dropped from questions that were still imported, one line per cell.
    if (!result.droppedCells.isEmpty()) {
        lines->addSpacing(6);
        lines->addWidget(line(u"خانات لم تُستورد من أسئلة تم استيرادها:"_s, u"droppedHeading"_s,
                              chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, content));
        for (const QuestionImportDroppedCell &cell : result.droppedCells)
            lines->addWidget(line(droppedCellLine(cell, result.sheetName), u"droppedCellLine"_s,
                                  chromeFont(this, AppType::note), tokens.textPrimary, content));
    }
    if (!result.unknown.isEmpty()) {
        lines->addSpacing(6);
        lines->addWidget(line(u"صفوف ربما حُفظت ولم يُتحقق من حفظها: "_s + QString::number(result.unknown.size()),
                              u"unknownHeading"_s, chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary,
                              content));
        // Rows of unknown outcome go through errorLine with its default sheet argument.
        for (const QuestionImportError &row : result.unknown)
            lines->addWidget(
                line(errorLine(row), u"unknownLine"_s, chromeFont(this, AppType::note), tokens.textPrimary, content));
    }
    // The stretch keeps the lines at the top when the content is shorter than the scroll area.
    lines->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    scroll->setObjectName(u"reportScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // A short report shows whole: a content hint of 300 gives a minimum of 300. A content hint of
    // 900 gives a minimum of 460, the same as the maximum, so the rest scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 460));
    scroll->setMaximumHeight(460);

    auto *close = new AppPrimaryButton(u"إغلاق"_s, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, 22, dialogMargin, 20);
    layout->setSpacing(12);
    layout->addWidget(line(u"تقرير استيراد الأسئلة"_s, u"title"_s, chromeFont(this, AppType::title, QFont::Bold),
                           tokens.textPrimary, this));
    // The scroll area takes any spare height the layout has.
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    // Sizing runs once everything is added, so the dialog height follows the scroll area's limits.
    adjustSize();
}

QString QuestionImportReportDialog::errorLine(const QuestionImportError &error, const QString &sheet)
{
    // A column of 0 or more marks a cell-level error, named by workbookCellPlace. Otherwise only
    // the row number is written: row 3 with column -1 gives the header's example form.
    if (error.column >= 0)
        return u"• "_s + workbookCellPlace(sheet, error.rowNumber, error.column, false) + u": "_s + error.message;
    return u"• الصف "_s + QString::number(error.rowNumber) + u": "_s + error.message;
}

QString QuestionImportReportDialog::droppedCellLine(const QuestionImportDroppedCell &cell, const QString &sheet)
{
    // A dropped cell is always named by its place, followed by a fixed sentence saying the
    // question was imported without that option.
    return u"• "_s + workbookCellPlace(sheet, cell.rowNumber, cell.column)
           + u": معادلة نتيجتها فارغة، فاستُورد السؤال بدون هذا الخيار"_s;
}
