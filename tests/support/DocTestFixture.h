// A document made with the fakes of its services, over a settings store in memory and a
// configuration folder of its own, for the tests of the document's handlers.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "model/settings/ProfileStore.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace lvtest {

// The names of the undo list, as GetUndoList lists them.
inline std::vector<std::wstring> UndoNames(CAppDoc& doc)
{
    std::list<Cmd*> commands;
    doc.GetCmdProcessor().GetUndoList(commands);
    std::vector<std::wstring> names;
    for (const Cmd* cmd : commands)
        names.push_back(cmd->GetName());
    return names;
}

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetActiveProfileStore(store);
        doc = std::make_unique<CAppDoc>(fakes.Services());
    }
    void TearDown() override
    {
        doc.reset();
        SetActiveProfileStore(m_previous);
    }

    TempDir dir;
    ScopedEnv configHome{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<TextProfileStore> store = std::make_shared<TextProfileStore>();
    DocFakes fakes;
    std::unique_ptr<CAppDoc> doc;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

} // namespace lvtest
