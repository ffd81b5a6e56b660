// `lvtool doc` verbs of the clipboard and the device transfers. The clipboard is one in
// memory; the device is scripted and holds the items of a file.
//   copy ITEM INDICES                 copy-multi ITEM:INDICES;ITEM:INDICES…
//   clipboard NAME                    the bytes under a registered name ("text": CF_TEXT)
//   clipboard-qt                      from here on Qt's clipboard (QT_QPA_PLATFORM, default
//                                     offscreen); "clipboard" then prints the bytes of the
//                                     format's MIME type as Qt holds them
//   clipboard-set NAME FILE           the file's bytes alone on the clipboard under NAME
//   paste ITEM POS
//   device FILE [fail=K code=C | stall]
//   send LIST INDICES [convert]       receive LIST [convert]
// The transfer verbs print "device CALL" for what the device was asked and "sent KIND
// NAME" for each item it received; a stalling device is cancelled 200 ms into the dialog.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "DocTool.h"
#include "GuiApp.h"
#include "ItemFile.h"
#include "core/ItemSelectionList.h"
#include "core/ui/ProjectClipboard.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "platform/qt/QtClipboard.h"
#include "support/DeviceFakes.h"

namespace lvtool {

// device real …: the program's devices behind send and receive (GarminTransfer.cpp).
bool DeviceReal(DocSession& s, const Words& words, std::string& error);

namespace {

// The layer behind the verbs, installed on first use for the rest of the run.
lvtest::ScriptedWindowLayer& Layer()
{
    static std::shared_ptr<lvtest::ScriptedWindowLayer> layer = [] {
        auto made = std::make_shared<lvtest::ScriptedWindowLayer>();
        SetWindowLayer(made);
        return made;
    }();
    return *layer;
}

void PrintResult(const std::string& verb, bool ok)
{
    DocSession::Print(verb + "\t" + (ok ? "true" : "false"));
}

bool ParseInt(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// ITEM INDICES from the words at pos, which must end there.
bool ParseSelection(DocSession& s, const Words& words, size_t pos, ItemSelection& selection,
                    std::string& error)
{
    if (!ParseItem(s.doc->GetProject(), words, pos, selection.m_container, error))
        return false;
    if (pos + 1 != words.size()) {
        error = "expected one INDICES after the item";
        return false;
    }
    return ParseIndices(words[pos], selection.m_container, selection.m_indexes, error);
}

// The words after the verb joined by blanks: a format's name.
unsigned FormatOf(const Words& words, size_t first, size_t end)
{
    std::string name;
    for (size_t i = first; i < end; ++i)
        name += (i > first ? " " : "") + words[i];
    return name == "text" ? CF_TEXT : RegisterClipboardFormat(Utf8ToWide(name));
}

bool Copy(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 3)
        return false;
    ItemSelection selection;
    if (!ParseSelection(s, words, 1, selection, error))
        return false;
    Layer();
    PrintResult("copy", ProjectClipboard().Copy(selection));
    return true;
}

bool CopyMulti(DocSession& s, const Words& words, const std::string& rest, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    ItemSelectionList list;
    for (const std::string& part : Split(rest.substr(rest.find(words[0]) + words[0].size()), ';')) {
        const size_t colon = part.rfind(':');
        if (colon == std::string::npos) {
            error = "expected ITEM:INDICES in '" + part + "'";
            return false;
        }
        Words itemWords{"-"};
        std::istringstream split(part.substr(0, colon));
        for (std::string word; split >> word;)
            itemWords.push_back(word);
        std::istringstream indexWord(part.substr(colon + 1));
        std::string indices;
        indexWord >> indices;
        itemWords.push_back(indices);
        ItemSelection selection;
        if (!ParseSelection(s, itemWords, 1, selection, error))
            return false;
        IndexSet& set = GetItemSelection(list, selection.m_container);
        for (int32_t i : selection.m_indexes)
            set.Insert(i);
    }
    Layer();
    PrintResult("copy-multi", ProjectClipboard().CopySelections(list));
    return true;
}

// Qt's clipboard once "clipboard-qt" ran, with the application it needs. Made on first
// use, so that it goes at exit before the statics Qt made while it was built.
struct QtSide {
    GuiApp app;
    QtClipboard clipboard;
};
bool g_qtStarted = false;

QtSide& Qt()
{
    static QtSide side;
    g_qtStarted = true;
    return side;
}

bool ClipboardQt(DocSession&, const Words& words, const std::string&, std::string&)
{
    if (words.size() != 1)
        return false;
    Layer().clipboardInUse = &Qt().clipboard;
    return true;
}

// The bytes under the format's MIME type, read from Qt itself.
bool QtBytes(unsigned format, std::string& bytes)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString mime = QString::fromStdString(ClipboardMimeType(format));
    if (!data || !data->hasFormat(mime))
        return false;
    const QByteArray held = data->data(mime);
    bytes.assign(held.constData(), static_cast<size_t>(held.size()));
    return true;
}

bool Clipboard(DocSession&, const Words& words, const std::string&, std::string&)
{
    if (words.size() < 2)
        return false;
    const unsigned format = FormatOf(words, 1, words.size());
    std::string bytes;
    if (!(g_qtStarted ? QtBytes(format, bytes) : Layer().clipboard.GetData(format, bytes))) {
        DocSession::Print("clipboard\tnone");
        return true;
    }
    DocSession::Print(bytes);
    return true;
}

bool ClipboardSet(DocSession&, const Words& words, const std::string&, std::string& error)
{
    if (words.size() < 3)
        return false;
    std::ifstream file(words.back(), std::ios::binary);
    if (!file) {
        error = "cannot read " + words.back();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    IClipboard& clipboard = *Layer().GetClipboard();
    const unsigned format = FormatOf(words, 1, words.size() - 1);
    if (!clipboard.Open(nullptr))
        return false;
    const bool ok = clipboard.Empty() && clipboard.SetData(format, bytes);
    clipboard.Close();
    PrintResult("clipboard-set", ok);
    return true;
}

bool Paste(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 3)
        return false;
    size_t pos = 1;
    MetaItem target;
    long position = 0;
    if (!ParseItem(s.doc->GetProject(), words, pos, target, error))
        return false;
    if (pos + 1 != words.size() || !ParseInt(words[pos], position)) {
        error = "expected POS after the item";
        return false;
    }
    Layer();
    PrintResult("paste", ProjectClipboard().Paste(*s.doc, target, static_cast<int>(position)));
    return true;
}

bool Device(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (words.size() >= 2 && words[1] == "real") {
        Layer().cancelAfterMs = -1;
        return DeviceReal(s, words, error);
    }
    if (words.size() < 2 || words.size() > 4)
        return false;
    auto script = std::make_shared<lvtest::GarminDeviceScript>();
    if (!ReadItemFile(words[1], script->holds, error))
        return false;
    for (size_t i = 2; i < words.size(); ++i) {
        long value = 0;
        if (words[i] == "stall") {
            script->stallMs = 1500;
        } else if (words[i].rfind("fail=", 0) == 0 && ParseInt(words[i].substr(5), value) && value > 0) {
            script->failAt = static_cast<unsigned>(value);
        } else if (words[i].rfind("code=", 0) == 0 && ParseInt(words[i].substr(5), value)) {
            script->failCode = static_cast<int>(value);
        } else {
            error = "unknown option '" + words[i] + "'";
            return false;
        }
    }
    s.fakes.devices.script = script;
    Layer().cancelAfterMs = script->stallMs > 0 ? 200 : -1;
    return true;
}

void PrintDevice(DocSession& s, size_t firstCall)
{
    lvtest::GarminDeviceScript& script = *s.fakes.devices.script;
    std::lock_guard lock(script.mutex);
    for (size_t i = firstCall; i < script.calls.size(); ++i)
        DocSession::Print("device\t" + script.calls[i]);
}

size_t CallCount(DocSession& s)
{
    std::lock_guard lock(s.fakes.devices.script->mutex);
    return s.fakes.devices.script->calls.size();
}

// send LIST INDICES [convert] | receive LIST [convert]
bool Transfer(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const bool send = words[0] == "send";
    size_t pos = 1;
    MetaItem list;
    IndexSet indices;
    if (!DocumentItem(s, words, pos, list, error))
        return false;
    if (send && (pos >= words.size() || !ParseIndices(words[pos++], list, indices, error)))
        return false;
    const bool convert = pos < words.size() && words[pos] == "convert";
    if (pos + (convert ? 1 : 0) != words.size())
        return false;
    Layer();
    const std::shared_ptr<lvtest::GarminDeviceScript> held = s.fakes.devices.script;
    lvtest::GarminDeviceScript& script = *held;
    const size_t calls = CallCount(s);
    const ProjectData before = [&] {
        std::lock_guard lock(script.mutex);
        return script.sent;
    }();
    PrintResult(words[0],
                send ? s.doc->SendToDevice(list, indices, convert) : s.doc->ReceiveFromDevice(list, convert));
    // A cancelled worker runs on; what it asks of the device is printed once it ended.
    Layer().WaitForWorkers();
    PrintDevice(s, calls);
    std::lock_guard lock(script.mutex);
    for (unsigned i = before.m_waypoints.m_points.GetCount(); i < script.sent.m_waypoints.m_points.GetCount();
         ++i)
        DocSession::Print("sent\twaypoint\t" + WideToUtf8(script.sent.m_waypoints.m_points.GetAt(i)->Name()));
    for (unsigned i = before.m_routes.GetCount(); i < script.sent.m_routes.GetCount(); ++i)
        DocSession::Print("sent\troute\t" + WideToUtf8(script.sent.m_routes.GetAt(i)->m_name));
    for (unsigned i = before.m_tracks.GetCount(); i < script.sent.m_tracks.GetCount(); ++i) {
        const Track& track = *script.sent.m_tracks.GetAt(i);
        char colour[16];
        std::snprintf(colour, sizeof colour, "%08X", track.m_color);
        DocSession::Print("sent\ttrack\t" + WideToUtf8(track.m_name) +
                          "\tvisible=" + (track.m_visible ? "1" : "0") + "\tcolour=" + colour);
    }
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("copy", "copy ITEM INDICES", lvtool::Copy);
LV_DOC_VERB("copy-multi", "copy-multi ITEM:INDICES;ITEM:INDICES...", lvtool::CopyMulti);
LV_DOC_VERB("clipboard", "clipboard NAME   (a registered format, or \"text\")", lvtool::Clipboard);
LV_DOC_VERB("clipboard-qt", "clipboard-qt", lvtool::ClipboardQt);
LV_DOC_VERB("clipboard-set", "clipboard-set NAME FILE", lvtool::ClipboardSet);
LV_DOC_VERB("paste", "paste ITEM POS", lvtool::Paste);
LV_DOC_VERB("device", "device FILE [fail=K code=C | stall] | device real --tty PATH|--usb-fake SCRIPT",
            lvtool::Device);
LV_DOC_VERB("send", "send LIST INDICES [convert]", lvtool::Transfer);
LV_DOC_VERB("receive", "receive LIST [convert]", lvtool::Transfer);
