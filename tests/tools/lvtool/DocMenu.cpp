// `lvtool doc` verbs of the document's menu commands:
//   command ID        runs the command; prints "command ID done", "disabled" or "unknown"
//   state ID          prints "state ID ENABLED CHECK RADIO" (0 or 1, "-" when not shown)
// An attached view ("view tree") is asked first, as the main frame routes commands.
//   menu-page         prints the Markdown of the menu functions help page
//   open-link POINT   prints what the point's link would open: "open-link KIND TARGET",
//                     KIND one of none, web, image, refused; nothing is opened
#include <charconv>
#include <string>

#include "DocTool.h"
#include "core/DocMenuHelpers.h"
#include "core/ui/MenuFunctionsPage.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

bool ParseId(const Words& words, const char* usage, unsigned& id, std::string& error)
{
    if (words.size() != 2) {
        error = std::string("usage: ") + usage;
        return false;
    }
    const std::string& text = words[1];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        error = "bad command id " + text;
        return false;
    }
    return true;
}

bool Command(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    unsigned id = 0;
    if (!NeedDocument(s, error) || !ParseId(words, "command ID", id, error))
        return false;
    if (s.viewTarget && s.viewTarget->FindCommand(id)) {
        CommandRouter router;
        router.SetTarget(CommandRouter::Slot::View, s.viewTarget);
        DocSession::Print("command\t" + words[1] + "\t" + (router.Execute(id) ? "done" : "disabled"));
        return true;
    }
    const bool known = s.doc->OnMenuCommand(id);
    DocSession::Print("command\t" + words[1] + "\t" + (known ? "done" : "unknown"));
    return true;
}

std::string Mark(int value)
{
    return value < 0 ? "-" : std::to_string(value);
}

bool State(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    unsigned id = 0;
    if (!NeedDocument(s, error) || !ParseId(words, "state ID", id, error))
        return false;
    if (const auto* update = s.viewTarget ? s.viewTarget->FindUpdate(id) : nullptr) {
        CCmdUI ui(id);
        (*update)(ui);
        DocSession::Print("state\t" + words[1] + "\t" + (ui.GetEnabled().value_or(true) ? "1" : "0") + "\t" +
                          Mark(ui.GetCheck().value_or(-1)) + "\t" +
                          Mark(ui.GetRadio() ? *ui.GetRadio() : -1));
        return true;
    }
    MenuCommandState state;
    if (!s.doc->GetMenuCommandState(id, state)) {
        DocSession::Print("state\t" + words[1] + "\tunknown");
        return true;
    }
    DocSession::Print("state\t" + words[1] + "\t" + (state.enabled ? "1" : "0") + "\t" + Mark(state.check) +
                      "\t" + Mark(state.radio));
    return true;
}

bool MenuPage(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    if (words.size() != 1) {
        error = "usage: menu-page";
        return false;
    }
    std::string page = WideToUtf8(BuildMenuFunctionsPage(s.doc->GetShortcuts(), nullptr));
    if (!page.empty() && page.back() == '\n')
        page.pop_back();
    DocSession::Print(page);
    return true;
}

bool OpenLink(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem point;
    if (!DocumentItem(s, words, pos, point, error))
        return false;
    if (pos != words.size() || point.GetKind() != MetaItem::kPoint) {
        error = "usage: open-link POINT";
        return false;
    }
    std::wstring target;
    static constexpr const char* kKinds[] = {"none", "web", "image", "refused"};
    const LinkKind kind = ResolvePointLink(point, s.doc->GetPathName(), target);
    std::string line = std::string("open-link\t") + kKinds[static_cast<int>(kind)] + "\t";
    AppendEscaped(line, WideToUtf8(target));
    DocSession::Print(line);
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("command", "command ID", lvtool::Command);
LV_DOC_VERB("state", "state ID", lvtool::State);
LV_DOC_VERB("menu-page", "menu-page", lvtool::MenuPage);
LV_DOC_VERB("open-link", "open-link POINT", lvtool::OpenLink);
