// The document with fake services over a scripted window layer (a clipboard in memory,
// the threaded progress dialog), and item paths written as words.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace doclayer {

// "project", "wpts", "rtes", "trks", "rte N", "trk N", "trk N seg M", or "wpt N" for a
// point of the waypoint list. The indices must exist.
MetaItem At(ProjectData& project, const std::string& path);

class DocLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds to the fakes' services before the document is made (the window tests add the
    // program's own).
    virtual void AddServices(DocumentServices&) {}

    // The names of the undo list, newest first.
    std::vector<std::wstring> UndoNames();

    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    std::shared_ptr<lvtest::ScriptedWindowLayer> layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    lvtest::DocFakes fakes;
    std::unique_ptr<CAppDoc> doc;

private:
    std::shared_ptr<ProfileStore> m_previousStore;
    std::shared_ptr<IWindowLayer> m_previousLayer;
};

} // namespace doclayer
