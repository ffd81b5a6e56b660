// The document's clipboard slots and its undo and redo list, over the scripted services:
// each slot uses a clipboard made for the call, under the wait cursor; the list opens one at
// a time through its maker, and its hooks repaint, report and close.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/commands/ItemsTestUtil.h"
#include "support/DocTestFixture.h"

namespace {

constexpr int kUndo = 57643;
constexpr int kRedo = 57644;

class DocClipboardTest : public lvtest::DocFixture {
protected:
    MetaItem Routes() const
    {
        MetaItem item;
        item.SetRouteList(&doc->GetProject().m_routes);
        return item;
    }
    lvtest::DialogScript& Lists() { return fakes.dialogs; }
};

TEST_F(DocClipboardTest, EachSlotUsesAClipboardOfItsOwnUnderTheWaitCursor)
{
    itemtest::AddRoute(doc->GetProject(), L"r", 2);
    std::vector<int> cursors;
    fakes.clipboard.onCall = [&] { cursors.push_back(fakes.frame.waitCursors); };
    const MetaItem routes = Routes();
    EXPECT_TRUE(doc->CopyItems(routes, IndexSet(0)));
    EXPECT_TRUE(doc->CopySelections({ItemSelection{routes, IndexSet(0)}, ItemSelection{routes, IndexSet()}}));
    fakes.clipboard.answer = false;
    EXPECT_FALSE(doc->Paste(routes, 1));
    EXPECT_EQ(
        fakes.clipboard.calls,
        (std::vector<std::string>{"copy " + std::to_string(MetaItem::kRouteList) + " {0}", "copy-multi 2",
                                  "paste " + std::to_string(MetaItem::kRouteList) + " 1"}));
    EXPECT_EQ(fakes.clipboard.made, 3);
    EXPECT_EQ(cursors, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(fakes.frame.waitCursors, 0);

    DocumentServices services = fakes.Services();
    services.createClipboard = nullptr;
    CAppDoc bare(std::move(services));
    EXPECT_FALSE(bare.CopyItems(routes, IndexSet(0)));
    EXPECT_FALSE(bare.CopySelections({}));
    EXPECT_FALSE(bare.Paste(routes, -1));
    EXPECT_EQ(fakes.clipboard.made, 3);
}

TEST_F(DocClipboardTest, OneListAtATimeUntilItSaysItClosed)
{
    doc->ShowCmdListDropDown(kUndo, 100, 80);
    ASSERT_EQ(Lists().cmdLists.size(), 1u);
    EXPECT_EQ(Lists().cmdLists[0].processor, &doc->GetCmdProcessor());
    EXPECT_EQ(Lists().cmdLists[0].commandId, kUndo);
    EXPECT_EQ(Lists().cmdLists[0].x, 100);
    EXPECT_EQ(Lists().cmdLists[0].y, 80);
    IDlgCmdList* open = doc->GetCmdListDropDown();
    ASSERT_NE(open, nullptr);
    doc->ShowCmdListDropDown(kRedo, 0, 0);
    EXPECT_EQ(Lists().cmdLists.size(), 1u);
    EXPECT_EQ(doc->GetCmdListDropDown(), open);

    // Running: the main window repaints first; a failure shows its text.
    Lists().cmdListHooks.onBeforeRun();
    EXPECT_NE(std::find(fakes.log.begin(), fakes.log.end(), "redraw"), fakes.log.end());
    Lists().cmdListHooks.onError(L"Error in command 'Insert Route'.");
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text, L"Error in command 'Insert Route'.");
    EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Warning);

    // Closed, it is no longer the open list but lives until the next one opens.
    Lists().cmdListHooks.onClose();
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    EXPECT_EQ(Lists().cmdListsAlive, 1);
    doc->ShowCmdListDropDown(kRedo, 5, 6);
    ASSERT_EQ(Lists().cmdLists.size(), 2u);
    EXPECT_EQ(Lists().cmdLists[1].commandId, kRedo);
    EXPECT_EQ(Lists().cmdListsAlive, 1);
    EXPECT_NE(doc->GetCmdListDropDown(), nullptr);

    // The document closes the open list as it goes.
    doc.reset();
    EXPECT_EQ(Lists().cmdListsAlive, 0);
}

TEST_F(DocClipboardTest, AListThatCannotShowIsDroppedAndNoMakerOpensNothing)
{
    Lists().cmdListShows = false;
    doc->ShowCmdListDropDown(kUndo, 1, 2);
    EXPECT_EQ(Lists().cmdLists.size(), 1u);
    EXPECT_EQ(doc->GetCmdListDropDown(), nullptr);
    EXPECT_EQ(Lists().cmdListsAlive, 0);
    Lists().cmdListShows = true;
    doc->ShowCmdListDropDown(kUndo, 1, 2);
    EXPECT_NE(doc->GetCmdListDropDown(), nullptr);

    DocumentServices services = fakes.Services();
    services.dialogs.cmdList = nullptr;
    CAppDoc bare(std::move(services));
    bare.ShowCmdListDropDown(kUndo, 1, 2);
    EXPECT_EQ(bare.GetCmdListDropDown(), nullptr);
    EXPECT_EQ(Lists().cmdLists.size(), 2u);
}

} // namespace
