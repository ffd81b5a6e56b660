// The single document: it owns the project, the command processor, the live settings, the
// file filters, the device traits, the keyboard shortcuts with their accelerators, the
// elevation sources and the Top50 elevation model. Views and panes reach it only through
// the interfaces it implements; it tells them of every change by BroadcastUpdate.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cmd.h"
#include "core/CmdProcessor.h"
#include "core/DocMenuCommands.h"
#include "core/DocumentServices.h"
#include "core/services/IDocCtrl.h"
#include "core/services/IElevationProvider.h"
#include "core/services/IMapListController.h"
#include "core/services/IMapUpdate.h"
#include "formats/FilterList.h"
#include "model/items/DeviceTraits.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"

class CExView;
class CUpdateHint;
class DocImportWalk;
class DocItemEditor;
class DocMenuDispatcher;
class DocRouter;
class DocUpdateCheck;
class IAppView;
class IMapImportWindow;
class IPathProfile;

class CAppDoc : public IDocView,
                public IElevationProvider,
                public IMapListController,
                public IMapUpdate,
                public IDocCtrl {
public:
    // Loads the settings from the active store, makes the device traits, loads the Top50
    // elevation model and builds the elevation sources and the filters.
    explicit CAppDoc(DocumentServices services = {});
    // Detaches every pane and saves the settings to the active store.
    ~CAppDoc() override;
    CAppDoc(const CAppDoc&) = delete;
    CAppDoc& operator=(const CAppDoc&) = delete;

    // The document's life, as the program's commands drive it.
    bool IsModified() const { return m_modified; }
    // Stores the flag and lets the frame show it in its title while a view is shown.
    void SetModifiedFlag(bool modified = true);
    // Empties the project and resets every filter; no filter is current afterwards.
    virtual void DeleteContents();
    // A new, empty project named "Project"; broadcasts 0 and clears the history.
    virtual bool OnNewDocument();
    // New: asks whether to save first, then OnNewDocument. False when that was refused.
    bool OnFileNew();
    // May the project be replaced or closed? Asks the views and panes (code 45), then,
    // for a modified project, the user whether to save it.
    virtual bool SaveModified();
    // Refused while a map update of the map import window runs; otherwise SaveModified.
    virtual bool CanCloseFrame();
    // Save: the project under its path, or under a file the user chooses (DoSave).
    virtual bool DoFileSave();

    // Compares `settings` with the live record, rebuilds what depends on the groups that
    // changed, takes the new record and broadcasts one code per changed group, ascending.
    virtual void ApplySettings(const Settings& settings);
    // Shows the Preferences sheet on `page` (negative: the page last confirmed) over a
    // copy of the settings and applies the copy on OK.
    void OnPreferences(int page);

    // Submits the command under a wait cursor; unless quiet, a failure shows
    // "Error in command <name>.".
    bool ExecuteCommand(std::unique_ptr<Cmd> cmd, int marker = 0, bool quiet = false);

    void ApplyShortcuts();
    void RebuildElevationSources();
    // The nine file filters in the order their probes are asked. A current filter becomes
    // the new filter at its place.
    void RebuildFilters();
    // The first local source: the map view shades relief with it. Null when none.
    GeoElevServer* FindActiveElevationProvider() const;
    std::wstring GetMapCoverageMessage() const;
    // The text of a device transfer's result: false with a text for codes 1 and 2.
    static bool DeviceErrorText(int code, std::wstring& text);
    // "Send routes as tracks", "Receive waypoints" …; empty for a container that is neither
    // the waypoint list, the route list nor the track list.
    static std::wstring DeviceTransferCaption(int kind, bool send, bool convert);
    // Sets the visible flag (when `visible` is 0 or 1) and the colour (unless it is the
    // default marker) of every route and track of `items`.
    static void SetItemsVisibleAndColour(std::vector<MetaItem>& items, int visible, uint32_t colour);

    // Views and panes.
    void AddView(IAppView* view);
    void RemoveView(IAppView* view);
    // Attaches the pane (once) and calls its OnInitialUpdate (each time).
    void AddObserver(CExView* pane);
    // Detaches the pane, also one that was never added.
    void RemoveObserver(CExView* pane);
    // Every view, then every pane in set order, except the sender.
    void BroadcastUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint);

    // IDocView: what commands call.
    void Notify(UpdateCode code, CUpdateHint* hint) override;
    void SetModified() override;

    // IElevationProvider, over the elevation sources (CAppDocProviders.cpp). A lookup
    // that leaves points open tells the user how many.
    bool HasSource(bool localOnly) override;
    bool QueryElevation(double* out, double latitude, double longitude, bool localOnly) override;
    bool QueryElevations(Wpts& points, const IndexSet& indices, bool localOnly) override;
    // IMapListController, over the settings' Garmin map configurations.
    bool SelectGarminMap(const GarminMapConfig* config) override;
    bool GetGarminMap(GarminMapConfig* out) override;
    const std::wstring* GetRecentGarminMaps() override;
    // IMapUpdate: codes 39 and 40; between them CanCloseFrame refuses while the map
    // import window is open.
    bool BeginMapUpdate(int value) override;
    bool EndMapUpdate(int value, bool changed) override;
    bool BeginMapFileUpdate(const std::wstring& path) override;
    bool EndMapFileUpdate(const std::wstring& path, bool show) override;
    // The routing profile of the settings; null when routing is off.
    std::unique_ptr<IPathProfile> CreatePathProfile() const;
    // Runs a conversion of the chosen elements of `source` into routes (tracks); with
    // `removeSources` they are deleted in the same step. False, nothing run, for the
    // route list (track list) itself or no element chosen.
    bool ConvertToRoute(const MetaItem& source, const IndexSet& items, bool removeSources);
    bool ConvertToTrack(const MetaItem& source, const IndexSet& items, bool removeSources);

    // A box titled with the application name, owned by the main window; without a frame
    // the safe answer (Cancel, else No, else OK).
    BoxAnswer MessageBox(std::wstring_view text, BoxIcon icon, BoxButtons buttons = BoxButtons::Ok);

    // The caption of a command as the main menu names it ("Convert to Route"); empty
    // without a frame.
    std::wstring GetCommandName(unsigned id) const;

    ProjectData& GetProject() override { return m_project; }
    const ProjectData& GetProject() const { return m_project; }
    CmdProcessor& GetCmdProcessor() { return m_cmdProcessor; }
    const Settings& GetSettings() const { return m_settings; }
    // The live record, for the few flags changed in place without an update (they are
    // saved with the settings).
    Settings& GetLiveSettings() { return m_settings; }
    const DocDialogs& GetDialogs() const { return m_services.dialogs; }
    const FilterList& GetFilters() const { return m_filters; }
    Filter* GetCurrentFilter() const { return m_currentFilter; }
    bool IsFilterChosen() const { return m_filterChosen; }
    // `filter` must be one of GetFilters() or null.
    void SetCurrentFilter(Filter* filter, bool chosen);
    const DeviceTraits* GetDeviceTraits() const override { return m_deviceTraits.get(); }
    const ShortcutTable& GetShortcuts() const { return m_shortcuts; }
    // The accelerators built from the shortcuts; null when there are none, and then no key
    // works as a shortcut.
    std::shared_ptr<const AcceleratorTable> GetDefaultAccelerator() const { return m_accelerators; }
    ITop50ElevationModel* GetTop50Model() const { return m_top50.get(); }
    const std::vector<std::unique_ptr<GeoElevServer>>& GetElevationSources() const { return m_elevSources; }
    const std::wstring& GetPathName() const { return m_pathName; }
    void SetPathName(const std::wstring& path) { m_pathName = path; }
    // The file name of the path; "Untitled" without one.
    std::wstring GetTitle() const;
    IMainFrame* GetFrame() const { return m_services.frame; }

    int GetPreferencesPage() const { return m_preferencesPage; }
    void SetPreferencesPage(int page) { m_preferencesPage = page; }
    // The map import window the document keeps; null when none is open.
    IMapImportWindow* GetMapImportWindow() const { return m_mapImport.get(); }
    void SetMapImportWindow(std::unique_ptr<IMapImportWindow> window);
    bool IsMapUpdateRunning() const { return m_mapUpdateRunning; }
    void SetMapUpdateRunning(bool running) { m_mapUpdateRunning = running; }

    // Device transfers (CAppDocDevice.cpp): the chosen elements of the waypoint, route or
    // track list sent to the receiver, or what it holds appended to the list as one
    // command, both in the threaded progress dialog. True when the transfer succeeded (also
    // when nothing arrived); a failure shows its text. False at once for another container
    // and without the transfer service. `convert` changes only the caption.
    bool SendToDevice(const MetaItem& container, const IndexSet& indices, bool convert) override;
    bool ReceiveFromDevice(const MetaItem& container, bool convert) override;
    IGarminDeviceFactory* GetDeviceFactory() const { return m_services.devices; }

    // Opening, saving, importing and exporting (CAppDocFiles.cpp).
    // Reads the file whole with the chosen filter when it accepts the file, else the first
    // that does, else the current one; only then replaces the project. A failure shows
    // the file error box and leaves the project as it was.
    virtual bool OnOpenDocument(const std::wstring& path);
    // Writes the project with the current filter; false without one.
    virtual bool OnSaveDocument(const std::wstring& path);
    // Save (the path) and Save As (empty): asks for a file when there is no path or the
    // current filter cannot write; with `replace` the file becomes the document's path.
    virtual bool DoSave(const std::wstring& path, bool replace = true);
    // One file as one undoable import, read by `filter` or the first filter that accepts it.
    virtual bool ImportFile(const std::wstring& path, Filter* filter);
    // Files and folders (with `expandFolders`, every file below them, in name order) as
    // one undoable step; lists the paths that failed.
    virtual void ImportFiles(const std::vector<std::wstring>& paths, bool expandFolders);
    // Selects the waypoint list when it holds waypoints, else the first route or track.
    virtual void SelectFirstItem(const std::wstring& path);
    // A dropped Garmin map becomes the current Garmin map; false for any other file.
    bool OpenDroppedMapFile(const std::wstring& path);
    // Files dropped on the main window: one file without Ctrl is a Garmin map or opened
    // as the project; several, Ctrl held or a folder are imported.
    void DropFiles(const std::vector<std::wstring>& paths, bool ctrl);
    // The file commands: Open, Save, Save As, Import, Export, Reload. False for any other id.
    bool OnFileCommand(unsigned id);
    bool IsFileCommandEnabled(unsigned id) const;
    void OnFileOpen();
    void OnFileImport();
    void OnFileExport();
    void OnFileReload();
    // Opens the file as the project the way the application does (asking to save the old
    // one first), then selects its first item.
    bool OpenDocumentFile(const std::wstring& path);

    // The document's menu commands that are not edits (CAppDocMenu.cpp; the update check in
    // CAppDocUpdate.cpp). False for a command that is not one of them.
    bool OnMenuCommand(unsigned id);
    bool GetMenuCommandState(unsigned id, MenuCommandState& state) const;
    // Shows the raster map import window, made first when none is open.
    void OnImportMap();
    // Asks the map import window to recalibrate the raster map file; false, with a message,
    // when a calibration already runs there.
    bool RecalibrateMap(const std::wstring& path);
    // The list of saved Garmin maps below the screen point, unless it is open already.
    void ShowMapListDropDown(int x, int y);
    // "Updates...": the remote version, the question, the download and the install.
    void OnCheckForUpdates();

    // The tools (CAppDocTools.cpp): each asks for its parameters in its dialog and runs one
    // command or macro; true when it ran, false when cancelled, refused or failed. A tool
    // whose dialog is not installed does nothing, and its command is greyed.
    int CreateMilestones(const MetaItem& item);
    // Selections of the route list and the track list only.
    bool SplitItem(const ItemSelectionList& selection);
    bool SimplifyItems(const ItemSelectionList& selection);
    bool RenamePoints(const MetaItem& item);
    bool RenamePointsMulti(const ItemSelectionList& selection);
    bool SmoothElevation(const std::vector<MetaItem>& items);
    bool CorrectTimeStamps(const ItemSelectionList& selection);
    bool RunCourseWizard(const MetaItem& item);
    bool OsmXmlWizard(const MetaItem& item);
    bool IsToolCommandEnabled(unsigned id) const;
    // Routes a route, track or segment on the map the map view shows, leg by leg under the
    // routing profile, and appends the result as a new track (CAppDocRoute.cpp).
    bool RouteItem(const MetaItem& item);

    // IDocCtrl (CAppDocCtrl.cpp; the clipboard and the undo and redo lists in
    // CAppDocClipboard.cpp). GetProject, GetDeviceTraits, SendToDevice and
    // ReceiveFromDevice are above.
    // The element name of a caption for the kind of the container: "Routepoint" for a route.
    static std::wstring ElementTypeName(int containerKind);
    void SelectItem(const MetaItem& item, UpdateSender sender) override;
    bool DeleteItems(const MetaItem& container, const IndexSet& indices, bool cut) override;
    bool DeleteSelections(const ItemSelectionList& selections, bool cut) override;
    bool CopyItems(const MetaItem& container, const IndexSet& indices) override;
    bool CopySelections(const ItemSelectionList& selections) override;
    bool Paste(const MetaItem& target, int position) override;
    bool InsertItems(const MetaItem& container, const MetaItem& source, int position) override;
    bool MergeItems(const MetaItem& container, const IndexSet& indices) override;
    bool ShiftItems(const MetaItem& container, const IndexSet& indices, int position) override;
    bool InvertOrder(const MetaItem& item) override;
    bool ReorderItems(const MetaItem& container, const std::vector<uint32_t>& order) override;
    bool InvertOrderMulti(const ItemSelectionList& selections) override;
    bool SetItemsMulti(const ItemSelectionList& selections, const Waypoint& values, uint32_t mask) override;
    bool SetItems(const MetaItem& container, const MetaItem& source, const IndexSet& indices) override;
    bool SetItem(const MetaItem& container, int index, const MetaItem& source, int sourceIndex) override;
    bool LinkItems(const MetaItem& container, const IndexSet& indices, const MetaItem& source) override;
    bool SplitItem(const MetaItem& container, int position, const MetaItem& source) override;
    bool ReplaceRange(const MetaItem& container, int first, int last, const MetaItem& source) override;
    bool BranchItems(const MetaItem& container, const IndexSet& targets, const MetaItem& source,
                     const IndexSet& sourceIndices) override;
    bool FocusPoint(const MetaItem& item, int index) override;
    bool ObtainElevationMulti(const ItemSelectionList& selections) override;
    bool ObtainElevation(const MetaItem& item, const IndexSet& indices) override;
    bool ClearElevationMulti(const ItemSelectionList& selections) override;
    bool ClearElevation(const MetaItem& item, const IndexSet& indices) override;
    bool StraightenMulti(const ItemSelectionList& selections) override;
    bool Straighten(const MetaItem& item) override;
    bool SetVisibleState(const MetaItem& item, bool visible) override;
    bool ShowExclusively(const ItemSelectionList& selections) override;
    bool GetLabelsShow() override;
    bool GetDirectionalArrowsShow() override;
    bool GetConcatTrkSeg() override;
    bool MakeWaypointName(std::wstring& name) override;
    bool MakeRouteName(std::wstring& name) override;
    bool MakeTrackName(std::wstring& name) override;
    bool MakePointName(const Wpts& points, std::wstring& name) override;
    bool SetProjectProperties(ProjectData& project, ProjectData* properties) override;
    int GetMethod() override;
    uint32_t GetDefaultWptColor() override;
    uint32_t GetDefaultRouteColor() override;
    uint32_t GetDefaultTrackColor() override;
    int GetDefaultTrackLine() override;
    int GetSystemOfMeasurement() override;
    // The list of the commands to undo (57643) or redo (57644), opened with its top-left
    // corner at (x, y) in screen coordinates; nothing while one is open or without its maker.
    void ShowCmdListDropDown(int commandId, int x, int y);
    // The open list; null when none is.
    IDlgCmdList* GetCmdListDropDown() const { return m_cmdListOpen ? m_cmdList.get() : nullptr; }

    // The item editors, inserting and the time planner (CAppDocToolsEdit.cpp).
    // The command ids of every tool that IsToolCommandEnabled answers, ascending.
    static std::span<const unsigned> ToolCommandIds();
    // Properties of the project, a route, a track or a point; the lists and segments have none.
    bool EditProperties(const MetaItem& item);
    // A new element of the container's kind at `position` (-1: the end), edited first.
    bool InsertItem(const MetaItem& container, int position);
    // Plans the times of a route or track in one undoable step (obtaining and smoothing
    // elevations first when the planner asks), then runs the course wizard when asked.
    bool PlanTimes(const MetaItem& item);

private:
    // Adds the Top50 elevation grids below the folder; nothing for an empty one.
    void LoadTop50Model(const std::wstring& folder);
    bool Convert(const MetaItem& target, const MetaItem& source, const IndexSet& items, bool removeSources,
                 unsigned captionCommand);

    DocumentServices m_services;
    CmdProcessor m_cmdProcessor;
    ProjectData m_project;
    Settings m_settings;
    std::unique_ptr<ITop50ElevationModel> m_top50;
    ShortcutTable m_shortcuts;
    std::shared_ptr<const AcceleratorTable> m_accelerators;
    FilterList m_filters;
    Filter* m_currentFilter = nullptr;
    std::unique_ptr<DeviceTraits> m_deviceTraits;
    bool m_filterChosen = false;
    std::unique_ptr<IMapImportWindow> m_mapImport;
    bool m_mapUpdateRunning = false;
    int m_preferencesPage = -1;
    // The workshops behind the longer commands, each working on this document.
    std::unique_ptr<DocRouter> m_router;
    std::unique_ptr<DocMenuDispatcher> m_menu;
    std::unique_ptr<DocImportWalk> m_importWalk;
    std::unique_ptr<DocItemEditor> m_itemEditor;
    std::unique_ptr<DocUpdateCheck> m_updateCheck;
    std::vector<IAppView*> m_views;                            // in the order they were added
    std::set<CExView*> m_observers;                            // ordered by address
    std::vector<std::unique_ptr<GeoElevServer>> m_elevSources; // in priority order
    bool m_modified = false;
    std::wstring m_pathName;
    // Menu commands: the map import window was closed by its user; the map list is open.
    bool m_mapImportClosed = false;
    bool m_mapListOpen = false;

    // IDocCtrl: the last undo or redo list, open until it tells it closed; kept until the
    // next one opens (it may close from inside its own event) and destroyed before the
    // processor it lists goes.
    std::unique_ptr<IDlgCmdList> m_cmdList;
    bool m_cmdListOpen = false;
};
