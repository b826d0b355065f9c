/*
 * Builds the report form: a notice, a reason combo box, a details box four lines high, then a send
 * button that accepts and an outlined cancel button. The combo box is filled from reasonValues:
 * each entry shows reasonLabel's text and keeps the value as item data. reason() therefore returns
 * the stored value, not the shown label, and details() returns the raw text.
 */
#include "features/questions/presentation/question_report_dialog.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuestionReportDialog::QuestionReportDialog(QWidget *parent)
    : AppFormDialog(u"الإبلاغ عن السؤال"_s, parent)
    , m_reason(new QComboBox(this))
    , m_details(new QPlainTextEdit(this))
{
    setObjectName(u"questionReportDialog"_s);
    // 560 is the content width; 48 more is added for the sides.
    setFixedWidth(560 + 48);
    fillWithSurface();

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *notice = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, this);
    notice->setObjectName(u"notice"_s);
    notice->setText(u"سيتم إيقاف السؤال مؤقتًا عن النشر وإرساله لصاحبه للتصحيح، كما سيظهر للمشرف المختص للمراجعة."_s);

    QLabel *reasonLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textPrimary, this);
    reasonLabel->setText(u"سبب البلاغ"_s);
    m_reason->setObjectName(u"reason"_s);
    // The order of reasonValues sets the order of the list, so its first value is the one selected
    // at the start.
    for (const QString &value : reasonValues())
        m_reason->addItem(QuestionReportDialog::reasonLabel(value), value);
    // With the buddy set, the label passes focus to the combo box; the details label does the same
    // for its box.
    reasonLabel->setBuddy(m_reason);

    QLabel *detailsLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textPrimary, this);
    detailsLabel->setText(u"تفاصيل إضافية - اختيارية"_s);
    m_details->setObjectName(u"details"_s);
    m_details->setPlaceholderText(u"وضح الخطأ باختصار ليساعد صاحب السؤال والمراجع."_s);
    keepHintAtReadingStart(m_details);
    m_details->setLayoutDirection(Qt::RightToLeft);
    const int lineHeight = m_details->fontMetrics().lineSpacing();
    // Four lines of text plus 16 pixels: a line spacing of 20 gives a fixed height of 96.
    m_details->setFixedHeight(lineHeight * 4 + 16);
    detailsLabel->setBuddy(m_details);

    QVBoxLayout *layout = column();
    layout->addWidget(notice);
    layout->addSpacing(4);
    layout->addWidget(reasonLabel);
    layout->addWidget(m_reason);
    layout->addWidget(detailsLabel);
    layout->addWidget(m_details);
    actionRow(8);
    // Only send accepts; the cancel button is added after it.
    AppPrimaryButton *send = addConfirmButton(u"إرسال البلاغ"_s, AppIcon::flag);
    send->setObjectName(u"sendButton"_s);
    connect(send, &QAbstractButton::clicked, this, &QDialog::accept);
    addCancelButton(CancelStyle::outlined);
}

QString QuestionReportDialog::reason() const
{
    // With no current item, currentData is an invalid variant and this returns an empty string.
    return m_reason->currentData().toString();
}

QString QuestionReportDialog::details() const
{
    return m_details->toPlainText();
}

QStringList QuestionReportDialog::reasonValues()
{
    // These strings are the stored values; reasonLabel must match each one exactly.
    return {u"wrong_answer"_s, u"wording"_s, u"options"_s, u"duplicate"_s, u"other"_s};
}

QString QuestionReportDialog::reasonLabel(const QString &value)
{
    if (value == u"wrong_answer")
        return u"الإجابة غير صحيحة"_s;
    if (value == u"wording")
        return u"صياغة السؤال تحتاج مراجعة"_s;
    if (value == u"options")
        return u"الخيارات غير صحيحة"_s;
    if (value == u"duplicate")
        return u"السؤال مكرر"_s;
    if (value == u"other")
        return u"سبب آخر"_s;
    // A value not on the list has no label.
    return {};
}
