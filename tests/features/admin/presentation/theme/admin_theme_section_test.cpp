// The admin theme section offscreen against the real backend: what the occasion switch shows, the hex field's error
// while typing, the dimming label, the preview's local badge, and the channel picker and the permanent-theme editor
// driven through their dialogs.
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "app/page_wiring.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/theme/admin_color_picker_dialog.h"
#include "features/admin/presentation/theme/admin_permanent_theme_dialog.h"
#include "features/admin/presentation/theme/admin_theme_color_editor.h"
#include "features/admin/presentation/theme/admin_theme_preview.h"
#include "features/admin/presentation/theme/admin_theme_section.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/fake_file_picker.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;
using Side = AdminThemeForm::Side;

// Each slot runs against the backend named by the environment, signed in as one administrator
// created once for the whole case. Each slot changes the single global visual-settings row, which
// cleanup resets afterwards.
class AdminThemeSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void theOccasionSwitchShowsItsFieldsAndThePreviewFollows();
    void thePickerAndTheEditorWorkThroughTheirDialogs();
    void aFailedLoadShowsTheOfflineCard_data();
    void aFailedLoadShowsTheOfflineCard();

private:
    using Opened = OpenedAdminSection<AdminThemeSection>;
    void open(Opened &opened);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Created once in initTestCase and reused by every sign-in, both in open and in the
    // failed-load slot.
    std::optional<TestUser> m_admin;
};

// Fails the whole case at once when no backend was started, since every slot needs one. The
// administrator is created here once and shared by all slots.
void AdminThemeSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

// QtTest calls this after every slot, passed or failed. A slot that changes the opacity or
// switches the occasion on therefore leaves the global row as the next slot expects it: 0.58,
// occasion off, no name.
void AdminThemeSectionTest::cleanup()
{
    m_database->execute(u"UPDATE public.app_visual_settings SET overlay_opacity = 0.58, occasion_enabled = false, "
                        "occasion_name = '' WHERE id = 'global'"_s);
}

void AdminThemeSectionTest::open(Opened &opened)
{
    opened.app = std::make_unique<ScreenTestFixture>();
    awaitTask(opened.app->signIn(m_backend->url(), m_backend->anonKey(), *m_admin));
    AdminPagesServices services = adminPagesServices(opened.app->services());
    services.files = &opened.app->files();
    // The services get the fixture's file picker, so the image pick below is answered through
    // queueAnswer and not by a real dialog.
    placeAdminSection(opened, services, {{1000, 2200}, true});
    // The first load goes to the real backend, so up to 15 seconds are allowed before the content
    // is required.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    QVERIFY(opened.section->content());
}

void AdminThemeSectionTest::theOccasionSwitchShowsItsFieldsAndThePreviewFollows()
{
    // Set before opening so the section's first load reads 0.625, which the label shows rounded up
    // to 63 per cent.
    m_database->execute(u"UPDATE public.app_visual_settings SET overlay_opacity = 0.625 WHERE id = 'global'"_s);
    Opened opened;
    open(opened);
    // A failed check inside open only returns from open, so the slot stops here rather than using
    // a section that never loaded.
    if (QTest::currentTestFailed())
        return;
    AdminThemeSection &section = *opened.section;
    QVERIFY(section.occasionFields()->isHidden());
    // One click stores the flag in the controller's settings and also shows the occasion fields.
    QTest::mouseClick(section.occasionSwitch(), Qt::LeftButton);
    QVERIFY(section.controller().settings().occasionEnabled);
    QVERIFY(!section.occasionFields()->isHidden());
    QCOMPARE(section.opacityLabel()->text(), u"تعتيم الخلفية: 63٪"_s);
    section.opacitySlider()->setValue(0);
    QCOMPARE(section.opacityLabel()->text(), u"تعتيم الخلفية: 20٪"_s);
    // The label moves two per cent per slider step from a floor of 20: 0 gives 20, and 31 gives 20
    // + 62 = 82.
    section.opacitySlider()->setValue(31);
    QCOMPARE(section.opacityLabel()->text(), u"تعتيم الخلفية: 82٪"_s);

    // Typing: no error on the way to a colour, at once for a text that cannot become one.
    QLineEdit *hex = section.colorEditor(Side::occasion)->hexField();
    hex->clear();
    // Three hex digits can still grow into six, so no error shows yet.
    QTest::keyClicks(hex, u"5B3"_s);
    QVERIFY(section.colorEditor(Side::occasion)->errorLabel()->isHidden());
    // G is not a hex digit, so 5B3FG can never become a colour and the error shows without waiting
    // for more keys.
    QTest::keyClicks(hex, u"FG"_s);
    QVERIFY(!section.colorEditor(Side::occasion)->errorLabel()->isHidden());
    hex->clear();
    QTest::keyClicks(hex, u"0b7a55"_s);
    // The preview follows the typed text before Return, taking the lower-case digits as the colour
    // #0B7A55.
    QCOMPARE(section.preview()->state().color, QColor(u"#0B7A55"_s));
    // Return rewrites the field in its normal form, with the hash and upper-case digits.
    QTest::keyClick(hex, Qt::Key_Return);
    QCOMPARE(hex->text(), u"#0B7A55"_s);

    // A picked image without the background switched on is a local preview.
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = opened.app->folder() + u"/eid.png"_s;
    QVERIFY(image.save(path, "PNG"));
    // The file picker hands this path to the next file request, so the button's click gets the
    // saved 32 by 18 image without a dialog.
    opened.app->files().queueAnswer(path);
    section.pickImageButton()->click();
    // The pick completes asynchronously, hence the wait before the preview and the buttons are
    // checked.
    QTRY_VERIFY_WITH_TIMEOUT(section.controller().pickedImage().has_value(), 5000);
    QVERIFY(section.preview()->showsLocalBadge());
    QCOMPARE(section.pickImageButton()->text(), u"استبدال الصورة"_s);
    QVERIFY(!section.clearImageButton()->isHidden());
    // Once the background is switched on, the picked image is no longer only a local preview and
    // the badge goes.
    QTest::mouseClick(section.backgroundSwitch(), Qt::LeftButton);
    QVERIFY(!section.preview()->showsLocalBadge());
}

void AdminThemeSectionTest::thePickerAndTheEditorWorkThroughTheirDialogs()
{
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminThemeSection &section = *opened.section;

    // The channel picker starts from the key's colour when the field holds no colour.
    section.colorEditor(Side::defaultTheme)->hexField()->setText(u"xyz"_s);
    QColor started;
    // Every dialog the section opens goes to this handler, and its return value is taken as the
    // dialog's result. Anything other than the colour picker is rejected.
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *picker = qobject_cast<AdminColorPickerDialog *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        // Recorded before the sliders move, so the check can see where the picker started.
        started = picker->color();
        picker->channelSlider(0)->setValue(0x12);
        picker->channelSlider(1)->setValue(0x34);
        picker->channelSlider(2)->setValue(0x56);
        return int(QDialog::Accepted);
    });
    awaitTask(section.openColorPicker(Side::defaultTheme));
    // The field held xyz, which is not a colour, so the picker opened from the default-theme key's
    // own colour.
    QCOMPARE(started, QColor(u"#5B3FD6"_s));
    // The three channel sliders were set to 0x12, 0x34 and 0x56, which come back into the field as
    // #123456.
    QCOMPARE(section.colorEditor(Side::defaultTheme)->hexField()->text(), u"#123456"_s);

    // A built-in theme is protected; a new one gets its default order and is refused with a bad order.
    const int tilesBefore = int(section.themeTiles().size());
    // There is one tile per theme the controller loaded, counted before a theme is added.
    QCOMPARE(tilesBefore, int(section.controller().themes().size()));
    // The first theme is a built-in one, so opening the editor on it ends in the protection
    // message shown by the section.
    awaitTask(section.openPermanentThemeEditor(section.controller().themes().first()));
    QCOMPARE(opened.messages->current(), u"الثيمات الأساسية محمية. يمكنك إضافة ثيم دائم جديد بدل تعديلها."_s);
    QString defaultOrder;
    QString orderError;
    const QString label = TestDatabase::uniqueName(u"ثيم"_s);
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *editor = qobject_cast<AdminPermanentThemeDialog *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        // The order field is filled before the handler runs, so reading it first gives the default
        // order the dialog chose.
        defaultOrder = editor->orderField()->text();
        editor->nameField()->setText(label);
        editor->colorField()->setText(u"1e3a5f"_s);
        editor->orderField()->setText(u"12a"_s);
        // 12a is not a number, so this save is refused and the dialog stays open with the range
        // error.
        editor->trySave();
        orderError = editor->generalError();
        editor->orderField()->setText(u"9999"_s);
        // 9999 lies within 0 to 10000, so this save goes through and sets the dialog's result,
        // which decides the value returned.
        editor->trySave();
        return editor->result() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    awaitTask(section.openPermanentThemeEditor(std::nullopt));
    // The default is ten per existing tile plus ten: with 4 tiles it would be 50.
    QCOMPARE(defaultOrder, QString::number(tilesBefore * 10 + 10));
    QCOMPARE(orderError, u"ترتيب الظهور يجب أن يكون رقمًا من 0 إلى 10000."_s);
    // The save runs after the dialog closes, so the tiles are read only once the controller is no
    // longer busy.
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    // Other tests add themes meanwhile: the new one is looked for by its name.
    const QList<QWidget *> tiles = section.themeTiles();
    QVERIFY(std::any_of(tiles.cbegin(), tiles.cend(), [&](const QWidget *tile) {
        const auto *name = tile->findChild<QLabel *>(u"themeLabel"_s);
        return name && name->text() == label;
    }));
    // The default-theme editor offers one chip per active theme, the new one included.
    QCOMPARE(section.colorEditor(Side::defaultTheme)->chips().size(),
             qsizetype(section.controller().activeThemes().size()));
    // Removes the theme by its unique label so the catalogue does not grow with every run.
    m_database->query(u"delete from public.app_theme_catalog where label_ar = $1"_s, {label});
}

void AdminThemeSectionTest::aFailedLoadShowsTheOfflineCard_data()
{
    QTest::addColumn<bool>("linkCut"); // every answer lost, rather than a failing server's 503
    QTest::addColumn<QString>("said");

    // The connection is named as the cause only where the connection failed.
    QTest::newRow("server failing") << false
                                    << u"تعذر تحميل إعدادات الثيمات: حدث خطأ في الخادم. أعد المحاولة بعد قليل"_s;
    QTest::newRow("link cut") << true << u"تعذر تحميل إعدادات الثيمات. تأكد من اتصال الإنترنت ثم أعد المحاولة."_s;
}

void AdminThemeSectionTest::aFailedLoadShowsTheOfflineCard()
{
    QFETCH(bool, linkCut);
    QFETCH(QString, said);
    const QString catalog = u"/rest/v1/rpc/admin_list_theme_catalog"_s;
    // Passes every call through to the backend except the catalogue call, which is made to fail in
    // one of two ways.
    RouteRefusingProxy proxy(m_backend->url(), {});
    if (linkCut)
        proxy.loseAnswers(catalog, RouteRefusingProxy::everyRequest);
    else
        proxy.refuse(catalog);
    Opened opened;
    opened.app = std::make_unique<ScreenTestFixture>();
    awaitTask(opened.app->signIn(proxy.url(), m_backend->anonKey(), *m_admin));
    placeAdminSection(opened, {{1000, 700}, true});
    // The load ends in failure rather than hanging: isLoading goes false with the error card in
    // place of the content.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    const auto *card = opened.section->findChild<QWidget *>(u"adminErrorCard"_s);
    QVERIFY(card);
    // The cloud-off glyph over the centred sentence, and the retry button.
    QVERIFY(card->findChild<QWidget *>(u"errorIcon"_s));
    const auto *text = card->findChild<QLabel *>(u"errorText"_s);
    QCOMPARE(text->text(), said);
    // Only the horizontal bits are compared, so a vertical alignment on the label does not fail
    // the check.
    QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(card->findChild<QAbstractButton *>(u"retryButton"_s));
    // Set this variable to a folder to keep a picture of the card for checking by eye.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        opened.host->grab().save(folder + u"/admin-themes-load-failed.png"_s);

    // The retry runs with its card kept (hidden while it loads), not deleted under the click still delivered to it;
    // failing again with the same sentence, the same card shows.
    const QPointer<QAbstractButton> retry = card->findChild<QAbstractButton *>(u"retryButton"_s);
    // The QPointer turns null if the button is deleted, which the check right after the click
    // catches.
    retry->click();
    QVERIFY2(retry, "the retry button was deleted by its own click");
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    QVERIFY(retry);
    // The button is visible again once the second failure is shown.
    QVERIFY(retry->isVisibleTo(opened.section));
    // text still points at the same label, so the card was kept rather than rebuilt.
    QCOMPARE(text->text(), said);
    // At least two calls show that the retry really asked again rather than reshowing the first
    // failure. Which counter applies depends on how the proxy failed the call.
    QVERIFY(linkCut ? proxy.requestsTo(catalog) >= 2 : proxy.refusedCount() >= 2);
}

QTEST_MAIN(AdminThemeSectionTest)
#include "admin_theme_section_test.moc"
