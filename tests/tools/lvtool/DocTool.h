// `lvtool doc`: a document with fake services runs a script, one verb a line. Each file of
// verbs registers them with LV_DOC_VERB; the core verbs are in Doc.cpp.
//
// A verb gets the session and its words (the verb itself first) and the rest of the line
// after the verb, and prints tab-separated lines through Print. It returns false on bad
// input, with a message or, with none, for its usage line; that stops the script with
// exit status 1.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DocItems.h"
#include "Lvtool.h"
#include "core/CAppDoc.h"
#include "platform/gui/CommandRouter.h"
#include "support/DocFakes.h"

class CRouteMapView;

namespace lvtool {

struct MapSession;

struct DocSession {
    lvtest::DocFakes fakes;
    std::unique_ptr<CAppDoc> doc; // null after "close"
    // Views a verb attached ("view tree"); they leave the document before it goes.
    std::vector<std::shared_ptr<void>> views;
    // The attached view's commands: "command" and "state" ask it before the document, as
    // the main frame routes them.
    CommandTarget* viewTarget = nullptr;
    // The map view over the document ("view W H"); it goes before the document does.
    std::shared_ptr<MapSession> map;

    // Detaches the views, then destroys the document.
    void CloseDocument()
    {
        viewTarget = nullptr;
        views.clear();
        map.reset();
        doc.reset();
    }

    // Standard output, in the order things happen.
    static void Print(const std::string& line);
};

using DocVerbFn = bool (*)(DocSession& session, const Words& words, const std::string& rest,
                           std::string& error);

struct DocVerbRegistrar {
    DocVerbRegistrar(const char* name, const char* usage, DocVerbFn fn);
};

// The map view of "view W H"; null before it.
CRouteMapView* SessionMapView(DocSession& session);

// Fails unless the session still has its document.
bool NeedDocument(const DocSession& session, std::string& error);

// Attaches a new view of type V over the document (a V has a CommandTarget `target`) as
// the session's only view, with its commands as the session's target; `current` points to
// it until the session lets it go, so that no verb reaches a view that is gone.
template <class V> void AttachView(DocSession& session, V*& current)
{
    session.viewTarget = nullptr;
    session.views.clear();
    auto view = std::make_shared<V>(*session.doc);
    current = view.get();
    session.viewTarget = &view->target;
    session.views.push_back(std::shared_ptr<void>(nullptr, [&current](void*) { current = nullptr; }));
    session.views.push_back(view);
}

// NeedDocument, then the view `current` that "view WHAT" attached.
bool NeedView(const DocSession& session, const void* current, const char* what, std::string& error);

// NeedDocument, then the item at words[1…]; `pos` is left after it.
bool DocumentItem(DocSession& session, const Words& words, size_t& pos, MetaItem& item, std::string& error);

} // namespace lvtool

#define LV_DOC_VERB(name, usage, fn)                                                                         \
    static ::lvtool::DocVerbRegistrar LV_TOOL_CONCAT(lvtoolDocVerb_, __LINE__)(name, usage, fn)
