/*
 * Passes the project tree's requests on to the one document it holds by reference and hands the
 * answers back unchanged. It keeps no state of its own, so whatever a call refuses or changes is
 * decided in CAppDoc. Only the wait cursor takes another way, through the document's main frame,
 * and the elevation question adds a fixed argument.
 */
#include "views/tree/AppDocTreeDocument.h"

#include "core/CAppDoc.h"

IDocCtrl& AppDocTreeDocument::GetCtrl()
{
    return m_doc;
}

void AppDocTreeDocument::AddView(IAppView* view)
{
    m_doc.AddView(view);
}

void AppDocTreeDocument::RemoveView(IAppView* view)
{
    m_doc.RemoveView(view);
}

const Settings& AppDocTreeDocument::GetSettings() const
{
    return m_doc.GetSettings();
}

const ShortcutTable& AppDocTreeDocument::GetShortcuts() const
{
    return m_doc.GetShortcuts();
}

BoxAnswer AppDocTreeDocument::MessageBox(std::wstring_view text, BoxIcon icon)
{
    return m_doc.MessageBox(text, icon);
}

// The cursor is the main frame's, and the document may have no frame; then nothing happens. Begin
// and End both look the frame up afresh, so the pair meets the same frame only as long as the
// document keeps it.
void AppDocTreeDocument::BeginWaitCursor()
{
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->BeginWaitCursor();
}

void AppDocTreeDocument::EndWaitCursor()
{
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->EndWaitCursor();
}

// The tree's question has no parameter; the document's flag is fixed to false here.
bool AppDocTreeDocument::HasElevationSource()
{
    return m_doc.HasSource(false);
}

bool AppDocTreeDocument::IsToolCommandEnabled(unsigned id) const
{
    return m_doc.IsToolCommandEnabled(id);
}

bool AppDocTreeDocument::InsertItem(const MetaItem& container, int position)
{
    return m_doc.InsertItem(container, position);
}

bool AppDocTreeDocument::EditProperties(const MetaItem& item)
{
    return m_doc.EditProperties(item);
}

bool AppDocTreeDocument::ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    return m_doc.ConvertToRoute(source, items, removeSources);
}

bool AppDocTreeDocument::ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources)
{
    return m_doc.ConvertToTrack(source, items, removeSources);
}

bool AppDocTreeDocument::RouteItem(const MetaItem& item)
{
    return m_doc.RouteItem(item);
}

bool AppDocTreeDocument::SmoothElevation(const std::vector<MetaItem>& items)
{
    return m_doc.SmoothElevation(items);
}

bool AppDocTreeDocument::CorrectTimeStamps(const ItemSelectionList& selection)
{
    return m_doc.CorrectTimeStamps(selection);
}

bool AppDocTreeDocument::RenamePoints(const MetaItem& item)
{
    return m_doc.RenamePoints(item);
}

// The int is passed on as it comes, where the neighbouring operations answer with a bool.
int AppDocTreeDocument::CreateMilestones(const MetaItem& item)
{
    return m_doc.CreateMilestones(item);
}

bool AppDocTreeDocument::SimplifyItems(const ItemSelectionList& selection)
{
    return m_doc.SimplifyItems(selection);
}

bool AppDocTreeDocument::SplitItem(const ItemSelectionList& selection)
{
    return m_doc.SplitItem(selection);
}

bool AppDocTreeDocument::RunCourseWizard(const MetaItem& item)
{
    return m_doc.RunCourseWizard(item);
}

bool AppDocTreeDocument::PlanTimes(const MetaItem& item)
{
    return m_doc.PlanTimes(item);
}

bool AppDocTreeDocument::OsmXmlWizard(const MetaItem& item)
{
    return m_doc.OsmXmlWizard(item);
}
