/*
 * Checks how a dialog field's label is read through the installed window layer and used in an
 * error message. The fake layer supplies labels by control id, and the scope object has to be
 * alive while they are read.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/FakeWindowLayer.h"
#include "model/ui/DialogFields.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

using lvtest::FakeWindowLayer;
using lvtest::WindowLayerScope;

TEST(DialogFields, LabelWithoutMnemonics)
{
    auto layer = std::make_shared<FakeWindowLayer>();
    layer->labels = {{1027, L"&Max trackpoints && gaps:"}, {1, L"Ends with &"}};
    WindowLayerScope scope(layer);
    // A single & marks the mnemonic and is dropped, a double one stands for a real &, and an id
    // without a label gives empty text.
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1027), L"Max trackpoints & gaps:");
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1), L"Ends with ");
    EXPECT_EQ(GetDlgItemLabel(nullptr, 2), L"");
}

TEST(DialogFields, ReportFieldErrorNamesTheField)
{
    auto layer = std::make_shared<FakeWindowLayer>();
    layer->labels = {{1005, L"&Distance:"}};
    WindowLayerScope scope(layer);
    ScriptedMessageBoxes boxes;
    // The result is false even though the box was shown.
    EXPECT_FALSE(ReportFieldError(nullptr, L"Invalid value in '%s'.", 1005));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid value in 'Distance:'.");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Error");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), MB_ICONWARNING);
}

TEST(DialogFields, NoWindowLayerNoLabel)
{
    WindowLayerScope scope(nullptr);
    EXPECT_EQ(GetDlgItemLabel(nullptr, 1005), L"");
}
