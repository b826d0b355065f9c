#pragma once

#include "features/updates/domain/update_manifest.h"

#include <QCoroTask>

#include <functional>

class QWidget;
class UpdateService;

// Opens the update dialog for the manifest over the context, downloading with the given service, and completes when
// the dialog closes. The automatic check and the settings card are handed one.
using UpdateDialogOpener =
    std::function<QCoro::Task<>(QWidget *context, UpdateManifest manifest, UpdateService &service)>;
