// The Mouse Gestures page and its dialogs on the offscreen platform; the dialogs the page
// opens are scripted through its hooks. LV_SHOTS=<folder> grabs each window to a PNG.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "model/FakeWindowLayer.h"
#include "model/settings/Settings.h"
#include "model/ui/GestureTables.h"
#include "model/ui/GestureText.h"
#include "platform/qt/ControlId.h"
#include "shell/gestures/CDlgGesturesAdd.h"
#include "shell/gestures/CDlgGesturesTest.h"
#include "shell/gestures/CDlgMenuCmdSelect.h"
#include "shell/gestures/CMouseGestureCtrl.h"
#include "shell/prefs/CPrefGestures.h"
#include "support/TestSupport.h"

namespace {

// Does nothing unless LV_SHOTS is set. With it set, a picture that cannot be written, as with a
// missing folder, fails the test.
void Grab(QWidget& widget, const char* name)
{
    if (const char* shots = std::getenv("LV_SHOTS")) {
        EXPECT_TRUE(widget.grab().save(QString::fromUtf8(shots) + "/" + name));
    }
}

// Records the boxes' texts and answers them as scripted (the safe answer without one).
class BoxLayer : public lvtest::FakeWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view text, std::wstring_view, unsigned type) override
    {
        // Copies the text, since a view need not stay valid after the call.
        boxes.emplace_back(text);
        if (boxAnswers.empty())
            return SafeMessageBoxAnswer(type);
        // Answers are used up from the front, one per box; once they run out the safe answer for
        // the box type takes over.
        const int answer = boxAnswers.front();
        boxAnswers.erase(boxAnswers.begin());
        return answer;
    }
    std::vector<std::wstring> boxes;
    std::vector<int> boxAnswers;
};

// Matches the name exactly. An unknown name gives an empty text, which is also what the scripted
// Add dialog returns when it has no answer left.
std::wstring Predefined(const wchar_t* name)
{
    for (const PredefinedGesture& g : PredefinedGestures())
        if (std::wstring(g.name) == name)
            return g.text;
    return {};
}

// The order of the members matters: the layer is in place before the page is built and goes after
// the page is destroyed, and `copy` outlives the page that refers to it.
struct PageFixture : ::testing::Test {
    std::shared_ptr<BoxLayer> layer = std::make_shared<BoxLayer>();
    lvtest::WindowLayerScope scope{layer};
    Settings copy = DefaultSettings();
    CPrefGestures page{copy};
    std::vector<std::wstring> adds; // what the Add dialog answers, in turn
    int tests = 0;

    void SetUp() override
    {
        // Hands out the next scripted text and removes it, so two OnAdd calls do not get the same
        // answer.
        page.runAdd = [this](QWidget*) {
            std::wstring text = adds.empty() ? std::wstring() : adds.front();
            if (!adds.empty())
                adds.erase(adds.begin());
            return text;
        };
        // Counts the calls and leaves the set alone, so any training seen after OnTest was done by
        // the page itself.
        page.runTest = [this](QWidget*, GestureSet&, const MenuCommandNames&) { ++tests; };
        page.resize(520, 560);
        page.EnsureInitialised();
        page.show();
    }
    QListWidget* List(int id) { return qobject_cast<QListWidget*>(FindControl(&page, id)); }
};

TEST_F(PageFixture, ShowsTheDefaultSetAndAddsGestures)
{
    // This list grows by one with each gesture added below, 16 to 18, while 1054 holds the
    // gestures of the selected command.
    EXPECT_EQ(List(1015)->count(), 16);
    EXPECT_FALSE(page.IsDirty());
    Grab(page, "gestures-page.png");

    // "Graffiti O" and "Graffiti 0" on two commands: two equal samples.
    page.SelectCommand(57634); // Copy
    adds = {Predefined(L"Graffiti O")};
    page.OnAdd();
    page.SelectCommand(57637); // Paste
    adds = {Predefined(L"Graffiti 0")};
    page.OnAdd();
    EXPECT_TRUE(page.IsDirty());
    // Both pointers are checked before the samples behind them are compared.
    ASSERT_NE(page.GetGestureSet().GetSample(57634, 0), nullptr);
    ASSERT_NE(page.GetGestureSet().GetSample(57637, 0), nullptr);
    EXPECT_EQ(*page.GetGestureSet().GetSample(57634, 0), *page.GetGestureSet().GetSample(57637, 0));
    EXPECT_EQ(List(1054)->count(), 1);
    EXPECT_EQ(List(1015)->count(), 18);

    // Re-assigning to the same command does nothing.
    List(1054)->item(0)->setSelected(true);
    // Returns true with `cmd` unchanged, as if the user had confirmed the command already set.
    // Paste is still selected, so source and target are the same.
    page.selectCommand = [](QWidget*, const std::wstring& caption, unsigned& cmd) {
        EXPECT_EQ(caption, L"Re-assign Gestures");
        return cmd == 57637;
    };
    page.OnReassign();
    EXPECT_EQ(List(1054)->count(), 1);
    ASSERT_NE(page.GetGestureSet().Find(57637), nullptr);

    // Delete without a selection warns; on an empty list it says nothing.
    List(1054)->clearSelection();
    page.OnDelete();
    ASSERT_EQ(layer->boxes.size(), 1u);
    EXPECT_EQ(layer->boxes[0], L"Please select at least one gesture.");
    page.SelectCommand(57607); // Print: no gestures
    page.OnDelete();
    EXPECT_EQ(layer->boxes.size(), 1u);

    // Test trains the changed set first.
    page.OnTest();
    EXPECT_EQ(tests, 1);
    EXPECT_FALSE(page.IsDirty());
    // Sixteen directions of 270, a stroke to the left, still give Undo although two commands now
    // share one sample.
    EXPECT_EQ(page.GetGestureSet().Recognize(std::vector<double>(16, 270)), 57643);
}

TEST_F(PageFixture, LoadThenTestTrainsNothingAndAFailedLoadKeepsTheSet)
{
    const lvtest::TempDir dir;
    const std::string path = (dir / "mine.lvg").string();
    // Saving and loading get the same path, so OnLoad reads back what OnSave wrote.
    page.promptFile = [&](bool) { return std::wstring(path.begin(), path.end()); };
    page.SelectCommand(57634);
    adds = {Predefined(L"box")};
    page.OnAdd();
    page.OnSave(); // trains, then writes
    EXPECT_FALSE(page.IsDirty());
    // Keeps the trained weights as text, to be compared after the load and the test.
    std::string weights;
    page.GetGestureSet().GetNet().Write(weights);

    // Swaps in the default set, so the load has something to replace; the 17 below are the 16
    // defaults plus the box.
    page.OnDefault();
    page.OnLoad();
    EXPECT_FALSE(page.IsDirty());
    EXPECT_EQ(List(1015)->count(), 17);
    page.OnTest();
    std::string after;
    page.GetGestureSet().GetNet().Write(after);
    EXPECT_EQ(after, weights); // not trained again

    // The temporary stream is closed at the end of this statement, so the bad content is on disk
    // before OnLoad reads it.
    std::ofstream(path, std::ios::binary) << "not a set";
    page.OnLoad();
    ASSERT_EQ(layer->boxes.size(), 1u);
    EXPECT_EQ(layer->boxes[0], L"Failed to import data.");
    EXPECT_EQ(List(1015)->count(), 17);
}

TEST_F(PageFixture, DeleteAllThenOkLeavesASetWithoutGestures)
{
    // Delete All asks first, and without a scripted Yes the layer would give its safe answer.
    layer->boxAnswers = {IDYES};
    page.OnDeleteAll();
    EXPECT_EQ(List(1015)->count(), 0);
    page.OnOK();
    // Reads the stored data into a separate set, which shows that an empty set is saved and loads
    // again, and that it answers with kNoGestures instead of a command.
    GestureSet stored(16);
    ASSERT_TRUE(stored.Load(copy.m_GesturesV2));
    EXPECT_EQ(stored.Recognize(std::vector<double>(16, 90)), GestureSet::kNoGestures);
}

TEST(GestureDialogs, TestDialogIgnoresTheLeftButton)
{
    GestureSet set(16);
    std::string blob;
    LoadDefaultGestureBlob(blob);
    ASSERT_TRUE(set.Load(blob));
    const MenuCommandNames names(true, L" - ");
    CDlgGesturesTest dialog(set, names);
    dialog.show();
    CMouseGestureCtrl* control = dialog.GetControl();
    // Sends the event straight to the control and returns once it is handled. A move has no button
    // of its own, so the pressed one goes in `held`.
    auto mouse = [control](QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), control->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    };
    // Presses at x = 150, moves left in 13 steps from 140 to 20 and releases there.
    auto stroke = [&](Qt::MouseButton button) {
        mouse(QEvent::MouseButtonPress, button, QPoint(150, 80), button);
        for (int x = 140; x >= 20; x -= 10)
            mouse(QEvent::MouseMove, Qt::NoButton, QPoint(x, 81), button);
        mouse(QEvent::MouseButtonRelease, button, QPoint(20, 81), Qt::NoButton);
    };
    // The left button goes first, while the control is still empty, so the missing points and the
    // unchanged prompt show that it was ignored.
    stroke(Qt::LeftButton);
    EXPECT_TRUE(control->GetRawPoints().empty());
    EXPECT_EQ(dialog.GetResultText()->text(), QStringLiteral("Draw gesture with right mouse button pressed"));
    stroke(Qt::RightButton);
    // The drawn points are turned into 16 directions, the length the set was made for.
    EXPECT_EQ(control->GetDirections().size(), 16u);
    EXPECT_EQ(dialog.GetResultText()->text(), QStringLiteral("Gesture recognized:\r\nEdit - Undo"));
    Grab(dialog, "gestures-test.png");
}

TEST(GestureDialogs, AddDialogAndCommandPicker)
{
    auto layer = std::make_shared<BoxLayer>();
    const lvtest::WindowLayerScope scope(layer);
    CDlgGesturesAdd add;
    add.show();
    EXPECT_TRUE(add.GetControl()->IsRightButtonMode());
    EXPECT_EQ(add.GetList()->count(), 41);
    add.accept(); // nothing drawn or chosen
    EXPECT_EQ(layer->boxes, std::vector<std::wstring>{L"No gesture to add"});
    // setCurrentIndex does not emit activated in Qt, so the choice a user would make is passed on
    // by calling ChoosePredefined.
    add.GetList()->setCurrentIndex(4); // "box", as the list's choice
    add.ChoosePredefined(4);
    EXPECT_GT(add.GetControl()->GetDisplayPoints().size(), 1u);
    Grab(add, "gestures-add.png");
    Grab(*add.GetControl(), "gestures-control.png");
    add.accept();
    std::vector<double> directions;
    std::wstring name;
    ParseGestureText(add.GetResult(), directions, name);
    // The box runs right, down, left and up with 5 + 4 + 4 + 3 = 16 directions, so 0 is up and the
    // angles grow clockwise.
    EXPECT_EQ(directions,
              (std::vector<double>{90, 90, 90, 90, 90, 180, 180, 180, 180, 270, 270, 270, 270, 0, 0, 0}));

    CDlgMenuCmdSelect picker(L"Re-assign Gestures", 57643);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Re-assign Gestures"));
    // The picker opens on the command it was given and returns it as long as nothing else is
    // chosen.
    EXPECT_EQ(picker.GetCommand(), 57643u);
    Grab(picker, "gestures-command.png");
}

} // namespace
