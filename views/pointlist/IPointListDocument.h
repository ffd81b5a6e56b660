// What the point list asks of the document beyond the project tree's face
// (ITreeDocument): broadcasting the focus, renaming over a selection, the point editor and
// opening a point's link. AppDocPointListDocument gives the document's own; tests record.
#pragma once

#include "core/services/UpdateCode.h"

#include <memory>
#include <string_view>

#include "core/services/IMainFrame.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

class CUpdateHint;
class IDlgWptEdit;

class IPointListDocument {
public:
    virtual ~IPointListDocument() = default;

    virtual void BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) = 0;
    // A question box with Yes, No and Cancel over the main window.
    virtual BoxAnswer AskYesNoCancel(std::wstring_view text) = 0;
    virtual bool RenamePointsMulti(const ItemSelectionList& selection) = 0;
    virtual bool HasPointEditor() const = 0;
    // Null while no point editor is installed.
    virtual std::unique_ptr<IDlgWptEdit> MakePointEditor() = 0;
    // The link in the point's comment, in the browser after the user confirms.
    virtual bool OpenLink(const MetaItem& point) = 0;
};
