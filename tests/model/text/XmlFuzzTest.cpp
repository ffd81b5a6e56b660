// Replays the XML fixtures and mutations of them through the parser and every reader of
// its tree, under the sanitizers of the test build. XmlFuzzOne has the shape of a libFuzzer
// entry point, so it can be handed to one as it stands.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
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
        if (const XmlElement* parent = node->GetParent(); parent && parent->GetChild(node->GetName()) == nullptr &&
                                                               !node->IsText())
            return 1;
    }
    return bytes == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("xml")))
        seeds.push_back(lvtest::ReadFileBytes(entry.path()));
    std::sort(seeds.begin(), seeds.end());   // the same order, so the same mutations, every run
    seeds.push_back("<a b='1' c=\"x>y\"><![CDATA[<z>]]>&#x20AC;<!-- c --><?p q?><d/></a>");
    seeds.push_back("<!DOCTYPE a [<!ENTITY e 'x>y'><!-- ] -->]><a:b x:y=\"&quot;\">t<c>1</c></a:b>");
    return seeds;
}

std::string Mutate(std::string text, std::mt19937& random)
{
    static const char* const kTokens[] = {"<", ">", "/", "\"", "'", "=", "!", "?", "[", "]", "&", ";",
                                          "<![CDATA[", "]]>", "<!--", "-->", "<?", "?>", "<!DOCTYPE x [",
                                          "&#x", "&#", "</", "/>", "<a>", "</a>", " ", "\0"};
    auto pick = [&](size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    int steps = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < steps; ++i) {
        size_t at = pick(text.size() + 1);
        switch (pick(5)) {
        case 0:   // a random byte
            if (at < text.size())
                text[at] = static_cast<char>(pick(256));
            break;
        case 1: {   // a token of the syntax
            const char* token = kTokens[pick(std::size(kTokens))];
            text.insert(at, token, std::max<size_t>(1, std::char_traits<char>::length(token)));
            break;
        }
        case 2:   // a range removed
            text.erase(at, pick(32));
            break;
        case 3: {   // a range repeated
            std::string piece = text.substr(at, pick(64));
            text.insert(pick(text.size() + 1), piece);
            break;
        }
        default:   // cut short
            text.resize(at);
            break;
        }
    }
    return text;
}

} // namespace

TEST(XmlFuzz, ReplaysFixturesAndMutations)
{
    std::mt19937 random(20240501);
    size_t runs = 0;
    for (const std::string& seed : Seeds()) {
        ASSERT_EQ(XmlFuzzOne(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 0) << seed;
        for (int i = 0; i < 1500; ++i) {
            std::string mutant = Mutate(seed, random);
            ASSERT_EQ(XmlFuzzOne(reinterpret_cast<const uint8_t*>(mutant.data()), mutant.size()), 0) << mutant;
            ++runs;
        }
    }
    EXPECT_GT(runs, 5000u);
}
