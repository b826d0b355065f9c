/*
 * Decides at window creation whether a window becomes the projector: only projector arguments that
 * decode to a state produce a HoneycombProjectorApp, and anything else yields null.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"

QWidget *createHoneycombProjectorRoot(const WindowDefinition &window, MultiWindowHost &host)
{
    if (!HoneycombProjectorProtocol::isProjectorArguments(window.launchArgument))
        return nullptr;
    std::optional<HoneycombProjectorState> state = HoneycombProjectorProtocol::decodeLaunchState(window.launchArgument);
    if (!state)
        return nullptr;
    return new HoneycombProjectorApp(host, window.id, std::move(*state));
}

MultiWindowHost::RoleDecision honeycombProjectorRoleDecision(MultiWindowHost &host)
{
    // The lambda holds the host by reference, so the host must outlive every call to the returned
    // decision.
    return [&host](const WindowDefinition &window) { return createHoneycombProjectorRoot(window, host); };
}
