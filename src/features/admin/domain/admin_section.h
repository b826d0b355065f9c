#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The sections of the admin panel, in the order of its navigation and of its compact selector.
enum class AdminSection {
    overview,
    questionSources,
    subjectCatalog,
    moderators,
    administrators,
    reviewQueue,
    themes,
    users,
    support,
    academicCalendar,
    appSettings,
    auditLog,
};

// What a section is called wherever it is shown: navigation entry, selector entry and section header.
struct AdminSectionText {
    QString title;
    QString description;
};

namespace AdminSections {

// Every section, in panel order.
const QList<AdminSection> &all();

AdminSectionText text(AdminSection section);

// The section a key opens first: "support" and "reviewQueue" (trimmed, exact case) open theirs, any other key the
// overview.
AdminSection initialSection(QStringView key);

// The sections a user with these rights is offered: all of them but the administrators section, which only a
// super administrator sees.
QList<AdminSection> visibleFor(bool isSuperAdmin);

// The panel's body shows the navigation column beside the section from this width on, the compact selector above
// it below.
constexpr int wideLayoutMinWidth = 900;
constexpr bool isWideLayout(int bodyWidth)
{
    return bodyWidth >= wideLayoutMinWidth;
}

} // namespace AdminSections
