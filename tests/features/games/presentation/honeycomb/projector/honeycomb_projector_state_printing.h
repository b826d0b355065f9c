#pragma once

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"

#include <QByteArray>

// A failing comparison prints both records as their launch argument. Qt Test finds this beside the record, at global
// scope, so it lives in a header: a test file's own names are inside a namespace of their own.
inline char *toString(const HoneycombProjectorState &state)
{
    return qstrdup(HoneycombProjectorProtocol::encodeLaunchArguments(state).toUtf8().constData());
}
