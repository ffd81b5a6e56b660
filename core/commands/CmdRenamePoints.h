// Gives the points of one item, or of a selection over several items, new names, comments
// and a symbol generated from patterns (RenamePattern). Track points keep their comment
// and symbol. The new values are computed on the first Do only; from then on Do and Undo
// swap them with the points' values in one walk, so a redo gives exactly the first result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/RenamePointsParams.h"
#include "core/commands/ViewCmd.h"
#include "model/items/ItemSelection.h"

class IMetaIterator;
class Wpts;

class CmdRenamePoints : public ViewCmd {
public:
    // Every point under the item, in the order of MetaItemIterator. Nothing to do (kind 0)
    // when no change flag is set.
    CmdRenamePoints(const std::wstring& name, IDocView* view, const MetaItem& item,
                    const RenamePointsParams& params);
    // The chosen points of the selection, in the order of MetaItemSetIterator.
    CmdRenamePoints(const std::wstring& name, IDocView* view, const ItemSelectionList& selection,
                    const RenamePointsParams& params);

    bool Do() override;
    bool Undo() override;

    // Replaces `out`'s points by copies of every point the command visits, carrying the
    // values Do would give them; the project stays as it is.
    void GetPreview(Wpts& out) const;

private:
    struct RenamedPoint {
        std::wstring m_name;
        std::wstring m_comment;
        int16_t m_symbol = -1;
    };

    std::unique_ptr<IMetaIterator> Walk() const;
    std::vector<RenamedPoint> Compute() const;
    void Exchange();

    bool m_useSelection;
    MetaItem m_item;
    ItemSelectionList m_selection;
    RenamePointsParams m_params;
    // One per visited point: the values to give while not done, the old ones while done.
    std::vector<RenamedPoint> m_values;
    bool m_computed = false;
};
