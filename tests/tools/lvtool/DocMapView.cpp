// `lvtool doc` verbs of the map view: the application's map view over the script's
// document, in a window of its own without a screen (the mouse is where the last mouse
// verb put it), its commands routed as the main window routes them.
//   view W H                          makes the view, W x H pixels, and shows the project
//   mouse down|up|dbl L|M|R X Y [ctrl] [shift] [alt]    a button at client pixels
//   mouse move X Y [ctrl] [shift] [alt]                 (buttons stay as they are)
//   wheel DELTA X Y [ctrl] [shift] [alt]                120 a notch, positive away
//   key VK [ctrl] [shift] [alt] [repeat]                a virtual key (decimal or 0x..),
//                                     pressed and let go; with repeat an auto-repeat only
//   timer ID                          the window's timer ID expires ("timer ID idle" when
//                                     the view set none)
//   cmd ID                            runs a command: "cmd ID done" or "cmd ID disabled"
//   ui ID                             "ui ID ENABLED CHECK RADIO TEXT" ("-" when not set)
//   menu-answer ID                    the next pop-up menu answers ID (else nothing)
//   panes                             "pane ID ENABLED TEXT" for the panes 35000-35005
//   view-state                        "view MODE PRESSMODE TRACKING DRAWING KIND LAT LON
//                                     ZOOM SCALE": the mouse modes, 0/1 flags, the current
//                                     server's kind text, its centre in degrees, zoom
//                                     factor and scale denominator
//   grab OUT.png                      draws the view into a PNG
//   items                             "item KIND INDEX SELECTED STATE LABEL" per map item in
//                                     drawing order: KIND route, track or waypoint, INDEX
//                                     its place in its project list, SELECTED 0/1, STATE
//                                     the edit state (0 idle, 1 dragging, 2 inserting),
//                                     LABEL the status text of length (3 decimals, km or
//                                     mi) and points, "-" for a waypoint
//   select ITEM...                    selects the items (KIND:INDEX, as `items` names
//                                     them) as a click does: the selection is replaced
//                                     and the document told
// While they run they print, in the order it happens:
//   mode OLD NEW                      the mouse mode changed
//   call SLOT ARGS                    an edit or selection through IDocCtrl, its arguments
//                                     as `ctrl` reads them
//   clip TEXT | clip image W H        the clipboard's new content
//   popup ID TEXT                     each entry of a pop-up menu (-1 a pop-up, 0 a line)
#include <charconv>
#include <clocale>
#include <map>
#include <set>
#include <deque>

#include <QGuiApplication>
#include <QImage>

#include "DocText.h"
#include "DocTool.h"
#include "GuiApp.h"
#include "core/services/UpdateCode.h"
#include "mapview/items/MapItemBase.h"
#include "mapview/routeview/CRouteMapView.h"
#include "model/items/DeviceTraits.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Wpts.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/Accel.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PngDecoder.h"
#include "platform/qt/QtDC.h"
#include "resources/CommandIds.h"
#include "support/MapViewFakes.h"

namespace lvtool {
namespace {

// The document's IDocCtrl with every edit and selection printed first.
class PrintingCtrl : public IDocCtrl {
public:
    // Keeps a reference only, so the document must outlive this object.
    explicit PrintingCtrl(CAppDoc& doc) : m_doc(doc) {}

    ProjectData& GetProject() override { return m_doc.GetProject(); }
    const DeviceTraits* GetDeviceTraits() const override { return m_doc.GetDeviceTraits(); }
    void SelectItem(const MetaItem& item, UpdateSender sender) override
    {
        // The line is printed before the document acts, so whatever the document's observers print
        // in response comes after it.
        Call("SelectItem", {Item(item)});
        m_doc.SelectItem(item, sender);
    }
    bool DeleteItems(const MetaItem& c, const IndexSet& i, bool cut) override
    {
        // Call returns true every time, so the && only puts the print before the edit, and the
        // result is the document's own. Without cut the argument is empty and left out of the
        // line.
        return Call("DeleteItems", {Item(c), FormatIndices(i), cut ? "cut" : ""}) &&
               m_doc.DeleteItems(c, i, cut);
    }
    bool DeleteSelections(const ItemSelectionList& s, bool cut) override
    {
        // Here the first argument is never empty: it says "cut" or "delete" ahead of the
        // selections.
        return Call("DeleteSelections", {cut ? "cut" : "delete", Sels(s)}) && m_doc.DeleteSelections(s, cut);
    }
    bool CopyItems(const MetaItem& c, const IndexSet& i) override
    {
        return Call("CopyItems", {Item(c), FormatIndices(i)}) && m_doc.CopyItems(c, i);
    }
    bool CopySelections(const ItemSelectionList& s) override
    {
        return Call("CopySelections", {Sels(s)}) && m_doc.CopySelections(s);
    }
    bool Paste(const MetaItem& t, int p) override
    {
        return Call("Paste", {Item(t), std::to_string(p)}) && m_doc.Paste(t, p);
    }
    bool InsertItems(const MetaItem& c, const MetaItem& s, int p) override
    {
        // The position is printed before the source, the reverse of the parameter order.
        return Call("InsertItems", {Item(c), std::to_string(p), Source(s)}) && m_doc.InsertItems(c, s, p);
    }
    bool MergeItems(const MetaItem& c, const IndexSet& i) override
    {
        return Call("MergeItems", {Item(c), FormatIndices(i)}) && m_doc.MergeItems(c, i);
    }
    bool ShiftItems(const MetaItem& c, const IndexSet& i, int p) override
    {
        return Call("ShiftItems", {Item(c), FormatIndices(i), std::to_string(p)}) &&
               m_doc.ShiftItems(c, i, p);
    }
    bool InvertOrder(const MetaItem& item) override
    {
        return Call("InvertOrder", {Item(item)}) && m_doc.InvertOrder(item);
    }
    bool ReorderItems(const MetaItem& c, const std::vector<uint32_t>& order) override
    {
        // The order is a permutation, so it is written number by number, as in "2,0,1";
        // FormatIndices takes an index set, not a sequence.
        std::string text;
        for (uint32_t k : order)
            text += (text.empty() ? "" : ",") + std::to_string(k);
        return Call("ReorderItems", {Item(c), text}) && m_doc.ReorderItems(c, order);
    }
    bool InvertOrderMulti(const ItemSelectionList& s) override
    {
        return Call("InvertOrderMulti", {Sels(s)}) && m_doc.InvertOrderMulti(s);
    }
    bool SetItemsMulti(const ItemSelectionList& s, const Waypoint& values, uint32_t mask) override
    {
        // The mask comes first and the new values themselves are not printed.
        return Call("SetItemsMulti", {std::to_string(mask), Sels(s)}) && m_doc.SetItemsMulti(s, values, mask);
    }
    bool SetItems(const MetaItem& c, const MetaItem& s, const IndexSet& i) override
    {
        // The indices are printed before the source although the parameters come the other way
        // round.
        return Call("SetItems", {Item(c), FormatIndices(i), Source(s)}) && m_doc.SetItems(c, s, i);
    }
    bool SetItem(const MetaItem& c, int index, const MetaItem& s, int sourceIndex) override
    {
        return Call("SetItem", {Item(c), std::to_string(index), Source(s), std::to_string(sourceIndex)}) &&
               m_doc.SetItem(c, index, s, sourceIndex);
    }
    bool LinkItems(const MetaItem& c, const IndexSet& i, const MetaItem& s) override
    {
        return Call("LinkItems", {Item(c), FormatIndices(i), Source(s)}) && m_doc.LinkItems(c, i, s);
    }
    bool SplitItem(const MetaItem& c, int p, const MetaItem& s) override
    {
        return Call("SplitItem", {Item(c), std::to_string(p), Source(s)}) && m_doc.SplitItem(c, p, s);
    }
    bool ReplaceRange(const MetaItem& c, int first, int last, const MetaItem& s) override
    {
        return Call("ReplaceRange", {Item(c), std::to_string(first), std::to_string(last), Source(s)}) &&
               m_doc.ReplaceRange(c, first, last, s);
    }
    bool BranchItems(const MetaItem& c, const IndexSet& t, const MetaItem& s, const IndexSet& si) override
    {
        return Call("BranchItems", {Item(c), FormatIndices(t), Source(s), FormatIndices(si)}) &&
               m_doc.BranchItems(c, t, s, si);
    }
    bool FocusPoint(const MetaItem& item, int index) override
    {
        return Call("FocusPoint", {Item(item), std::to_string(index)}) && m_doc.FocusPoint(item, index);
    }
    bool SendToDevice(const MetaItem& c, const IndexSet& i, bool convert) override
    {
        return Call("SendToDevice", {Item(c), FormatIndices(i), convert ? "convert" : ""}) &&
               m_doc.SendToDevice(c, i, convert);
    }
    bool ReceiveFromDevice(const MetaItem& c, bool convert) override
    {
        return Call("ReceiveFromDevice", {Item(c), convert ? "convert" : ""}) &&
               m_doc.ReceiveFromDevice(c, convert);
    }
    bool ObtainElevationMulti(const ItemSelectionList& s) override
    {
        return Call("ObtainElevationMulti", {Sels(s)}) && m_doc.ObtainElevationMulti(s);
    }
    bool ObtainElevation(const MetaItem& item, const IndexSet& i) override
    {
        return Call("ObtainElevation", {Item(item), FormatIndices(i)}) && m_doc.ObtainElevation(item, i);
    }
    bool ClearElevationMulti(const ItemSelectionList& s) override
    {
        return Call("ClearElevationMulti", {Sels(s)}) && m_doc.ClearElevationMulti(s);
    }
    bool ClearElevation(const MetaItem& item, const IndexSet& i) override
    {
        return Call("ClearElevation", {Item(item), FormatIndices(i)}) && m_doc.ClearElevation(item, i);
    }
    bool StraightenMulti(const ItemSelectionList& s) override
    {
        return Call("StraightenMulti", {Sels(s)}) && m_doc.StraightenMulti(s);
    }
    bool Straighten(const MetaItem& item) override
    {
        return Call("Straighten", {Item(item)}) && m_doc.Straighten(item);
    }
    bool SetVisibleState(const MetaItem& item, bool visible) override
    {
        return Call("SetVisibleState", {Item(item), visible ? "1" : "0"}) &&
               m_doc.SetVisibleState(item, visible);
    }
    bool ShowExclusively(const ItemSelectionList& s) override
    {
        return Call("ShowExclusively", {Sels(s)}) && m_doc.ShowExclusively(s);
    }
    // The getters have no effect worth printing.
    bool GetLabelsShow() override { return m_doc.GetLabelsShow(); }
    bool GetDirectionalArrowsShow() override { return m_doc.GetDirectionalArrowsShow(); }
    bool GetConcatTrkSeg() override { return m_doc.GetConcatTrkSeg(); }
    bool MakeWaypointName(std::wstring& name) override { return m_doc.MakeWaypointName(name); }
    bool MakeRouteName(std::wstring& name) override { return m_doc.MakeRouteName(name); }
    bool MakeTrackName(std::wstring& name) override { return m_doc.MakeTrackName(name); }
    bool MakePointName(const Wpts& points, std::wstring& name) override
    {
        return m_doc.MakePointName(points, name);
    }
    bool SetProjectProperties(ProjectData& project, ProjectData* properties) override
    {
        // Only the name of the new properties is shown; a null pointer or an empty name leaves
        // just the slot on the line.
        Call("SetProjectProperties", {properties ? Escaped(properties->m_name) : ""});
        return m_doc.SetProjectProperties(project, properties);
    }
    int GetMethod() override { return m_doc.GetMethod(); }
    uint32_t GetDefaultWptColor() override { return m_doc.GetDefaultWptColor(); }
    uint32_t GetDefaultRouteColor() override { return m_doc.GetDefaultRouteColor(); }
    uint32_t GetDefaultTrackColor() override { return m_doc.GetDefaultTrackColor(); }
    int GetDefaultTrackLine() override { return m_doc.GetDefaultTrackLine(); }
    int GetSystemOfMeasurement() override { return m_doc.GetSystemOfMeasurement(); }

private:
    // The words are worked out against the project before the edit, so indices in a line refer to
    // the state the edit starts from.
    std::string Item(const MetaItem& item) const { return FormatItem(m_doc.GetProject(), item); }
    // A source list of the caller's own is described by its element count.
    std::string Source(const MetaItem& item) const
    {
        // FormatItem answers "?" for an object outside the project, such as a temporary list with
        // new points; three elements then print as "list of 3".
        const std::string inProject = Item(item);
        return inProject != "?" ? inProject : "list of " + std::to_string(item.GetCount());
    }
    std::string Sels(const ItemSelectionList& selections) const
    {
        // Uses the ITEM:INDICES form joined by ';' that ParseTarget reads. A selection without
        // indices ends in a bare colon, which ParseTarget would refuse.
        std::string text;
        for (const ItemSelection& s : selections)
            text += (text.empty() ? "" : ";") + Item(s.m_container) + ":" + FormatIndices(s.m_indexes);
        return text;
    }
    // Empty arguments are skipped together with their tab, so the number of columns varies with
    // the optional ones. Deleting points 2 and 3 of route 0 without cut prints "call",
    // "DeleteItems", "rte 0" and "2,3". The constant true lets the callers chain the real edit
    // with &&.
    static bool Call(const char* slot, std::initializer_list<std::string> args)
    {
        std::string line = std::string("call\t") + slot;
        for (const std::string& arg : args) {
            if (!arg.empty())
                line += "\t" + arg;
        }
        DocSession::Print(line);
        return true;
    }

    CAppDoc& m_doc;
};

// The view's window: no screen, the mouse where the last verb put it.
class ToolWindow : public IMapViewWindow {
public:
    // Nothing is repainted on request; a picture is drawn when `grab` calls OnDraw itself.
    void Invalidate() override {}
    // Capture is just a flag, as the mouse verbs deliver their events to the view wherever the
    // point lies.
    void SetCapture() override { capture = true; }
    void ReleaseCapture() override { capture = false; }
    bool HasCapture() const override { return capture; }
    // Answers with the position that the mouse and wheel verbs store, which is why they set it
    // before calling the view.
    bool GetCursorPos(CPoint& client) const override
    {
        client = cursorPos;
        return true;
    }
    void SetCursor(CursorId id) override { cursor = id; }
    CursorId GetCursor() const override { return cursor; }
    void RequeryCursor() override {}
    // The interval is ignored and no clock runs: the set records which timers exist, and the
    // `timer` verb makes them expire.
    void SetTimer(unsigned id, unsigned) override { timers.insert(id); }
    void KillTimer(unsigned id) override { timers.erase(id); }
    bool HasFocus() const override { return true; }
    bool IsVisible() const override { return true; }
    // Screen and client coordinates are the same here, so a point needs no conversion in either
    // direction.
    CPoint ClientToScreen(CPoint p) const override { return p; }
    CPoint ScreenToClient(CPoint p) const override { return p; }
    std::unique_ptr<CDC> CreateCompatibleDC() const override
    {
        // A one-pixel image takes the place of the screen as the device from which the memory DC
        // is made.
        QImage surface(1, 1, QImage::Format_RGB32);
        CQtDC window(&surface);
        return window.CreateCompatibleDC();
    }

    bool capture = false;
    CPoint cursorPos;
    CursorId cursor = CursorId::Default;
    // IDs the view has set and not yet killed; the set also makes setting the same timer twice
    // count once.
    std::set<unsigned> timers;
};

// Boxes answered safely, a clipboard in memory, pop-up menus printed and answered with
// the queued "menu-answer".
class ToolLayer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view, std::wstring_view, unsigned type) override
    {
        // The answer depends on the box type alone; title and text are neither read nor printed.
        return SafeMessageBoxAnswer(type);
    }
    // A default-constructed answer comes back at once, whatever the request holds, so no script
    // waits for a file dialog.
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    IClipboard* GetClipboard() override { return &clipboard; }
    unsigned TrackPopupMenu(const CMenu& menu, POINT, HWND) override
    {
        // All entries of this menu are printed before an answer is taken, also when none is
        // queued. Entries of nested pop-ups are not listed.
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            DocSession::Print("popup\t" + std::to_string(menu.GetMenuItemID(i)) + "\t" +
                              Escaped(menu.GetMenuString(i)));
        // An empty queue answers 0, the value that stands for no choice.
        if (answers.empty())
            return 0;
        // Answers are used in the order they were queued, one per menu, without checking that the
        // menu contains the ID.
        const unsigned answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Report reads this after a verb to see what the view has copied.
    MemoryClipboard clipboard;
    std::deque<unsigned> answers;
};

} // namespace

// Everything one map view needs, kept together for as long as the view lives. The view is given
// plain pointers to window and ctrl, and the router to the command targets, so the object must
// stay at one address, which the shared pointer in View provides. Members are destroyed in reverse
// order, so gui, declared first, goes last.
struct MapSession {
    explicit MapSession(CAppDoc& document) : doc(document), ctrl(document)
    {
        // Fonts and images need the GUI; numbers stay in the C locale's form.
        if (!QCoreApplication::instance())
            gui = std::make_unique<GuiApp>();
        // Must follow the creation of the GUI, because a Qt application object can take over the
        // user's locale on Unix, and formatted numbers might then show a decimal comma.
        std::setlocale(LC_NUMERIC, "C");
        platform::qt::InstallPngDecoder();
    }
    // Relies on the view being there, so a session must have been given one before it is dropped.
    ~MapSession()
    {
        // The map context is saved as the window closes, before the document goes.
        view->OnDestroy();
        // The document holds a plain pointer to the view, so it has to let go of it before the
        // view is deleted.
        doc.RemoveView(view.get());
        // Deleted by hand while the window, the ctrl and the tool's window layer are all still in
        // place.
        view.reset();
        // Gives back the layer that was active before this session, once the view can no longer
        // ask for a clipboard or menu.
        SetWindowLayer(previousLayer);
        // The key state is shared by the whole process; without the reset, a button or modifier
        // left down would carry over into the next view.
        GetKeyStateTracker().Reset();
    }

    std::unique_ptr<GuiApp> gui;
    CAppDoc& doc;
    PrintingCtrl ctrl;
    ToolWindow window;
    std::shared_ptr<ToolLayer> layer = std::make_shared<ToolLayer>();
    // Set by View from what SetWindowLayer returns, and handed back in the destructor.
    std::shared_ptr<IWindowLayer> previousLayer;
    std::unique_ptr<CRouteMapView> view;
    // Holds the document's menu commands, filled in View, and takes the router's Document slot.
    CommandTarget documentTarget;
    CommandRouter router;
    // The mouse mode last reported. It starts at 0, so if a new view begins in another mode, the
    // first verb that reports prints the change.
    int mode = 0;
    // The clipboard text last reported, compared to avoid printing the same content after each
    // verb.
    std::wstring clipText;
    // Size key of the image last reported, as computed in Report; 0 until there has been one.
    int clipImage = 0;
};

CRouteMapView* SessionMapView(DocSession& session)
{
    // The pointer is borrowed: the next `view` verb destroys this view and makes another.
    return session.map ? session.map->view.get() : nullptr;
}

namespace {

bool NeedView(DocSession& s, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    // View stores the session as its very last step, so a session found here has its view, window
    // and router connected.
    if (s.map)
        return true;
    error = "no map view: 'view W H' first";
    return false;
}

// Reads decimal or, after "0x", hexadecimal: "0x10" gives 16. The parse must reach the end of the
// text, so "12a" fails, and so does "0x" alone, which is too short for the prefix and stops at the
// x. Negative numbers pass, so callers check the range themselves.
bool Number(const std::string& text, long& value)
{
    int base = 10;
    const char* begin = text.data();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value, base);
    return ec == std::errc() && ptr == text.data() + text.size() && begin != ptr;
}

// Reads the modifier words from `pos` on into the key state; false for another word.
bool Modifiers(const Words& words, size_t pos, bool* repeat = nullptr)
{
    // All three start as released, so a verb without modifier words lets go of those the previous
    // verb held.
    bool ctrl = false, shift = false, alt = false;
    for (; pos < words.size(); ++pos) {
        if (words[pos] == "ctrl")
            ctrl = true;
        else if (words[pos] == "shift")
            shift = true;
        else if (words[pos] == "alt")
            alt = true;
        else if (repeat && words[pos] == "repeat")
            *repeat = true;
        else
            return false;
    }
    // Reached only when every word was valid, so a misspelt modifier leaves the key state as it
    // was. The argument order is shift, ctrl, alt, unlike the order in the scripts.
    GetKeyStateTracker().SetModifiers(shift, ctrl, alt);
    return true;
}

// Builds the MK_ mask of a mouse message from the tracked key state, so it has to run after
// Modifiers and after the button's own change. Left button and Ctrl give MK_LBUTTON | MK_CONTROL,
// 1 + 8 = 9. There is no MK_ bit for Alt, so that key is visible through the tracker alone.
unsigned Flags()
{
    const KeyStateTracker& keys = GetKeyStateTracker();
    unsigned flags = 0;
    flags |= keys.IsDown(VK_LBUTTON) ? MK_LBUTTON : 0;
    flags |= keys.IsDown(VK_RBUTTON) ? MK_RBUTTON : 0;
    flags |= keys.IsDown(VK_MBUTTON) ? MK_MBUTTON : 0;
    flags |= keys.IsDown(VK_SHIFT) ? MK_SHIFT : 0;
    flags |= keys.IsDown(VK_CONTROL) ? MK_CONTROL : 0;
    return flags;
}

// What a verb changed: the mouse mode and the clipboard.
void Report(MapSession& m)
{
    // Compares the state after the verb with the last one reported, so a mode that changes and
    // returns within one handler prints nothing.
    if (m.view->GetMouseMode() != m.mode) {
        DocSession::Print("mode\t" + std::to_string(m.mode) + "\t" + std::to_string(m.view->GetMouseMode()));
        m.mode = m.view->GetMouseMode();
    }
    std::wstring text;
    // Copying the same text again prints nothing, since the content is compared and not the act of
    // copying.
    if (m.layer->clipboard.GetUnicodeText(text) && text != m.clipText) {
        m.clipText = text;
        DocSession::Print("clip\t" + Escaped(text));
    }
    ClipboardImage image;
    if (m.layer->clipboard.GetImage(image) && !image.IsEmpty()) {
        // Packs width and height into one number: 256 x 256 gives 256 * 65536 + 256 = 16777472.
        // Two different images of equal size therefore count as the same one, and the second is
        // not announced.
        const int id = image.width * 65536 + image.height;
        if (id != m.clipImage)
            DocSession::Print("clip\timage\t" + std::to_string(image.width) + "\t" +
                              std::to_string(image.height));
        m.clipImage = id;
    }
}

bool View(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long width = 0, height = 0;
    // Everything is checked before the old session is touched, so a bad size leaves the current
    // view usable. Width and height must lie between 1 and 10000.
    if (!NeedDocument(s, error) || words.size() != 3 || !Number(words[1], width) ||
        !Number(words[2], height) || width < 1 || height < 1 || width > 10000 || height > 10000)
        return false;
    // The old session must go before the new layer is installed: its destructor restores the layer
    // from before it, which would otherwise displace the new one.
    s.map.reset();
    auto m = std::make_shared<MapSession>(*s.doc);
    // Installed before the view is constructed, so that a box or clipboard request already finds
    // the tool's layer.
    m->previousLayer = SetWindowLayer(m->layer);
    m->view = std::make_unique<CRouteMapView>(*s.doc);
    // Window and ctrl are connected before the first event, OnSize, reaches the view.
    m->view->SetWindow(&m->window);
    m->view->SetDocCtrl(&m->ctrl);
    m->view->OnSize(static_cast<int>(width), static_cast<int>(height));
    // The mouse starts in the middle, at 100,50 for a 200 x 100 view, until a verb moves it.
    m->window.cursorPos = CPoint(static_cast<int>(width) / 2, static_cast<int>(height) / 2);
    // Routed as the main window routes: the view, then the document's menu commands.
    CAppDoc* doc = s.doc.get();
    for (unsigned id : DocMenuCommand::All()) {
        // The handlers capture the plain document pointer; they live in the session, which has to
        // end before the document does.
        m->documentTarget.OnCommand(id, [doc](unsigned command) { doc->OnMenuCommand(command); });
        m->documentTarget.OnUpdate(id, [doc](CCmdUI& ui) {
            MenuCommandState state;
            doc->GetMenuCommandState(ui.GetID(), state);
            ui.Enable(state.enabled);
            // A negative check or radio value means the document has no say, so the field stays
            // unset and `ui` prints "-" for it.
            if (state.check >= 0)
                ui.SetCheck(state.check);
            if (state.radio >= 0)
                ui.SetRadio(state.radio == 1);
        });
    }
    // The router keeps addresses inside the session, which works because the session stays on the
    // heap and is never moved.
    m->router.SetTarget(CommandRouter::Slot::View, &m->view->GetCommandTarget());
    m->router.SetTarget(CommandRouter::Slot::Document, &m->documentTarget);
    // Paired with RemoveView in the session's destructor.
    s.doc->AddView(m->view.get());
    // The project the document shows already, as a new view sees it.
    m->view->OnUpdate(nullptr, UpdateCode::ProjectReplaced, nullptr);
    // Stored last, so the other verbs never meet a half-built session.
    s.map = m;
    return true;
}

bool Mouse(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    // Four words are the minimum for "move"; the button forms need five and are checked again
    // further down.
    if (!NeedView(s, error) || words.size() < 4)
        return false;
    MapSession& m = *s.map;
    CMapView& view = *m.view;
    long x = 0, y = 0;
    if (words[1] == "move") {
        if (!Number(words[2], x) || !Number(words[3], y) || !Modifiers(words, 4))
            return false;
        // Stored before the handler runs, because the view may ask its window for the cursor
        // position while it handles the move.
        m.window.cursorPos = CPoint(static_cast<int>(x), static_cast<int>(y));
        // Buttons pressed by an earlier "down" are still in the key state, so a move after "down
        // L" arrives as a drag with MK_LBUTTON set.
        view.OnMouseMove(Flags(), m.window.cursorPos);
        // The view is asked for its cursor shape after a move; the button verbs do not ask.
        view.OnSetCursor();
        Report(m);
        return true;
    }
    static const std::map<std::string, uint16_t> kButtons = {
        {"L", VK_LBUTTON}, {"M", VK_MBUTTON}, {"R", VK_RBUTTON}};
    const auto button = kButtons.find(words[2]);
    // The button must be known and the action one of three, which leaves exactly the nine pairs
    // listed in kHandlers, so the lookup by at() below finds its entry.
    if (words.size() < 5 || button == kButtons.end() || !Number(words[3], x) || !Number(words[4], y) ||
        !Modifiers(words, 5) || (words[1] != "down" && words[1] != "up" && words[1] != "dbl"))
        return false;
    const CPoint point(static_cast<int>(x), static_cast<int>(y));
    m.window.cursorPos = point;
    KeyStateTracker& keys = GetKeyStateTracker();
    const uint16_t key = button->second;
    // The key state changes before the flags are taken, as in Windows messages: a "down" includes
    // its own button and an "up" no longer does. Releasing L while R is held gives MK_RBUTTON
    // alone.
    if (words[1] == "up")
        keys.KeyUp(key);
    else
        keys.KeyDown(key);
    // "dbl" sends just the double-click event and leaves the button down. A script that wants the
    // full Windows sequence writes down, up, dbl, up.
    const unsigned flags = Flags();
    using Handler = void (CMapView::*)(unsigned, CPoint);
    // Down, up and double click of the left, middle and right button; the middle button
    // has no double click of its own.
    static const std::map<std::pair<std::string, uint16_t>, Handler> kHandlers = {
        {{"down", VK_LBUTTON}, &CMapView::OnLButtonDown},  {{"up", VK_LBUTTON}, &CMapView::OnLButtonUp},
        {{"dbl", VK_LBUTTON}, &CMapView::OnLButtonDblClk}, {{"down", VK_MBUTTON}, &CMapView::OnMButtonDown},
        {{"up", VK_MBUTTON}, &CMapView::OnMButtonUp},      {{"dbl", VK_MBUTTON}, &CMapView::OnMButtonDown},
        {{"down", VK_RBUTTON}, &CMapView::OnRButtonDown},  {{"up", VK_RBUTTON}, &CMapView::OnRButtonUp},
        {{"dbl", VK_RBUTTON}, &CMapView::OnRButtonDblClk},
    };
    (view.*kHandlers.at({words[1], key}))(flags, point);
    Report(m);
    return true;
}

bool Wheel(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long delta = 0, x = 0, y = 0;
    if (!NeedView(s, error) || words.size() < 4 || !Number(words[1], delta) || !Number(words[2], x) ||
        !Number(words[3], y) || !Modifiers(words, 4))
        return false;
    // The point is passed on in client pixels, which equal screen pixels in this window. A delta
    // of -240 means two notches towards the user.
    s.map->window.cursorPos = CPoint(static_cast<int>(x), static_cast<int>(y));
    s.map->view->OnMouseWheel(Flags(), static_cast<int>(delta), s.map->window.cursorPos);
    Report(*s.map);
    return true;
}

bool Key(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long code = 0;
    bool repeat = false;
    // Virtual key codes run from 1 to 255, and this verb alone lets Modifiers accept "repeat".
    if (!NeedView(s, error) || words.size() < 2 || !Number(words[1], code) || code <= 0 || code > 255 ||
        !Modifiers(words, 2, &repeat))
        return false;
    const auto key = static_cast<uint16_t>(code);
    CMapView& view = *s.map->view;
    KeyStateTracker& keys = GetKeyStateTracker();
    // Marked as down before the view is called, so a handler that asks the tracker sees the key
    // pressed.
    keys.KeyDown(key);
    // The view gets the key as a shortcut first; when it takes it, the ordinary key handler is
    // left out. The release below is sent either way.
    if (!view.PreTranslateKeyDown(key))
        view.OnKeyDown(key, repeat);
    // Reports after the press and again after the release, so a mode that lasts only while the key
    // is down shows up as two lines.
    Report(*s.map);
    // An auto-repeat leaves the key down in the tracker. The script lets it go with a later `key`
    // verb for the same key without "repeat".
    if (!repeat) {
        keys.KeyUp(key);
        view.OnKeyUp(key);
        Report(*s.map);
    }
    return true;
}

bool Timer(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long id = 0;
    if (!NeedView(s, error) || words.size() != 2 || !Number(words[1], id) || id < 0)
        return false;
    // Only a timer the view set expires.
    if (!s.map->window.timers.count(static_cast<unsigned>(id))) {
        DocSession::Print("timer\t" + words[1] + "\tidle");
        return true;
    }
    // The ID stays in the set after it expires, as Windows timers repeat until killed, so the verb
    // can be used again unless the view called KillTimer.
    s.map->view->OnTimer(static_cast<unsigned>(id));
    Report(*s.map);
    return true;
}

bool Cmd(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long id = 0;
    if (!NeedView(s, error) || words.size() != 2 || !Number(words[1], id) || id <= 0)
        return false;
    // Calls, pop-up entries and other output of the command are printed while it runs, so they
    // come before the "cmd" line; mode and clipboard changes follow it.
    const bool done = s.map->router.Execute(static_cast<unsigned>(id));
    DocSession::Print("cmd\t" + words[1] + "\t" + (done ? "done" : "disabled"));
    Report(*s.map);
    return true;
}

bool Ui(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long id = 0;
    if (!NeedView(s, error) || words.size() != 2 || !Number(words[1], id) || id <= 0)
        return false;
    // Starts with nothing set, so "-" in the output shows a property that no handler has touched,
    // as opposed to an explicit 0.
    CCmdUI ui(static_cast<unsigned>(id));
    s.map->router.Update(ui);
    // Works for the flag and the number fields alike: a true flag prints as 1.
    const auto mark = [](const auto& value) {
        return value ? std::to_string(static_cast<int>(*value)) : std::string("-");
    };
    DocSession::Print("ui\t" + words[1] + "\t" + mark(ui.GetEnabled()) + "\t" + mark(ui.GetCheck()) + "\t" +
                      mark(ui.GetRadio()) + "\t" + (ui.GetText() ? Escaped(*ui.GetText()) : "-"));
    return true;
}

bool MenuAnswer(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    long id = 0;
    if (!NeedView(s, error) || words.size() != 2 || !Number(words[1], id) || id < 0)
        return false;
    // Queued for a later menu, so it must come before the verb that opens it. Several answers can
    // wait, and a new `view` drops those not yet used.
    s.map->layer->answers.push_back(static_cast<unsigned>(id));
    return true;
}

bool Panes(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedView(s, error) || words.size() != 1)
        return false;
    // Relies on the pane IDs being consecutive, with the profile pane as the last one.
    for (unsigned id = kPaneMapName; id <= kPaneProfile; ++id) {
        CCmdUI ui(id);
        s.map->router.Update(ui);
        std::string text = ui.GetText() ? Escaped(*ui.GetText()) : "";
        // The profile pane shows an icon, so its icon index is printed in place of the text.
        if (id == kPaneProfile)
            text = std::to_string(s.map->view->GetProfileIconIndex());
        // A pane that no handler enabled or disabled counts as enabled, whereas `ui` would print
        // "-" for it.
        DocSession::Print("pane\t" + std::to_string(id) + "\t" +
                          (ui.GetEnabled().value_or(true) ? "1" : "0") + "\t" + text);
    }
    return true;
}

bool ViewState(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedView(s, error) || words.size() != 1)
        return false;
    CRouteMapView& view = *s.map->view;
    // Used without a null check, so the view must have a current server whenever this verb runs.
    IMapServer* server = view.GetServer();
    double lat = 0, lon = 0;
    view.GetCenterLatLon(&lat, &lon);
    // The temporary UTF-8 string behind %s lives until the whole statement ends, so its c_str()
    // stays valid during the formatting.
    DocSession::Print(StrFormatA("view\t%d\t%d\t%d\t%d\t%s\t%.6f\t%.6f\t%.6f\t%d", view.GetMouseMode(),
                                 view.GetPressMode(), view.IsTracking() ? 1 : 0, view.IsDrawing() ? 1 : 0,
                                 WideToUtf8(server->GetKind()).c_str(), lat, lon, server->GetZoom(),
                                 server->GetScale()));
    return true;
}

bool Grab(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedView(s, error) || words.size() != 2)
        return false;
    // The size is the one given to OnSize by the `view` verb, so the picture has exactly W x H
    // pixels.
    const CRect& client = s.map->view->GetClientRect();
    // Filled with white, which stays visible wherever the view draws nothing.
    CBitmapDC dc(client.Width(), client.Height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid()) {
        error = "no bitmap of the view's size";
        return false;
    }
    s.map->view->OnDraw(dc);
    if (!dc.GetImage()->save(QString::fromStdString(words[1]), "PNG")) {
        error = "cannot write " + words[1];
        return false;
    }
    // Printed only after the file was written, so the line also confirms the save.
    DocSession::Print("grab\t" + std::to_string(client.Width()) + "\t" + std::to_string(client.Height()));
    return true;
}

// The kind word and project index of a map item; false for an object the project lacks.
bool ItemName(CAppDoc& doc, CMapItem& item, std::string& kind, int& index)
{
    static const std::map<int, std::string> kKinds = {
        {MetaItem::kRoute, "route"}, {MetaItem::kTrack, "track"}, {MetaItem::kPoint, "waypoint"}};
    // The name comes from the project object behind the map item, not from the item's place among
    // the map items. The kinds not in the table have no name.
    const MetaItem& object = item.GetMetaItem();
    const auto found = kKinds.find(object.GetKind());
    MetaItem container;
    // GetContainer supplies the index within the object's project list. On false, kind is
    // unchanged and the caller must ignore index.
    if (found == kKinds.end() || !object.GetContainer(doc.GetProject(), container, index))
        return false;
    kind = found->second;
    return true;
}

bool Items(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedView(s, error) || words.size() != 1)
        return false;
    for (CMapItem* item : s.map->view->GetItems()) {
        std::string kind;
        int index = -1;
        // Map items without a project name are passed over silently, so the output can have fewer
        // rows than the view has items.
        if (!ItemName(*s.doc, *item, kind, index))
            continue;
        std::wstring label;
        const std::string text = item->GetLabel(label) ? Escaped(label) : "-";
        // The edit state exists in MapItemBase alone; an item of another class prints 0, the same
        // as an idle one.
        const auto* base = dynamic_cast<MapItemBase*>(item);
        DocSession::Print("item\t" + kind + "\t" + std::to_string(index) + "\t" +
                          (item->IsSelected() ? "1" : "0") + "\t" +
                          std::to_string(base ? base->GetEditState() : 0) + "\t" + text);
    }
    return true;
}

bool Select(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedView(s, error))
        return false;
    // All words are resolved before the selection changes, so one unknown name leaves the old
    // selection whole. Without any words the list stays empty and the verb just clears the
    // selection.
    std::list<CMapItem*> chosen;
    for (size_t i = 1; i < words.size(); ++i) {
        CMapItem* match = nullptr;
        for (CMapItem* item : s.map->view->GetItems()) {
            std::string kind;
            int index = -1;
            // Names are compared as text, so "route:0" matches the first route and "route:00"
            // matches nothing.
            if (ItemName(*s.doc, *item, kind, index) && kind + ":" + std::to_string(index) == words[i])
                match = item;
        }
        if (!match) {
            error = "no map item " + words[i];
            return false;
        }
        chosen.push_back(match);
    }
    // SelectItems is given only the new items, so the old selection is cleared first to make this
    // a replacement.
    s.map->view->ClearSelection();
    s.map->view->SelectItems(chosen);
    Report(*s.map);
    return true;
}

} // namespace
} // namespace lvtool

// The handlers sit in an unnamed namespace inside lvtool; the qualified names reach them because
// the registration is in the same source file.
LV_DOC_VERB("items", "items", lvtool::Items);
LV_DOC_VERB("select", "select KIND:INDEX...", lvtool::Select);
LV_DOC_VERB("view", "view W H", lvtool::View);
LV_DOC_VERB("mouse", "mouse down|up|dbl L|M|R X Y [ctrl] [shift] [alt] | mouse move X Y [ctrl] [shift] [alt]",
            lvtool::Mouse);
LV_DOC_VERB("wheel", "wheel DELTA X Y [ctrl] [shift] [alt]", lvtool::Wheel);
LV_DOC_VERB("key", "key VK [ctrl] [shift] [alt] [repeat]", lvtool::Key);
LV_DOC_VERB("timer", "timer ID", lvtool::Timer);
LV_DOC_VERB("cmd", "cmd ID", lvtool::Cmd);
LV_DOC_VERB("ui", "ui ID", lvtool::Ui);
LV_DOC_VERB("menu-answer", "menu-answer ID", lvtool::MenuAnswer);
LV_DOC_VERB("panes", "panes", lvtool::Panes);
LV_DOC_VERB("view-state", "view-state", lvtool::ViewState);
LV_DOC_VERB("grab", "grab OUT.png", lvtool::Grab);
