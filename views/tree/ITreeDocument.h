// What the project tree asks of the document besides IDocCtrl: joining its views, the live
// settings and shortcuts, message boxes and the wait cursor, whether an elevation source
// and each tool's dialog are there, and the operations that ask the user first (insert,
// properties, conversions, routing and the tools). AppDocTreeDocument gives the document's
// own; tests record the calls.
#pragma once

#include <string_view>
#include <vector>

#include "core/services/IMainFrame.h"
#include "model/items/IndexSet.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"

class IAppView;
class IDocCtrl;
class Settings;
class ShortcutTable;

class ITreeDocument {
public:
    virtual ~ITreeDocument() = default;

    virtual IDocCtrl& GetCtrl() = 0;
    virtual void AddView(IAppView* view) = 0;
    virtual void RemoveView(IAppView* view) = 0;
    virtual const Settings& GetSettings() const = 0;
    virtual const ShortcutTable& GetShortcuts() const = 0;
    // A box titled with the application name over the main window.
    virtual BoxAnswer MessageBox(std::wstring_view text, BoxIcon icon) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Some elevation source, local or online, can answer.
    virtual bool HasElevationSource() = 0;
    // False for a tool whose dialog is not installed.
    virtual bool IsToolCommandEnabled(unsigned id) const = 0;

    virtual bool InsertItem(const MetaItem& container, int position) = 0;
    virtual bool EditProperties(const MetaItem& item) = 0;
    virtual bool ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources) = 0;
    virtual bool ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources) = 0;
    virtual bool RouteItem(const MetaItem& item) = 0;
    virtual bool SmoothElevation(const std::vector<MetaItem>& items) = 0;
    virtual bool CorrectTimeStamps(const ItemSelectionList& selection) = 0;
    virtual bool RenamePoints(const MetaItem& item) = 0;
    virtual int CreateMilestones(const MetaItem& item) = 0;
    virtual bool SimplifyItems(const ItemSelectionList& selection) = 0;
    virtual bool SplitItem(const ItemSelectionList& selection) = 0;
    virtual bool RunCourseWizard(const MetaItem& item) = 0;
    virtual bool PlanTimes(const MetaItem& item) = 0;
    virtual bool OsmXmlWizard(const MetaItem& item) = 0;
};
