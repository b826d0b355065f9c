#pragma once

#include "features/updates/domain/update_manifest.h"

#include <optional>

// What a check found: a newer build with its manifest, or nothing newer (and no manifest).
struct UpdateCheckResult {
    std::optional<UpdateManifest> manifest;
    bool available = false;

    friend bool operator==(const UpdateCheckResult &, const UpdateCheckResult &) = default;
};
