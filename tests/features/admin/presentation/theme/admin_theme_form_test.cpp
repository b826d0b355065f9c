// The pure rules of the admin theme section: the save's checks in their order, the hex fields' partial and complete
// texts, the permanent-theme editor's checks, and the small formatters.
#include "features/admin/presentation/theme/admin_theme_form.h"
#include "theme/theme_color.h"

#include <QTest>

using namespace Qt::StringLiterals;
using AdminThemeForm::Side;

namespace {

// Builds settings with the occasion switched on and the given name and dates, leaving every other
// field at its default so each scenario changes only the one thing its row checks.
AdminVisualSettings occasion(const QString &name, std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    AdminVisualSettings settings;
    settings.occasionEnabled = true;
    settings.occasionName = name;
    settings.startsAt = std::move(start);
    settings.endsAt = std::move(end);
    return settings;
}

// Two instants one hour apart on the same day: (nine, ten) is a valid span, (nine, nine) an empty
// one and (ten, nine) a reversed one.
const QDateTime nine(QDate(2025, 9, 23), QTime(9, 0));
const QDateTime ten(QDate(2025, 9, 23), QTime(10, 0));

// The settings of a row, by name (Qt Test tables hold no records of ours).
AdminVisualSettings settingsFor(const QString &scenario)
{
    // Any name not matched here, such as "plain", falls through to default-constructed settings at
    // the end.
    if (scenario == u"occasion")
        return occasion(u"اليوم الوطني"_s, nine, ten);
    if (scenario == u"background on") {
        AdminVisualSettings settings = occasion(u"اليوم الوطني"_s, nine, ten);
        settings.loginBackgroundEnabled = true;
        return settings;
    }
    // The occasion is switched off but its dates stay equal; its row still expects the date-order
    // message, so the date check does not depend on the occasion being on.
    if (scenario == u"off with equal dates") {
        AdminVisualSettings settings = occasion(QString(), nine, nine);
        settings.occasionEnabled = false;
        return settings;
    }
    // Default settings with only the login background switched on; its row expects the
    // missing-image message with the occasion off.
    if (scenario == u"off with background") {
        AdminVisualSettings settings;
        settings.loginBackgroundEnabled = true;
        return settings;
    }
    // The name is two spaces and so not empty, yet its row expects the blank-name message:
    // whitespace alone counts as no name.
    if (scenario == u"blank name")
        return occasion(u"  "_s, nine, ten);
    if (scenario == u"no end")
        return occasion(u"عيد"_s, nine, std::nullopt);
    if (scenario == u"equal dates")
        return occasion(u"عيد"_s, nine, nine);
    if (scenario == u"end before start")
        return occasion(u"عيد"_s, ten, nine);
    return {};
}

// -1: no field error; else the side.
int fieldOf(const std::optional<Side> &side)
{
    // Turns the optional side into an int so it can be compared with the table's int column; -1
    // matches the rows' "none".
    return side ? int(*side) : -1;
}

} // namespace

class AdminThemeFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSaveChecksInTheirOrder_data();
    void theSaveChecksInTheirOrder();
    void hexTextsOnTheirWayToAColourArePartial_data();
    void hexTextsOnTheirWayToAColourArePartial();
    void thePermanentThemeEditorChecksItsFields_data();
    void thePermanentThemeEditorChecksItsFields();
    void formatsDatesOpacityAndExtensions();
};

// Each row gives the two hex texts, a scenario name for settingsFor, whether an image is picked,
// and the one message and field the check should report; the rows are grouped by the check that
// should fire first.
void AdminThemeFormTest::theSaveChecksInTheirOrder_data()
{
    QTest::addColumn<QString>("defaultHex");
    QTest::addColumn<QString>("occasionHex");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("fieldError");

    const int none = -1;
    const int defaultSide = int(Side::defaultTheme);
    const int occasionSide = int(Side::occasion);
    const QString noImage = u"اختر صورة خلفية أولًا أو عطّل عرض الخلفية الموسمية."_s;
    const QString order = u"يجب أن يكون تاريخ الانتهاء بعد تاريخ البداية."_s;

    // The occasion text is lowercase and has no hash, yet the row passes: any text that
    // canonicalThemeColorHex completes is accepted.
    QTest::newRow("passes/plain defaults") << u"#5B3FD6"_s << u"5b3fd6"_s << u"plain"_s << false << QString() << none;
    QTest::newRow("passes/occasion with name and dates")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"occasion"_s << false << QString() << none;
    QTest::newRow("passes/background with an image")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"background on"_s << true << QString() << none;
    QTest::newRow("colour/default partial")
        << u"5B3"_s << u"#0B7A55"_s << u"plain"_s << false << u"تحقق من لون الثيم الافتراضي."_s << defaultSide;
    // Both colours are wrong, but only the default side is reported, so the default colour is
    // checked before the occasion colour.
    QTest::newRow("colour/default before occasion")
        << u"zz"_s << u"zz"_s << u"plain"_s << false << u"تحقق من لون الثيم الافتراضي."_s << defaultSide;
    // Five digits with a hash are not a complete colour, so the occasion side gets its own message
    // and field.
    QTest::newRow("colour/occasion") << u"#5B3FD6"_s << u"#0B7A5"_s << u"plain"_s << false
                                     << u"تحقق من لون ثيم المناسبة."_s << occasionSide;
    QTest::newRow("occasion/blank name") << u"#5B3FD6"_s << u"#0B7A55"_s << u"blank name"_s << false
                                         << u"اكتب اسم المناسبة قبل تفعيلها."_s << none;
    QTest::newRow("occasion/no end") << u"#5B3FD6"_s << u"#0B7A55"_s << u"no end"_s << false
                                     << u"حدد تاريخ ووقت البداية والانتهاء للمناسبة."_s << none;
    QTest::newRow("background/without an image")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"background on"_s << false << noImage << none;
    // Same message as the row above with the occasion switched off: the background-without-image
    // check runs either way.
    QTest::newRow("background/occasion off still checked")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"off with background"_s << false << noImage << none;
    // Equal dates fail exactly as reversed ones do, so the end must be strictly after the start.
    QTest::newRow("dates/equal") << u"#5B3FD6"_s << u"#0B7A55"_s << u"equal dates"_s << false << order << none;
    QTest::newRow("dates/end before start")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"end before start"_s << false << order << none;
    QTest::newRow("dates/occasion off still checked")
        << u"#5B3FD6"_s << u"#0B7A55"_s << u"off with equal dates"_s << false << order << none;
}

void AdminThemeFormTest::theSaveChecksInTheirOrder()
{
    QFETCH(QString, defaultHex);
    QFETCH(QString, occasionHex);
    QFETCH(QString, scenario);
    QFETCH(bool, hasImage);
    QFETCH(QString, message);
    QFETCH(int, fieldError);

    // The braced argument holds, in order, the default hex text, the occasion hex text, the
    // settings and whether an image is picked.
    const AdminThemeForm::SaveCheck check = AdminThemeForm::checkSave(
        {defaultHex, occasionHex, settingsFor(scenario), hasImage});
    // A missing message becomes an empty string, which is what the passing rows expect.
    QCOMPARE(check.message.value_or(QString()), message);
    QCOMPARE(fieldOf(check.fieldError), fieldError);
    // Every passing row uses "#5B3FD6" for the default side, so its parsed colour can be fixed
    // here; the occasion text differs between rows, so only its validity is checked.
    if (check.passed()) {
        QCOMPARE(check.defaultColor, QColor(u"#5B3FD6"_s));
        QVERIFY(check.occasionColor.isValid());
    }
}

void AdminThemeFormTest::hexTextsOnTheirWayToAColourArePartial_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("canonical");

    // Partial rows are texts that more typing could still complete; none of them is a colour yet,
    // so each expects an empty canonical text.
    QTest::newRow("partial/empty") << QString() << true << QString();
    QTest::newRow("partial/hash alone") << u"#"_s << true << QString();
    QTest::newRow("partial/three digits") << u"5B3"_s << true << QString();
    // Spaces and the hash are skipped: " #5B 3FD " still counts as five digits, so it is partial.
    QTest::newRow("partial/five with hash and spaces") << u" #5B 3FD "_s << true << QString();
    QTest::newRow("partial/0x prefix") << u"0x5B3"_s << true << QString();
    QTest::newRow("partial/trailing hash") << u"5B3#"_s << true << QString();
    QTest::newRow("complete/six digits") << u"5b3fd6"_s << false << u"#5B3FD6"_s;
    QTest::newRow("complete/with hash") << u"#5B3FD6"_s << false << u"#5B3FD6"_s;
    // Eight digits with a leading FF alpha reduce to the six-digit form, as they do with a 0x
    // prefix in the next row.
    QTest::newRow("complete/opaque alpha") << u"FF5B3FD6"_s << false << u"#5B3FD6"_s;
    QTest::newRow("complete/0x and alpha") << u"0xFF5B3FD6"_s << false << u"#5B3FD6"_s;
    // A trailing hash is accepted in both the partial and the complete form.
    QTest::newRow("complete/trailing hash") << u"5B3FD6#"_s << false << u"#5B3FD6"_s;
    // A non-hex letter makes the text neither partial nor a colour.
    QTest::newRow("wrong/not a hex digit") << u"5B3FG"_s << false << QString();
    // Seven digits are refused by both functions: the text is not a colour, and it is not reported
    // as partial.
    QTest::newRow("wrong/seven digits") << u"5B3FD61"_s << false << QString();
}

// The same text goes through both functions, so each row fixes how the partial test and the
// canonical form agree on it.
void AdminThemeFormTest::hexTextsOnTheirWayToAColourArePartial()
{
    QFETCH(QString, text);
    QFETCH(bool, partial);
    QFETCH(QString, canonical);

    QCOMPARE(AdminThemeForm::isPartialHexInput(text), partial);
    QCOMPARE(canonicalThemeColorHex(text).value_or(QString()), canonical);
}

// Each row gives the raw name, colour and order texts, the general and colour errors expected, and
// the sort order of an accepted result.
void AdminThemeFormTest::thePermanentThemeEditorChecksItsFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("generalError");
    QTest::addColumn<QString>("colorError");
    QTest::addColumn<int>("sortOrder");

    const QString orderError = u"ترتيب الظهور يجب أن يكون رقمًا من 0 إلى 10000."_s;
    // The name's outer spaces are trimmed in the result, a lowercase colour without a hash is
    // accepted, and 0 is the lowest order allowed.
    QTest::newRow("accepted/order 0") << u" كحلي "_s << u"1e3a5f"_s << u"0"_s << QString() << QString() << 0;
    // 10000 is the highest order allowed, and the spaces around it are ignored.
    QTest::newRow("accepted/order 10000")
        << u"كحلي"_s << u"#1E3A5F"_s << u" 10000 "_s << QString() << QString() << 10000;
    // Name, colour and order are all wrong, yet only the name error is reported, so the name check
    // comes first and ends the checks.
    QTest::newRow("name/blank") << u"  "_s << u"zz"_s << u"-1"_s << u"اكتب اسمًا واضحًا للثيم."_s << QString() << 0;
    // Colour and order are both wrong, yet only the colour error is set, so the colour is checked
    // before the order.
    QTest::newRow("colour/not a colour") << u"كحلي"_s << u"#12345"_s << u"-1"_s << QString()
                                         << u"اكتب لونًا صحيحًا مثل \u2066#1E3A5F\u2069"_s << 0;
    QTest::newRow("order/-1") << u"كحلي"_s << u"#1E3A5F"_s << u"-1"_s << orderError << QString() << 0;
    QTest::newRow("order/10001") << u"كحلي"_s << u"#1E3A5F"_s << u"10001"_s << orderError << QString() << 0;
    // "12a" is refused as a whole rather than read as 12.
    QTest::newRow("order/12a") << u"كحلي"_s << u"#1E3A5F"_s << u"12a"_s << orderError << QString() << 0;
    QTest::newRow("order/empty") << u"كحلي"_s << u"#1E3A5F"_s << QString() << orderError << QString() << 0;
}

void AdminThemeFormTest::thePermanentThemeEditorChecksItsFields()
{
    QFETCH(QString, name);
    QFETCH(QString, color);
    QFETCH(QString, order);
    QFETCH(QString, generalError);
    QFETCH(QString, colorError);
    QFETCH(int, sortOrder);

    // The final false comes back as isActive on an accepted result, as the check below expects.
    const AdminThemeForm::PermanentThemeCheck check = AdminThemeForm::checkPermanentTheme(name, color, order, false);
    QCOMPARE(check.generalError.value_or(QString()), generalError);
    QCOMPARE(check.colorError.value_or(QString()), colorError);
    // A result exists exactly when neither error is set.
    QCOMPARE(check.result.has_value(), generalError.isEmpty() && colorError.isEmpty());
    if (check.result) {
        QCOMPARE(check.result->labelAr, name.trimmed());
        // Both accepted rows spell the same colour differently, and each comes out as "#1E3A5F".
        QCOMPARE(check.result->colorHex, u"#1E3A5F"_s);
        QCOMPARE(check.result->sortOrder, sortOrder);
        QVERIFY(!check.result->isActive);
    }
}

void AdminThemeFormTest::formatsDatesOpacityAndExtensions()
{
    // No date gives a placeholder text rather than an empty string.
    QCOMPARE(AdminThemeForm::formatDateTime(std::nullopt), u"غير محدد"_s);
    // The date is zero-padded and separated from the time by two spaces.
    QCOMPARE(AdminThemeForm::formatDateTime(QDateTime(QDate(2025, 9, 23), QTime(8, 5))), u"2025/09/23  08:05"_s);
    QCOMPARE(AdminThemeForm::opacityPercent(0.2), 20);
    QCOMPARE(AdminThemeForm::opacityPercent(0.82), 82);
    // 0.625 gives 63, so the exact half is rounded up, not truncated.
    QCOMPARE(AdminThemeForm::opacityPercent(0.625), 63);
    // The extension is lowercased; a name without one, or with "gif", gets "jpg".
    QCOMPARE(AdminThemeForm::extensionFromName(u"Eid.PNG"_s), u"png"_s);
    QCOMPARE(AdminThemeForm::extensionFromName(u"background"_s), u"jpg"_s);
    QCOMPARE(AdminThemeForm::extensionFromName(u"photo.gif"_s), u"jpg"_s);
    QCOMPARE(AdminThemeForm::newThemeSortOrder(4), 50);
    const QList<AppThemeCatalogItem> themes{{u"navy"_s, u"كحلي"_s, u"#1E3A5F"_s, true, false, 50}};
    QCOMPARE(AdminThemeForm::themeColorForKey(themes, u"navy"_s), QColor(u"#1E3A5F"_s));
    // "green" is not in the given list but still resolves to a colour, the same "#0B7A55" the
    // green built-in carries in the controller test; an unknown key falls back to "#5B3FD6".
    QCOMPARE(AdminThemeForm::themeColorForKey(themes, u"green"_s), QColor(u"#0B7A55"_s));
    QCOMPARE(AdminThemeForm::themeColorForKey(themes, u"unknown"_s), QColor(u"#5B3FD6"_s));
}

// The form rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(AdminThemeFormTest)
#include "admin_theme_form_test.moc"
