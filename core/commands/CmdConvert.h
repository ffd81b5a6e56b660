// Converts chosen elements of one container into routes of the route list or tracks of
// the track list: routes to tracks, tracks to routes, points to one new route or track
// "FromWpts". With remove-sources the converted elements are deleted in the same step.
#pragma once

#include "core/CmdMacro.h"
#include "core/commands/ViewCmd.h"
#include "model/items/MetaItemCopy.h"

class CmdConvert : public ViewCmd {
public:
    // Nothing to do when source and target are of the same kind or no index is chosen.
    CmdConvert(const std::wstring& name, IDocView* view, const MetaItem& target, const MetaItem& source,
               const IndexSet& indices, bool removeSources);

    bool Do() override;
    bool Undo() override;
    bool FailedCleanly() const override { return m_macro.FailedCleanly(); }

private:
    // The converted items into m_result; false for a combination that does not convert.
    bool Convert();

    CmdMacro m_macro;
    MetaItem m_target;
    MetaItem m_source;
    IndexSet m_indices;
    bool m_removeSources;
    MetaItemCopy m_result;
};
