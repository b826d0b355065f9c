#include "features/questions/presentation/question_report_dialog.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuestionReportDialog::QuestionReportDialog(QWidget *parent)
    : QDialog(parent)
    , m_reason(new QComboBox(this))
    , m_details(new QPlainTextEdit(this))
{
    setObjectName(u"questionReportDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"الإبلاغ عن السؤال"_s);
    setFixedWidth(560 + 48);

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette background = palette();
    background.setColor(QPalette::Window, tokens.surface);
    setPalette(background);
    setAutoFillBackground(true);

    QLabel *title = createPlainLabel(chromeFont(this, 18, QFont::Bold), tokens.textPrimary, this);
    title->setText(u"الإبلاغ عن السؤال"_s);
    QLabel *notice = createPlainLabel(chromeFont(this, 14), tokens.textSecondary, this);
    notice->setObjectName(u"notice"_s);
    notice->setText(u"سيتم إيقاف السؤال مؤقتًا عن النشر وإرساله لصاحبه للتصحيح، كما سيظهر للمشرف المختص للمراجعة."_s);

    QLabel *reasonLabel = createPlainLabel(chromeFont(this, 13, QFont::DemiBold), tokens.textPrimary, this);
    reasonLabel->setText(u"سبب البلاغ"_s);
    m_reason->setObjectName(u"reason"_s);
    for (const QString &value : reasonValues())
        m_reason->addItem(QuestionReportDialog::reasonLabel(value), value);
    reasonLabel->setBuddy(m_reason);

    QLabel *detailsLabel = createPlainLabel(chromeFont(this, 13, QFont::DemiBold), tokens.textPrimary, this);
    detailsLabel->setText(u"تفاصيل إضافية - اختيارية"_s);
    m_details->setObjectName(u"details"_s);
    m_details->setPlaceholderText(u"وضح الخطأ باختصار ليساعد صاحب السؤال والمراجع."_s);
    keepHintAtReadingStart(m_details);
    m_details->setLayoutDirection(Qt::RightToLeft);
    const int lineHeight = m_details->fontMetrics().lineSpacing();
    m_details->setFixedHeight(lineHeight * 4 + 16);
    detailsLabel->setBuddy(m_details);

    auto *send = new AppPrimaryButton(u"إرسال البلاغ"_s, AppIcon::flag, this);
    send->setObjectName(u"sendButton"_s);
    auto *cancel = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(send);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(notice);
    layout->addSpacing(4);
    layout->addWidget(reasonLabel);
    layout->addWidget(m_reason);
    layout->addWidget(detailsLabel);
    layout->addWidget(m_details);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(send, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

QString QuestionReportDialog::reason() const
{
    return m_reason->currentData().toString();
}

QString QuestionReportDialog::details() const
{
    return m_details->toPlainText();
}

QStringList QuestionReportDialog::reasonValues()
{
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
    return {};
}

#include "moc_question_report_dialog.cpp"
