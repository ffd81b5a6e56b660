// PointLabel: owns nothing while its four fields are at their defaults, holds what it is
// given, and copies, moves and compares as the values it stands for.
#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/items/PointLabel.h"

namespace {

using Edit = void (*)(PointLabel&);

struct Field {
    const char* what;
    Edit set;   // gives the field a value other than its default
    Edit reset; // gives it back its default
};

const Field kFields[] = {
    {"name", [](PointLabel& l) { l.SetName(L"Hütte"); }, [](PointLabel& l) { l.SetName({}); }},
    {"comment", [](PointLabel& l) { l.SetComment(L"<IMG_0042.JPG>"); },
     [](PointLabel& l) { l.SetComment(L""); }},
    {"symbol 0", [](PointLabel& l) { l.SetSymbol(0); },
     [](PointLabel& l) { l.SetSymbol(PointLabel::kNoSymbol); }},
    {"display mode 0", [](PointLabel& l) { l.SetDisplayMode(0); },
     [](PointLabel& l) { l.SetDisplayMode(PointLabel::kNoDisplayMode); }},
};

PointLabel Full()
{
    PointLabel label;
    for (const Field& f : kFields)
        f.set(label);
    return label;
}

} // namespace

TEST(PointLabel, OwnsABlockOnlyWhileAFieldIsSet)
{
    const PointLabel empty;
    EXPECT_TRUE(empty.IsDefault());
    EXPECT_EQ(empty.Name(), L"");
    EXPECT_EQ(empty.Comment(), L"");
    EXPECT_EQ(empty.Symbol(), -1);
    EXPECT_EQ(empty.DisplayMode(), -1);
    // Every missing text reads as one shared string.
    EXPECT_EQ(&empty.Name(), &PointLabel().Comment());

    for (const Field& f : kFields) {
        SCOPED_TRACE(f.what);
        PointLabel label;
        f.reset(label); // a default given to an empty label makes nothing
        EXPECT_TRUE(label.IsDefault());
        f.set(label);
        EXPECT_FALSE(label.IsDefault());
        f.reset(label);
        EXPECT_TRUE(label.IsDefault()) << "the last field back at its default keeps its block";
        EXPECT_EQ(label, empty);

        // With every field set, resetting this one keeps the others whole.
        PointLabel full = Full();
        f.reset(full);
        EXPECT_FALSE(full.IsDefault());
        PointLabel expected = Full();
        f.reset(expected);
        EXPECT_EQ(full, expected);
        EXPECT_NE(full, Full());
    }

    PointLabel full = Full();
    EXPECT_EQ(full.Name(), L"Hütte");
    EXPECT_EQ(full.Comment(), L"<IMG_0042.JPG>");
    EXPECT_EQ(full.Symbol(), 0);
    EXPECT_EQ(full.DisplayMode(), 0);
    for (const Field& f : kFields)
        f.reset(full);
    EXPECT_TRUE(full.IsDefault());

    // A text set from a part of itself stays whole.
    PointLabel label;
    label.SetName(L"Gipfelkreuz");
    label.SetName(label.Name().substr(0, 6));
    EXPECT_EQ(label.Name(), L"Gipfel");
    label.SetComment(label.Name() + L", " + label.Name());
    EXPECT_EQ(label.Comment(), L"Gipfel, Gipfel");
}

TEST(PointLabel, CopiesAndMovesAsItsValues)
{
    PointLabel a;
    a.SetName(L"Alp");
    a.SetSymbol(7);
    PointLabel b = a;
    EXPECT_EQ(b, a);
    EXPECT_NE(b.Name().c_str(), a.Name().c_str()) << "a copy shares the characters";
    b.SetName(L"Berg");
    b.SetSymbol(PointLabel::kNoSymbol);
    EXPECT_EQ(a.Name(), L"Alp") << "writing the copy changed the original";
    EXPECT_EQ(a.Symbol(), 7);

    PointLabel moved = std::move(b);
    EXPECT_EQ(moved.Name(), L"Berg");
    EXPECT_TRUE(b.IsDefault()); // a moved-from label owns nothing

    // Assignment into a label with a block, into one without, from one without, to itself.
    b = a;
    EXPECT_EQ(b, a);
    moved = a;
    EXPECT_EQ(moved, a);
    EXPECT_EQ(moved.Name(), L"Alp");
    moved = PointLabel();
    EXPECT_TRUE(moved.IsDefault());
    const PointLabel& same = a;
    a = same;
    EXPECT_EQ(a.Name(), L"Alp");
    EXPECT_EQ(a.Symbol(), 7);
    moved = std::move(a);
    EXPECT_EQ(moved, b);
}

TEST(PointLabel, ComparesItsValues)
{
    PointLabel name;
    name.SetName(L"x");
    PointLabel comment;
    comment.SetComment(L"x");
    PointLabel symbol;
    symbol.SetSymbol(1);
    PointLabel otherSymbol;
    otherSymbol.SetSymbol(2);
    PointLabel mode;
    mode.SetDisplayMode(1);
    PointLabel caseDiffers;
    caseDiffers.SetName(L"X");
    const PointLabel labels[] = {PointLabel(), name, comment, symbol, otherSymbol, mode, caseDiffers, Full()};
    for (size_t i = 0; i < std::size(labels); ++i)
        for (size_t j = 0; j < std::size(labels); ++j) {
            SCOPED_TRACE(testing::Message() << i << " against " << j);
            EXPECT_EQ(labels[i] == labels[j], i == j);
            PointLabel copy = labels[j];
            EXPECT_EQ(labels[i] == copy, i == j) << "a copy compares as what it copies";
        }

    // Equal values held by blocks made along different paths.
    PointLabel viaReset = Full();
    viaReset.SetComment({});
    viaReset.SetSymbol(PointLabel::kNoSymbol);
    viaReset.SetDisplayMode(PointLabel::kNoDisplayMode);
    PointLabel direct;
    direct.SetName(L"Hütte");
    EXPECT_EQ(viaReset, direct);
}
