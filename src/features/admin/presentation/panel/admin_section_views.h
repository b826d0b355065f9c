#pragma once

#include "features/admin/domain/admin_section.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QHash>

#include <functional>

class AdminMessages;
class AdminPanelController;
class QWidget;

// What a section's view is made from: the program's services, the panel's state (rights, the signed-in user, the
// overview's controller) and the panel's one message routine. The sections themselves never see the panel: each
// factory hands its section what it needs of it.
struct AdminSectionContext {
    const AdminPagesServices &services;
    AdminPanelController &panel;
    AdminMessages &messages;
};

using AdminSectionFactory = std::function<QWidget *(const AdminSectionContext &context)>;

// The view of each section, made afresh whenever the section is chosen (it loads its own data). Every section has
// its line here: a new section adds one and nothing else changes.
const QHash<AdminSection, AdminSectionFactory> &adminSectionFactories();

QWidget *createAdminSectionView(AdminSection section, const AdminSectionContext &context);
