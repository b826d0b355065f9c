#pragma once

class QWidget;
struct AdminSectionContext;

// The moderation area's review queue, in a box of fixed height: it scrolls its own list.
QWidget *createAdminReviewQueueView(const AdminSectionContext &context);
