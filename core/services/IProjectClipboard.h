// Project items on the system clipboard, as the document's clipboard slots use them: a copy
// places copies of the chosen elements as GPX text, a paste inserts what the clipboard holds
// as one command of the document. core/ui implements it over the window layer's clipboard.
#pragma once

#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

class CAppDoc;

class IProjectClipboard {
public:
    virtual ~IProjectClipboard() = default;
    // Replaces the clipboard's content by the selection's items.
    virtual bool Copy(const ItemSelection& selection) = 0;
    // The same for several selections at once.
    virtual bool CopySelections(const ItemSelectionList& selections) = 0;
    // Inserts what the clipboard holds for the target's kind at `position` (negative: at the
    // end) as one command named "Paste"; false, nothing run, when there is nothing to paste
    // there, else the command's result.
    virtual bool Paste(CAppDoc& doc, const MetaItem& target, int position) = 0;
};
