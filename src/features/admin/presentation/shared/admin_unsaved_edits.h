#pragma once

// A section view that may hold edits not yet saved: the panel asks before it leaves one that does.
class AdminUnsavedEdits
{
public:
    virtual ~AdminUnsavedEdits() = default;

    virtual bool hasUnsavedEdits() const = 0;
};
