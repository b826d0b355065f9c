#pragma once

#include "app/page_wiring.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "support/screen_test_fixture.h"

#include <QSize>
#include <QWidget>

#include <memory>
#include <utility>

// An administrator's section in a window of its own, with the messages it reports to, over a signed-in program.
template <typename Section>
struct OpenedAdminSection {
    std::unique_ptr<ScreenTestFixture> app;
    std::unique_ptr<QWidget> host;
    AdminMessages *messages = nullptr;
    Section *section = nullptr;
};

// The window a section is put in: of its size (none: Qt's own), and shown right to left as in the panel, or never
// shown.
struct AdminSectionWindow {
    QSize size;
    bool shown = false;
};

// Builds the section in its window over opened.app (signed in already) from the services; the arguments that come
// before its messages in the section's constructor follow.
template <typename Section, typename... Before>
void placeAdminSection(OpenedAdminSection<Section> &opened, const AdminPagesServices &services,
                       const AdminSectionWindow &window, Before &&...before)
{
    opened.host = std::make_unique<QWidget>();
    if (window.shown)
        opened.host->setLayoutDirection(Qt::RightToLeft);
    if (window.size.isValid())
        opened.host->resize(window.size);
    opened.messages = new AdminMessages(opened.host.get());
    opened.section = new Section(services, std::forward<Before>(before)..., *opened.messages, opened.host.get());
    if (window.shown) {
        opened.section->resize(window.size);
        opened.host->show();
    }
}

template <typename Section, typename... Before>
void placeAdminSection(OpenedAdminSection<Section> &opened, const AdminSectionWindow &window, Before &&...before)
{
    placeAdminSection(opened, adminPagesServices(opened.app->services()), window, std::forward<Before>(before)...);
}
