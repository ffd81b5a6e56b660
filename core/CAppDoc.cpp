/*
 * Holds the open project together with the settings, import filters, elevation sources, shortcuts
 * and command processor, and tells the views and panes when any of these change. Most of it
 * follows from the settings: ApplySettings compares a new record with the current one, stores it,
 * rebuilds what depends on it and then broadcasts one code per changed group. Views and panes
 * register themselves and are reached through BroadcastUpdate, whose hint can also carry an answer
 * back, as when SaveModified asks whether closing is allowed. The main window comes in through the
 * services and may be absent; the work is then done without it and message boxes answer
 * themselves. The settings are loaded in the constructor and saved in the destructor.
 */
#include "core/CAppDoc.h"

#include <algorithm>
#include <filesystem>

#include "core/CExView.h"
#include "core/DocImportWalk.h"
#include "core/DocItemEditor.h"
#include "core/DocMenuDispatcher.h"
#include "core/DocRouter.h"
#include "core/DocUpdateCheck.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "core/WaitCursor.h"
#include "core/services/IMapImportWindow.h"
#include "model/items/Geko201.h"
#include "model/text/Format.h"
#include "model/text/VersionInfo.h"
#include "platform/NativePath.h"
#include "resources/CommandIds.h"

namespace {

// The Top50 elevation model keeps this many tiles of each map in memory.
constexpr std::uint32_t kTop50CacheTiles = 4;

// The answer that changes nothing.
BoxAnswer SafeAnswer(BoxButtons buttons)
{
    // Used when there is no window to ask in. Cancel is preferred where the box has it, then No; a
    // box with only OK leaves no choice. SaveModified thus gets Cancel for a modified document and
    // keeps it open.
    switch (buttons) {
    case BoxButtons::OkCancel:
    case BoxButtons::YesNoCancel:
        return BoxAnswer::Cancel;
    case BoxButtons::YesNo:
        return BoxAnswer::No;
    case BoxButtons::Ok:
        break;
    }
    return BoxAnswer::Ok;
}

} // namespace

CAppDoc::CAppDoc(DocumentServices services) : m_services(std::move(services))
{
    m_router = std::make_unique<DocRouter>(*this, m_services);
    m_menu = std::make_unique<DocMenuDispatcher>(*this, m_settings, m_services);
    m_importWalk = std::make_unique<DocImportWalk>(*this, m_services);
    m_itemEditor = std::make_unique<DocItemEditor>(*this, m_services);
    m_updateCheck = std::make_unique<DocUpdateCheck>(*this, m_services);
    // The settings must be loaded before the calls below, which take the Top50 folder, the
    // elevation sources and the filter options from them. The device traits must exist before
    // RebuildFilters, which hands them to the new filters.
    m_settings.Load();
    m_deviceTraits = std::make_unique<Geko201>();
    // Without a factory the model stays null, and the code that uses it tests for that.
    if (m_services.createTop50Model)
        m_top50 = m_services.createTop50Model();
    LoadTop50Model(m_settings.m_Top50Dir);
    RebuildElevationSources();
    RebuildFilters();
}

CAppDoc::~CAppDoc()
{
    // A pane that outlives the document must no longer reach it.
    for (CExView* pane : m_observers)
        pane->m_document = nullptr;
    m_observers.clear();
    // The filters were created with a plain pointer to the device traits, so they go before the
    // traits do. The current filter points into the list and is cleared first.
    m_currentFilter = nullptr;
    m_filters.clear();
    m_deviceTraits.reset();
    m_elevSources.clear();
    // The only place where the preferences are written.
    m_settings.Save();
    if (m_mapImport)
        m_mapImport->Destroy();
}

// The flag is stored even without a window. With one, the title is refreshed for each visible
// view, and not at all when no view is visible.
void CAppDoc::SetModifiedFlag(bool modified)
{
    m_modified = modified;
    if (!m_services.frame)
        return;
    for (IAppView* view : m_views) {
        if (view->IsWindowVisible())
            m_services.frame->OnUpdateFrameTitle();
    }
}

// Empties the project and resets the filters, but keeps the filter objects. It tells nobody and
// leaves the undo history alone; OnNewDocument does both afterwards.
void CAppDoc::DeleteContents()
{
    m_project.Clear();
    for (const auto& filter : m_filters)
        filter->Reset();
    m_currentFilter = nullptr;
    m_filterChosen = false;
}

// Replaces the project without asking about unsaved changes. Code that must not lose them goes
// through OnFileNew, which asks first.
bool CAppDoc::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    ApplyShortcuts();
    m_project.m_name = L"Project";
    m_currentFilter = nullptr;
    m_filterChosen = false;
    BroadcastUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    // The recorded commands belong to the project that is gone and must not be undone on the new
    // one.
    m_cmdProcessor.Clear();
    return true;
}

bool CAppDoc::OnFileNew()
{
    return SaveModified() && OnNewDocument();
}

bool CAppDoc::SaveModified()
{
    // A pane with unsaved input of its own may refuse.
    CUpdateHint hint;
    // The flag starts as true and a pane objects by clearing it. With nobody to answer it stays
    // true and closing goes on.
    hint.SetFlag(true);
    BroadcastUpdate(nullptr, UpdateCode::MayClose, &hint);
    if (!hint.GetFlag())
        return false;
    if (!IsModified())
        return true;
    const std::wstring question = StrFormat(L"Save changes to %s?", GetTitle().c_str());
    switch (MessageBox(question, BoxIcon::Warning, BoxButtons::YesNoCancel)) {
    case BoxAnswer::Yes:
        // The result of the save is passed on, so a save that fails or is cancelled also stops the
        // closing.
        return DoFileSave();
    case BoxAnswer::No:
        return true;
    case BoxAnswer::Ok:
    case BoxAnswer::Cancel:
        break;
    }
    return false;
}

bool CAppDoc::CanCloseFrame()
{
    // A running map update is tested before the unsaved changes, so the user isn't asked to save
    // for a close that is refused anyway.
    if (m_mapImport && m_mapUpdateRunning) {
        MessageBox(L"Map update is in progress.", BoxIcon::Warning);
        if (m_services.frame)
            m_services.frame->SendCommand(kCmdImportMap);
        return false;
    }
    return SaveModified();
}

void CAppDoc::LoadTop50Model(const std::wstring& folder)
{
    // An empty folder leaves the model as it is, so a caller that wants the old maps gone has to
    // clear it first, as ApplySettings does.
    if (m_top50 && !folder.empty())
        m_top50->LoadFolder(folder, kTop50CacheTiles);
}

void CAppDoc::ApplySettings(const Settings& settings)
{
    using G = SettingsGroup;
    // Collects the changed groups, each once. All comparisons must be made before m_settings is
    // overwritten below; after that nothing would differ any more.
    std::set<G> codes;
    // The Top50 folder is read at once, from the new record, before anybody hears of it.
    if (SettingsGroupChanged(G::Top50Maps, m_settings, settings)) {
        codes.insert(G::Top50Maps);
        // Cleared here because LoadTop50Model does nothing for an empty folder, and the maps of
        // the old one would stay.
        if (m_top50)
            m_top50->Clear();
        LoadTop50Model(settings.m_Top50Dir);
    }
    // The groups that need only the comparison. A group that is neither here nor tested by itself
    // in this method is stored but never announced, so a new one has to be added.
    static constexpr G kCompared[] = {
        G::GarminMap,        G::Distances,   G::ElevationProfile, G::Histograms,       G::Home,
        G::ItemLook,         G::SheetLines,  G::MapTips,          G::MapItems,         G::Units,
        G::WorldProjections, G::ScaleBar,    G::Gestures,         G::Shortcuts,        G::Nmea,
        G::PositionMarker,   G::PlaceSearch, G::ReliefShading,    G::ElevationSources, G::Routing,
        G::MapMouse,
    };
    for (G group : kCompared) {
        if (SettingsGroupChanged(group, m_settings, settings))
            codes.insert(group);
    }
    // The visual style goes straight to the window and has no code of its own in the broadcast.
    if (m_settings.m_VisualStyles != settings.m_VisualStyles && m_services.frame)
        m_services.frame->ApplyVisualStyles(settings.m_VisualStyles);
    if (SettingsGroupChanged(G::FitImport, m_settings, settings))
        codes.insert(G::FitImport);

    // Stored before the loop, since the rebuild methods read m_settings and not the argument, and
    // the receivers may ask the document for the new values.
    m_settings = settings;

    // What depends on a group is rebuilt before that group is announced, so its receivers already
    // find the new state. RebuildElevationSources also sends a code of its own, so a change there
    // is broadcast twice, under two codes.
    for (G group : codes) {
        switch (group) {
        case G::ElevationSources:
            RebuildElevationSources();
            break;
        case G::FitImport:
            RebuildFilters();
            break;
        case G::Shortcuts:
            ApplyShortcuts();
            break;
        default:
            break;
        }
        BroadcastUpdate(nullptr, SettingsChanged(group), nullptr);
    }
}

void CAppDoc::OnPreferences(int page)
{
    if (!m_services.createPreferencesSheet)
        return;
    std::unique_ptr<IPreferencesSheet> sheet = m_services.createPreferencesSheet();
    if (!sheet)
        return;
    // The sheet edits a copy, so cancelling leaves the settings untouched, the remembered page
    // included. A negative page number opens the page used last.
    Settings copy = m_settings;
    int active = page >= 0 ? page : copy.m_ActivePropPageIndex;
    if (!sheet->DoModal(copy, active))
        return;
    copy.m_ActivePropPageIndex = active;
    // Repaints the window before the settings are applied, which can take a while when maps are
    // loaded.
    if (m_services.frame)
        m_services.frame->RedrawNow();
    ApplySettings(copy);
}

// Takes over the command and runs it through the command processor. A null command returns false
// without a message, even when quiet is false.
bool CAppDoc::ExecuteCommand(std::unique_ptr<Cmd> cmd, int marker, bool quiet)
{
    if (!cmd)
        return false;
    bool done = false;
    {
        // The inner block ends the wait cursor before the error box can appear.
        const WaitCursor wait(m_services.frame);
        done = m_cmdProcessor.Submit(std::move(cmd), marker);
    }
    if (!done && !quiet) {
        // The command was moved into the processor, so its name has to come from there; without a
        // failed command the name is empty.
        const Cmd* failed = m_cmdProcessor.GetFailedCommand();
        const std::wstring name = failed ? failed->GetName() : std::wstring();
        MessageBox(StrFormat(L"Error in command <%s>.", name.c_str()), BoxIcon::Warning);
    }
    return done;
}

// Switched-off shortcuts are cleared and then take the same way as loaded ones, so the old keys
// also leave the menu texts and the accelerator table.
void CAppDoc::ApplyShortcuts()
{
    if (m_settings.m_ShortcutsEnable)
        m_shortcuts.Load(m_settings.m_ShortcutsV2);
    else
        m_shortcuts.Clear();
    if (m_services.frame)
        m_services.frame->UpdateMenuTexts(m_shortcuts);
    m_accelerators = m_shortcuts.CreateAcceleratorTable();
    if (m_services.frame)
        m_services.frame->SetAcceleratorTable(m_accelerators);
}

void CAppDoc::RebuildElevationSources()
{
    // The old sources go even when no server factory exists; the list is then empty and the
    // broadcast below still goes out.
    m_elevSources.clear();
    if (m_services.elevServers) {
        ElevServerOptions options;
        // Asks for the model at each call instead of keeping a pointer. It captures the document,
        // which the destructor respects by clearing the sources itself.
        options.top50 = [this] { return m_top50.get(); };
        options.srtm1Path = m_settings.m_RegEntrySrtm1Path;
        options.srtm3Path = m_settings.m_RegEntrySrtm3Path;
        options.geonamesUser = m_settings.GetElevGeonamesUsername();
        options.timeoutSecs = m_settings.m_ElevTimeoutSecs;
        options.proxyHost = m_settings.m_ProxyHost;
        options.proxyUser = m_settings.m_ProxyUser;
        options.proxyPass = m_settings.m_ProxyPass;
        // The bits above bit 0 rank the enabled sources; of equal ranks the lower kind wins.
        std::vector<std::pair<int, std::unique_ptr<GeoElevServer>>> ranked;
        for (int kind = 0; kind < kElevSourceCount; ++kind) {
            const int value = m_settings.m_ElevSources[kind];
            // Bit 0 switches the source on: 5 is on with rank 2, 4 has the same rank but is off
            // and is skipped.
            if (!(value & 1))
                continue;
            auto server =
                m_services.elevServers->CreateElevServer(static_cast<ElevationSourceKind>(kind), options);
            if (server)
                ranked.emplace_back(value, std::move(server));
        }
        // Only values with bit 0 set get here, so ordering by the whole value is ordering by rank.
        // The sort must be stable to keep equal ranks in order of kind, on which the next loop
        // relies.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < ranked.size(); ++i) {
            // Keeps the first of each rank. Values 5, 3, 5, 4 for kinds 0 to 3 leave out kind 3,
            // sort as kinds 1, 0, 2 and give the sources 1 and 0; kind 2 shares the rank of kind 0
            // and is dropped.
            if (i == 0 || ranked[i].first != ranked[i - 1].first)
                m_elevSources.push_back(std::move(ranked[i].second));
        }
    }
    BroadcastUpdate(nullptr, UpdateCode::ElevationSources, nullptr);
}

void CAppDoc::RebuildFilters()
{
    // The current filter keeps its place in the list, so it never points into the old one.
    std::ptrdiff_t current = -1;
    for (size_t i = 0; i < m_filters.size(); ++i) {
        if (m_filters[i].get() == m_currentFilter)
            current = static_cast<std::ptrdiff_t>(i);
    }
    m_currentFilter = nullptr;
    m_filters.clear();
    m_filters = CreateFilterList(m_deviceTraits.get(), m_settings);
    // The choice is carried over by position. When the new list is too short for it, no filter is
    // current.
    if (current >= 0 && current < static_cast<std::ptrdiff_t>(m_filters.size()))
        m_currentFilter = m_filters[current].get();
}

// Returns the local source that ranks first, or null when none is local. The document keeps
// ownership, and the pointer is valid only until the sources are rebuilt.
GeoElevServer* CAppDoc::FindActiveElevationProvider() const
{
    for (const auto& source : m_elevSources) {
        if (source->IsLocal())
            return source.get();
    }
    return nullptr;
}

std::wstring CAppDoc::GetMapCoverageMessage() const
{
    if (m_settings.m_MapAutoSwitch)
        return L"Available maps don't cover the wanted position.";
    return L"Current map doesn't cover the wanted position.\nUnlock map to include all available maps.";
}

// Returns false and sets the text for codes 1 and 2. Any other code returns true and leaves the
// text as the caller had it.
bool CAppDoc::DeviceErrorText(int code, std::wstring& text)
{
    switch (code) {
    case 1:
        text = L"Communication failure.";
        return false;
    case 2:
        text = L"The command is not supported by this device.";
        return false;
    default:
        return true;
    }
}

// A visible value of 0 hides and 1 shows; any other, such as -1, leaves the visibility alone, as
// kDefaultColor does for the colour. Items that are neither route nor track are skipped. It sends
// no update and doesn't mark the document as modified.
void CAppDoc::SetItemsVisibleAndColour(std::vector<MetaItem>& items, int visible, uint32_t colour)
{
    for (const MetaItem& item : items) {
        if (Route* route = item.GetRoute()) {
            if (visible == 0 || visible == 1)
                route->m_visible = visible == 1;
            if (colour != kDefaultColor)
                route->m_color = colour;
        } else if (Track* track = item.GetTrack()) {
            if (visible == 0 || visible == 1)
                track->m_visible = visible == 1;
            if (colour != kDefaultColor)
                track->m_color = colour;
        }
    }
}

void CAppDoc::AddView(IAppView* view)
{
    // Null and views already listed are ignored, so a view is told of each update once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CAppDoc::RemoveView(IAppView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CAppDoc::AddObserver(CExView* pane)
{
    if (!pane)
        return;
    // The pane gets its document before OnInitialUpdate, which may already use it. Adding a pane
    // again doesn't list it twice but does run OnInitialUpdate again.
    pane->m_document = this;
    m_observers.insert(pane);
    pane->OnInitialUpdate();
}

void CAppDoc::RemoveObserver(CExView* pane)
{
    if (!pane)
        return;
    m_observers.erase(pane);
    pane->m_document = nullptr;
}

// Tells the views first, then the panes, and leaves out the sender; a null sender reaches
// everybody. One hint is passed to all receivers, so each sees what the ones before it wrote. A
// receiver added during the broadcast isn't told of this update.
void CAppDoc::BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    // Receivers may add or remove others while they are told: walk copies and skip the
    // ones that left meanwhile.
    const std::vector<IAppView*> views = m_views;
    for (IAppView* view : views) {
        if (!sender.Is(view) && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, code, hint);
    }
    const std::vector<CExView*> panes(m_observers.begin(), m_observers.end());
    for (CExView* pane : panes) {
        if (!sender.Is(pane) && m_observers.count(pane))
            pane->OnUpdate(sender, code, hint);
    }
}

void CAppDoc::Notify(UpdateCode code, CUpdateHint* hint)
{
    BroadcastUpdate(nullptr, code, hint);
}

void CAppDoc::SetModified()
{
    SetModifiedFlag(true);
}

BoxAnswer CAppDoc::MessageBox(std::wstring_view text, BoxIcon icon, BoxButtons buttons)
{
    // Without a window nobody can answer, so the answer that changes nothing is returned at once.
    if (!m_services.frame)
        return SafeAnswer(buttons);
    return m_services.frame->MessageBox(text, GetAppName(), icon, buttons);
}

std::wstring CAppDoc::GetCommandName(unsigned id) const
{
    return m_services.frame ? m_services.frame->GetCommandName(id) : std::wstring();
}

void CAppDoc::SetCurrentFilter(Filter* filter, bool chosen)
{
    m_currentFilter = filter;
    m_filterChosen = chosen;
}

std::wstring CAppDoc::GetTitle() const
{
    if (m_pathName.empty())
        return L"Untitled";
    // Only the file name is shown, without its folders: /maps/tour.gpx gives tour.gpx.
    return WidePath(NativePath(m_pathName).filename());
}

void CAppDoc::SetMapImportWindow(std::unique_ptr<IMapImportWindow> window)
{
    // The old window is told to close before its object is deleted by the assignment. Passing null
    // just closes the current one.
    if (m_mapImport)
        m_mapImport->Destroy();
    m_mapImport = std::move(window);
}
