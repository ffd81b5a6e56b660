// `lvtool doc rename-dialog TARGET FIELD=TEXT…`: the point renaming dialog itself, on the
// offscreen platform, with its fields as typed (keys of "Appearance\DlgPointRenaming": Name
// Comment Symbol Offset PrefixWpt PrefixRpt PrefixTpt ChangeName ChangeCmnt ChangeSymbol) and
// its "Preview" pressed. TARGET is one item, or ITEM:INDICES;… for a selection. Prints the
// preview's points as `dump` prints a waypoint list, or "box CAPTION TEXT" for a message, so
// that it compares with `rename-preview` line by line.
#include <cstdlib>
#include <map>
#include <memory>

#include <QApplication>
#include <QPushButton>

#include "DocItems.h"
#include "DocTool.h"
#include "ItemFile.h"
#include "ProjectDump.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"
#include "views/dialogs/CDlgPointRenaming.h"

namespace lvtool {
namespace {

bool SetField(PointRenamingForm::Values& v, const std::string& key, const std::wstring& text)
{
    const std::map<std::string, std::wstring*> texts = {{"Name", &v.name},
                                                        {"Comment", &v.comment},
                                                        {"Offset", &v.startIndex},
                                                        {"PrefixWpt", &v.waypointPrefix},
                                                        {"PrefixRpt", &v.routePointPrefix},
                                                        {"PrefixTpt", &v.trackPointPrefix}};
    const std::map<std::string, bool*> flags = {
        {"ChangeName", &v.changeName}, {"ChangeCmnt", &v.changeComment}, {"ChangeSymbol", &v.changeSymbol}};
    if (auto t = texts.find(key); t != texts.end()) {
        *t->second = text;
        return true;
    }
    if (auto f = flags.find(key); f != flags.end() && (text == L"0" || text == L"1")) {
        *f->second = text == L"1";
        return true;
    }
    if (key == "Symbol") {
        double value = 0;
        if (!ParseNumber(WideToUtf8(text), value) || value != static_cast<int>(value))
            return false;
        v.symbol = static_cast<int>(value);
        return true;
    }
    return false;
}

bool RenameDialog(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    bool isSelection = false;
    MetaItem item;
    ItemSelectionList selection;
    size_t first = 1;
    std::string target;
    for (; first < words.size() && words[first].find('=') == std::string::npos; ++first)
        target += (target.empty() ? "" : " ") + words[first];
    if (!ParseTarget(s.doc->GetProject(), target, isSelection, item, selection, error))
        return false;
    PointRenamingForm typed;
    for (size_t i = first; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos ||
            !SetField(typed.values, words[i].substr(0, eq), Utf8ToWide(words[i].substr(eq + 1)))) {
            error = "bad field '" + words[i] + "'";
            return false;
        }
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "lvtool";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    // The dialog starts from what is stored, as it would after the user's last OK.
    typed.Store();
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CDlgPointRenaming> dialog = isSelection
                                                    ? std::make_unique<CDlgPointRenaming>(nullptr, selection)
                                                    : std::make_unique<CDlgPointRenaming>(nullptr, item);
    ProjectData shown;
    bool previewed = false;
    dialog->showPreview = [&shown, &previewed](const Wpts& points) {
        shown.m_waypoints = points;
        previewed = true;
    };
    dialog->PreviewButton()->click();
    for (const auto& box : boxes.Boxes())
        DocSession::Print("box\t" + WideToUtf8(box.caption) + "\t" + WideToUtf8(box.text));
    if (previewed) {
        std::string out = DumpProject(shown);
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        DocSession::Print(out);
    }
    dialog.reset();
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("rename-dialog", "rename-dialog TARGET FIELD=TEXT...   (Preview of the point renaming dialog)",
            lvtool::RenameDialog);
