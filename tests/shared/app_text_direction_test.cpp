/*
 * Checks the text direction helpers. setReadingText and the input conventions installed on the
 * application align a label or text field to the side its text reads from. isolateLeftToRight
 * wraps a value in isolate marks. The conventions also keep an unfocused combo box or spin box
 * from taking wheel scrolling. initTestCase installs the conventions once for all tests, and
 * fields are shown, and so polished, before their alignment is read.
 */
#include "shared/presentation/widgets/app_text_direction.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    // Keeps only the horizontal bits and AlignAbsolute, so alignments compare by physical side
    // while the vertical part is checked separately.
    return alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
}

// One notch down over the widget's middle, as a mouse wheel sends it; whether the widget kept it (an ignored wheel
// goes on to the page around it).
bool wheelDown(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // An angle delta of −120 is one standard wheel notch toward the user, which scrolls down.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    // sendEvent delivers the event at once, so the accepted flag read here is the widget's own
    // answer.
    return wheel.isAccepted();
}

// AlignAbsolute makes these mean the physical right and left sides whatever the layout direction.
const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignAbsolute;

} // namespace

class AppTextDirectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void placesATextAtTheSideItReadsFrom_data();
    void placesATextAtTheSideItReadsFrom();
    void multiLineFieldsFollowTheirTextAsTheyChange();
    void isolatesALeftToRightValueInASentence();
    void anUnfocusedDropDownOrSpinBoxLetsTheWheelScrollThePage();
};

void AppTextDirectionTest::initTestCase()
{
    AppInputConventions::install(*qApp);
}

void AppTextDirectionTest::placesATextAtTheSideItReadsFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("page");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("strong/arabic") << u"عاصمة مصر"_s << Qt::RightToLeft << right;
    QTest::newRow("strong/latin in an arabic page") << u"Paris"_s << Qt::RightToLeft << left;
    QTest::newRow("strong/first letter decides") << u"15 كيلومترًا in"_s << Qt::RightToLeft << right;
    // Texts with no strong letter, such as signs and digits, take the page's direction: right in a
    // right-to-left page, left in a left-to-right one. An empty text does the same.
    QTest::newRow("neutral/signed number") << u"+2"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/negative number") << u"-3"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/arabic-indic digits") << u"١٥"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/left-to-right page") << u"+2"_s << Qt::LeftToRight << left;
    QTest::newRow("neutral/empty") << QString() << Qt::RightToLeft << right;
}

void AppTextDirectionTest::placesATextAtTheSideItReadsFrom()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, page);
    QFETCH(Qt::Alignment, alignment);

    QWidget card;
    card.setLayoutDirection(page);
    auto *label = new QLabel(&card);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The label starts aligned to the leading side. The test expects setReadingText to keep the
    // text unchanged and replace only the horizontal part.
    setReadingText(label, text);
    QCOMPARE(label->text(), text);
    QCOMPARE(horizontal(label->alignment()), alignment);
    QCOMPARE(label->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);

    auto *plain = new QPlainTextEdit(&card);
    auto *rich = new QTextEdit(&card);
    card.show(); // polished: the conventions take hold
    for (QWidget *field : QList<QWidget *>{plain, rich}) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
            edit->setPlainText(text);
        else
            static_cast<QTextEdit *>(field)->setPlainText(text);
        // Both editors are checked through their document's default text option, which is where
        // the alignment is read.
        const QTextDocument *document = plain == field ? plain->document() : rich->document();
        QCOMPARE(horizontal(document->defaultTextOption().alignment()), alignment);
    }
}

void AppTextDirectionTest::multiLineFieldsFollowTheirTextAsTheyChange()
{
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *field = new QPlainTextEdit(&page);
    page.show();
    const auto alignment = [field] { return horizontal(field->document()->defaultTextOption().alignment()); };
    // An empty field in a right-to-left page sits on the right.
    QCOMPARE(alignment(), right); // the placeholder's side

    field->setPlainText(u"Photosynthesis"_s);
    QCOMPARE(alignment(), left);
    field->selectAll();
    // A key press carrying text replaces the selection as typing does, so the alignment is checked
    // after a user edit, not only after setPlainText.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"ما"_s);
    QApplication::sendEvent(field, &typed);
    QCOMPARE(field->toPlainText(), u"ما"_s);
    QCOMPARE(alignment(), right);

    // A field made before the conventions saw it, or polished again, is set up once.
    AppInputConventions::followTextDirection(field);
    // Setting the field up a second time must still leave it following its text, which the switch
    // to a Latin letter proves.
    field->setPlainText(u"x"_s);
    QCOMPARE(alignment(), left);
}

void AppTextDirectionTest::isolatesALeftToRightValueInASentence()
{
    const QString path = u"/root/Downloads/أسئلتي 2025.xlsx"_s;
    const QString message = u"تم التصدير إلى: "_s + isolateLeftToRight(path);
    // U+2066 and U+2069 are the left-to-right isolate and pop directional isolate marks. They keep
    // the Latin path and its digits from being reordered within the Arabic sentence.
    QCOMPARE(message, u"تم التصدير إلى: \u2066/root/Downloads/أسئلتي 2025.xlsx\u2069"_s);
    // An empty value still gets both marks.
    QCOMPARE(isolateLeftToRight(QString()), u"\u2066\u2069"_s);
}

void AppTextDirectionTest::anUnfocusedDropDownOrSpinBoxLetsTheWheelScrollThePage()
{
    QScrollArea area;
    area.setLayoutDirection(Qt::RightToLeft);
    area.resize(300, 200);
    auto *content = new QWidget;
    // Content taller than the 200 px area makes it scroll, so a wheel event the fields pass on has
    // somewhere to go.
    content->setMinimumHeight(1200);
    auto *layout = new QVBoxLayout(content);
    auto *term = new QComboBox(content);
    term->addItems({u"الفصل الأول"_s, u"الفصل الثاني"_s, u"الفصل الثالث"_s});
    auto *count = new QSpinBox(content);
    count->setRange(1, 50);
    count->setValue(10);
    auto *other = new QPlainTextEdit(content);
    layout->addWidget(term);
    layout->addWidget(count);
    layout->addWidget(other);
    layout->addStretch();
    area.setWidget(content);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Focus goes to the text field, so neither the combo box nor the spin box holds focus when the
    // wheel arrives.
    other->setFocus();

    // StrongFocus covers tab and click focus but not wheel focus, so the wheel does not focus
    // them.
    QCOMPARE(term->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(count->focusPolicy(), Qt::StrongFocus);

    QVERIFY(!wheelDown(term));
    QCOMPARE(term->currentIndex(), 0);
    QVERIFY(!wheelDown(count));
    QCOMPARE(count->value(), 10);
    QVERIFY(!term->hasFocus() && !count->hasFocus());

    // Focused, they take the wheel as ever.
    term->setFocus();
    // Focus changes can arrive through the event loop, so the test waits for focus before sending
    // the wheel.
    QTRY_VERIFY(term->hasFocus());
    QVERIFY(wheelDown(term));
    QCOMPARE(term->currentIndex(), 1);
}

QTEST_MAIN(AppTextDirectionTest)
#include "app_text_direction_test.moc"
