// The project tree's face of the document: every call goes to CAppDoc as it stands.
#pragma once

#include "views/tree/ITreeDocument.h"

// Declared only, since references are all this header needs; the source file includes the full
// class for the calls.
class CAppDoc;

// A thin adapter: it lets the tree depend on ITreeDocument alone, so that a test can put another
// implementation in its place.
class AppDocTreeDocument : public ITreeDocument {
public:
    // Binds the document for the adapter's whole life; there is no way to exchange it later.
    explicit AppDocTreeDocument(CAppDoc& doc) : m_doc(doc) {}

    // Hands out a mutable document even from a const adapter, because constness does not pass
    // through the reference.
    CAppDoc& GetDocument() const { return m_doc; }

    IDocCtrl& GetCtrl() override;
    void AddView(IAppView* view) override;
    void RemoveView(IAppView* view) override;
    const Settings& GetSettings() const override;
    const ShortcutTable& GetShortcuts() const override;
    BoxAnswer MessageBox(std::wstring_view text, BoxIcon icon) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool HasElevationSource() override;
    bool IsToolCommandEnabled(unsigned id) const override;
    bool InsertItem(const MetaItem& container, int position) override;
    bool EditProperties(const MetaItem& item) override;
    bool ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources) override;
    bool ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources) override;
    bool RouteItem(const MetaItem& item) override;
    bool SmoothElevation(const std::vector<MetaItem>& items) override;
    bool CorrectTimeStamps(const ItemSelectionList& selection) override;
    bool RenamePoints(const MetaItem& item) override;
    int CreateMilestones(const MetaItem& item) override;
    bool SimplifyItems(const ItemSelectionList& selection) override;
    bool SplitItem(const ItemSelectionList& selection) override;
    bool RunCourseWizard(const MetaItem& item) override;
    bool PlanTimes(const MetaItem& item) override;
    bool OsmXmlWizard(const MetaItem& item) override;

private:
    // Not owned: the document must outlive this object.
    CAppDoc& m_doc;
};
