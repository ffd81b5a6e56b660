// Gives chosen points the elevations the document's sources know: of a waypoint list,
// route or segment the points at the indices, of a track every point of the segments at
// the indices. Fails, changing nothing, when the user cancels the lookup.
#pragma once

#include "core/commands/CmdClearElevation.h"

class IElevationProvider;

class CmdObtainElevation : public CmdClearElevation {
public:
    CmdObtainElevation(const std::wstring& name, IDocView* view, IElevationProvider* provider,
                       const MetaItem& item, const IndexSet& indices);

    bool Do() override;

private:
    // Asks the provider into m_newValues; false when cancelled or the item cannot hold them.
    bool Query();

    IElevationProvider* m_provider;
};
