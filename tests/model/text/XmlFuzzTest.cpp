// Replays the XML fixtures and mutations of them through the parser and every reader of
// its tree, under the sanitizers of the test build. XmlFuzzOne has the shape of a libFuzzer
// entry point, so it can be handed to one as it stands.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

namespace {

// 0 when every invariant holds, 1 otherwise.
int XmlFuzzOne(const uint8_t* data, size_t size)
{
    static const XmlTextCodec codec;
    // A copy of its own, so that the sanitizer sees any read beyond the input.
    std::vector<char> buffer(data, data + size);
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    auto inside = [&](std::string_view range) {
        return range.empty() || (range.data() >= begin && range.data() + range.size() <= end);
    };

    XmlDocument document;
    XmlElement root;
    bool ok = XmlElement::Parse(document, root, begin, end);
    if (ok != (document.GetError() == kXmlOk))
        return 1;
    if (!ok && (document.GetError() >= kXmlErrorCount || document.GetErrorPosition() < begin ||
                document.GetErrorPosition() > end))
        return 1;
    // The tree is read whether or not the parse failed: a failed one keeps what it read.
    size_t bytes = 0;
    for (const XmlElement* node = root.GetFirstChild(); node; node = node->NextInDocument(&root)) {
        if (!inside(node->GetName()) || !inside(node->GetAttributeText()) || !inside(node->GetContent()))
            return 1;
        if (!node->IsText() && node->GetName().empty())
            return 1;
        bytes += codec.Decode(node->GetText()).size();
        bytes += ParseAttributes(node->GetAttributeText()).size();
        bytes += static_cast<size_t>(node->GetChildInt("a", 0, XmlMatch::LocalName));
        if (const XmlElement* parent = node->GetParent();
            parent && parent->GetChild(node->GetName()) == nullptr && !node->IsText())
            return 1;
    }
    return bytes == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("xml")))
        seeds.push_back(lvtest::ReadFileBytes(entry.path()));
    std::sort(seeds.begin(), seeds.end()); // the same order, so the same mutations, every run
    seeds.push_back("<a b='1' c=\"x>y\"><![CDATA[<z>]]>&#x20AC;<!-- c --><?p q?><d/></a>");
    seeds.push_back("<!DOCTYPE a [<!ENTITY e 'x>y'><!-- ] -->]><a:b x:y=\"&quot;\">t<c>1</c></a:b>");
    return seeds;
}

// Pieces of the syntax inserted, ranges removed or repeated, bytes changed, the text cut.
lvtest::FuzzMutations XmlMutations()
{
    lvtest::FuzzMutations how;
    how.kinds = {lvtest::FuzzChange::RandomByte, lvtest::FuzzChange::InsertToken, lvtest::FuzzChange::Erase,
                 lvtest::FuzzChange::Copy, lvtest::FuzzChange::Truncate};
    how.maxSteps = 4;
    static const char* const kTokens[] = {"<",
                                          ">",
                                          "/",
                                          "\"",
                                          "'",
                                          "=",
                                          "!",
                                          "?",
                                          "[",
                                          "]",
                                          "&",
                                          ";",
                                          "<![CDATA[",
                                          "]]>",
                                          "<!--",
                                          "-->",
                                          "<?",
                                          "?>",
                                          "<!DOCTYPE x [",
                                          "&#x",
                                          "&#",
                                          "</",
                                          "/>",
                                          "<a>",
                                          "</a>",
                                          " "};
    how.tokens.assign(std::begin(kTokens), std::end(kTokens));
    how.tokens.push_back(std::string(1, '\0'));
    return how;
}

} // namespace

TEST(XmlFuzz, ReplaysFixturesAndMutations)
{
    lvtest::FuzzOptions options;
    options.randomSeed = 20240501;
    options.mutantsPerSeed = 1500;
    options.mutations = XmlMutations();
    size_t runs = 0;
    ASSERT_TRUE(lvtest::FuzzReplay(Seeds(), XmlFuzzOne, options, &runs));
    EXPECT_GT(runs, 5000u);
}
