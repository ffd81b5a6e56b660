// The point list's face of the document: every call goes to CAppDoc as it stands.
#pragma once

#include "views/pointlist/IPointListDocument.h"

class CAppDoc;

class AppDocPointListDocument : public IPointListDocument {
public:
    explicit AppDocPointListDocument(CAppDoc& doc) : m_doc(doc) {}

    void BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    BoxAnswer AskYesNoCancel(std::wstring_view text) override;
    bool RenamePointsMulti(const ItemSelectionList& selection) override;
    bool HasPointEditor() const override;
    std::unique_ptr<IDlgWptEdit> MakePointEditor() override;
    bool OpenLink(const MetaItem& point) override;

private:
    CAppDoc& m_doc;
};
