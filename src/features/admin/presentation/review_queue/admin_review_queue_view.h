#pragma once

#include "core/moderation/moderation_access_snapshot.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

class AdminMessages;
class QWidget;

// The moderation area's review queue, in a box 760 px high, or as high as the panel's view leaves room for: it
// scrolls its own list. access: the rights the queue
// sees, as the panel checked them.
QWidget *createAdminReviewQueueView(const AdminPagesServices &services, ModerationAccessSnapshot access,
                                    AdminMessages &messages);
