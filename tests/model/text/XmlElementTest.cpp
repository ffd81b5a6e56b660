/*
 * Tests the XML parser and the tree it builds, from small literals up to a GPX file and a million
 * nested elements. Parse fills a root element and records errors in an XmlDocument. The nodes
 * refer to the source text instead of copying it, so the text must outlive the tree. Parsed
 * bundles the three for most tests, which then compare the tree as a compact string or walk it
 * with FindChild, FindPath and NextInDocument. A Handler can drop elements or stop the parse while
 * it runs.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/XmlAttributes.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
#include "support/TestSupport.h"

namespace {

// A parsed text with its buffer, which the tree points into.
struct Parsed {
    // The text is moved into its member before parsing, so the pointers in the tree refer to the
    // final buffer. Copying or moving a Parsed afterwards would leave them pointing at the wrong
    // one.
    explicit Parsed(std::string text) : source(std::move(text))
    {
        ok = XmlElement::Parse(document, root, source.data(), source.data() + source.size());
    }
    // Meaningful only after a failed parse. The result is a byte offset from the start of the
    // text.
    long ErrorOffset() const { return document.GetErrorPosition() - source.data(); }

    // Declared first and so destroyed last, after the tree that points into it.
    std::string source;
    XmlDocument document;
    XmlElement root;
    bool ok = false;
};

// The children of an element as "name" for elements and "'text'" for text nodes.
std::string Children(const XmlElement& element)
{
    std::string out;
    for (const XmlElement& child : element) {
        if (!out.empty())
            out += ' ';
        // The quotes keep a text node "b" apart from an element named b.
        out += child.IsText() ? "'" + std::string(child.GetContent()) + "'" : std::string(child.GetName());
    }
    return out;
}

} // namespace

TEST(XmlElement, BuildsTheTree)
{
    // Blanks around a text are trimmed, and a text of blanks alone gives no node. A CDATA section
    // stays in the content with its marks and joins the text that follows it, so "<![CDATA[</a>]]>
    // tail " is one node and the "</a>" inside closes nothing.
    struct Row {
        const char* xml;
        const char* top;      // children of the root
        const char* children; // children of the first element
    } rows[] = {
        {"<a><b c=\"1\"/>text<!-- note --></a>", "a", "b 'text'"},
        {"<a>  two words \n</a>", "a", "'two words'"},
        {"<a>x<b/>y<c></c>z</a>", "a", "'x' b 'y' c 'z'"},
        {"<a><![CDATA[x<y]]></a>", "a", "'<![CDATA[x<y]]>'"},
        {"<a><![CDATA[</a>]]> tail </a>", "a", "'<![CDATA[</a>]]> tail'"},
        {"<a >x</a>", "a", "'x'"}, // the name ends at the blank
        {"  \n<?xml version=\"1.0\"?>\n<a/>\n<!-- end -->\n", "a", ""},
        {"<a x=\"1>2\" y='>'>t</a>", "a", "'t'"}, // '>' inside quoted values
        {"<a title=don't>t</a>", "a", "'t'"},     // a quote not after '='
        {"<!DOCTYPE a [<!ENTITY e \"x>y\"> <!-- ]> -->]><a>t</a>", "a", "'t'"},
        {"<!DOCTYPE gpx SYSTEM \"gpx.dtd\"><a/>", "a", ""},
        {"<a/><b/>", "a b", ""},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", "a", ""}, // byte-order mark
        {"", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        Parsed parsed(row.xml);
        ASSERT_TRUE(parsed.ok) << parsed.document.GetError();
        EXPECT_EQ(Children(parsed.root), row.top);
        // Empty input parses successfully but leaves the root without children.
        if (const XmlElement* first = parsed.root.GetFirstChild()) {
            EXPECT_EQ(Children(*first), row.children);
        }
    }
}

TEST(XmlElement, KeepsAttributeTextRaw)
{
    // Blanks before the first attribute are skipped, but those after the last one stay: `c='1'
    // d="&amp;" ` ends in a blank. Entities are not decoded here.
    struct Row {
        const char* xml;
        const char* attributes; // null: none
    } rows[] = {
        {"<b c=\"1\"/>", "c=\"1\""},
        {"<b   c='1' d=\"&amp;\" >x</b>", "c='1' d=\"&amp;\" "},
        {"<b/>", nullptr},
        {"<b  />", nullptr},
        {"<b\n\tc=\"/\"/>", "c=\"/\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        Parsed parsed(row.xml);
        ASSERT_TRUE(parsed.ok);
        const XmlElement& b = *parsed.root.GetFirstChild();
        EXPECT_EQ(b.GetName(), "b");
        // The null case compares the pointer, because an empty view that is not null would compare
        // equal to an empty text.
        if (row.attributes)
            EXPECT_EQ(b.GetAttributeText(), row.attributes);
        else
            EXPECT_EQ(b.GetAttributeText().data(), nullptr);
    }
}

TEST(XmlElement, ReportsErrorsWithPosition)
{
    // The offset is that of the '<' which opens the faulty tag, comment or section. For an element
    // never closed it is the start of the innermost open one: 3 in "<a><b>". An unfinished CDATA
    // section counts from the start of its text node, so "<a> t <![CDATA[x</a>" gives 3 and not 6.
    struct Row {
        const char* xml;
        int code;
        long offset;
    } rows[] = {
        {"<a></b>", kXmlCloseMismatch, 3},
        {"<a>x</a >", kXmlCloseMismatch, 4}, // a blank before '>' is part of the name compared
        {"</a>", kXmlCloseMismatch, 0},
        {"<a><!-- x </a>", kXmlCommentEnd, 3},
        {"<a><?pi x </a>", kXmlSectionEnd, 3},
        {"<a> t <![CDATA[x</a>", kXmlSectionEnd, 3},
        {"<a x=\"1></a>", kXmlTagEnd, 0},
        {"<a><b</a>", kXmlNotClosed, 3}, // the name runs to the '>': "b</a" stays open
        {"<a></a", kXmlTagEnd, 3},
        {"<a><!DOCTYPE x [ >", kXmlTagEnd, 3},
        {"<a><b>", kXmlNotClosed, 3},
        {"<a x=\"1\">t", kXmlNotClosed, 0},
        {"text<a/>", kXmlTextOutside, 0},
        {"<a/> tail", kXmlTextOutside, 4},
        {"<a><></a>", kXmlEmptyTag, 3},
        {"<a></></a>", kXmlEmptyTag, 3},
        {"< a/>", kXmlNoName, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        Parsed parsed(row.xml);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.document.GetError(), row.code) << XmlErrorText(parsed.document.GetError());
        EXPECT_EQ(parsed.ErrorOffset(), row.offset);
        // The end of the input is available after a failure too.
        EXPECT_EQ(parsed.document.GetEnd(), parsed.source.data() + parsed.source.size());
    }
}

TEST(XmlElement, KeepsWhatWasReadBeforeAFailure)
{
    Parsed parsed("<gpx><wpt/><wpt/><trk>");
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.document.GetError(), kXmlNotClosed);
    // The open elements and their finished children remain in the tree, so a truncated file can
    // still be used in part.
    EXPECT_EQ(Children(*parsed.root.GetChild("gpx")), "wpt wpt trk");
}

TEST(XmlElement, ParsesMoreIntoTheSameRootAndClears)
{
    std::string first = "<a/>", second = "<b/>";
    XmlDocument document;
    XmlElement root;
    ASSERT_TRUE(XmlElement::Parse(document, root, first.data(), first.data() + first.size()));
    // A second parse appends to the root and does not replace what is there. Both texts must stay
    // alive, as the tree now points into each of them.
    ASSERT_TRUE(XmlElement::Parse(document, root, second.data(), second.data() + second.size()));
    EXPECT_EQ(Children(root), "a b");
    // Clear leaves the root ready for another parse.
    root.Clear();
    EXPECT_EQ(root.begin(), root.end());
    ASSERT_TRUE(XmlElement::Parse(document, root, second.data(), second.data() + second.size()));
    EXPECT_EQ(Children(root), "b");
}

TEST(XmlElement, TreeInAReusedArrayHoldsOnlyItsOwnNodes)
{
    // A cleared tree leaves its node array for the next parse on the thread; the nodes of
    // the large first tree (with children and siblings linked everywhere) must not show
    // through the small trees written over them, nor may two live trees share an array.
    std::string large = "<r>";
    // Each round adds five nodes: p, q, its text x, the text y and the empty q. That makes 25000
    // below r.
    for (int i = 0; i < 5000; ++i)
        large += "<p><q>x</q>y<q/></p>";
    large += "</r>";
    {
        // The tree has to be destroyed at the end of this block, before the small ones are parsed,
        // or there would be no used array to take over.
        Parsed first(large);
        ASSERT_TRUE(first.ok);
    }
    // Both trees are alive at once, so at most one of them may take the array left behind.
    Parsed small("<a><b/>t</a>"), other("<c/>");
    ASSERT_TRUE(small.ok && other.ok);
    EXPECT_EQ(Children(small.root), "a");
    const XmlElement& a = *small.root.GetChild("a");
    EXPECT_EQ(Children(a), "b 't'");
    // A stale child link from the large tree would show up here, as b has no content of its own.
    EXPECT_EQ(a.GetChild("b")->GetFirstChild(), nullptr);
    int nodes = 0;
    for (const XmlElement* node = small.root.GetFirstChild(); node; node = node->NextInDocument(&small.root))
        ++nodes;
    // The nodes are a, b and the text t.
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(Children(other.root), "c");
}

// Drops or stops at the elements named in its lists, and notes every element that ended.
class Verdicts : public XmlElement::Handler {
public:
    Verdicts(std::string drop, std::string stop) : m_drop(std::move(drop)), m_stop(std::move(stop)) {}
    // Called when an element is complete, so its text and the children that were kept are already
    // in place, and inner elements are reported before outer ones. Stop is tested first and wins
    // over Drop.
    XmlVerdict OnElementEnd(const XmlElement& element) override
    {
        const std::string name(element.GetName());
        ended += name + "(" + std::string(element.GetText()) + ")";
        if (m_stop == name)
            return XmlVerdict::Stop;
        // This is a substring search, so the drop list works for one-letter names: "pq" would drop
        // both p and q.
        return m_drop.find(name) != std::string::npos ? XmlVerdict::Drop : XmlVerdict::Keep;
    }
    std::string ended;

private:
    std::string m_drop, m_stop;
};

TEST(XmlElement, HandlerDropsOrStopsAtEndedElements)
{
    // In the first row the inner p, with text 3, is reported before the p around it. Dropping an
    // element takes its whole subtree along, as the q in the third row does with its p. A stopped
    // parse keeps the element it stopped at and reports the tag that ended it: 11 is the start of
    // "<q/>", while 15 is the "</q>" after "<q>2".
    struct Row {
        const char* xml;
        const char* drop;  // names of elements dropped
        const char* stop;  // the name of the element that stops the parse
        const char* ended; // what the handler was told, in order
        const char* tree;  // the elements left, in document order
        long stopOffset;   // where a stopped parse reports the stop, or -1
    } rows[] = {
        {"<s><p>1</p>x<p/><q>2</q><p><p>3</p></p></s>", "p", "", "p(1)p()q(2)p(3)p()s(x)", "s 'x' q '2'", -1},
        {"<s><p>1</p><p>2</p></s><p/>", "p", "", "p(1)p(2)s()p()", "s", -1},
        {"<s><q><p/></q><p/></s>", "q", "", "p()q()p()s()", "s p", -1},
        {"<s><p>1</p><q/><p>2</p></s>", "", "q", "p(1)q()", "s p '1' q", 11},
        {"<s><p>1</p><q>2</q></s>", "", "q", "p(1)q(2)", "s p '1' q '2'", 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        const std::string source = row.xml;
        XmlDocument document;
        XmlElement root;
        Verdicts verdicts(row.drop, row.stop);
        const bool ok =
            XmlElement::Parse(document, root, source.data(), source.data() + source.size(), &verdicts);
        // A negative offset in the row means that the parse has to run to its end.
        EXPECT_EQ(ok, row.stopOffset < 0);
        if (!ok) {
            EXPECT_EQ(document.GetError(), kXmlStopped);
            EXPECT_EQ(document.GetErrorPosition() - source.data(), row.stopOffset);
        }
        EXPECT_EQ(verdicts.ended, row.ended);
        std::string tree;
        for (const XmlElement* node = root.GetFirstChild(); node; node = node->NextInDocument(&root)) {
            if (!tree.empty())
                tree += ' ';
            tree +=
                node->IsText() ? "'" + std::string(node->GetContent()) + "'" : std::string(node->GetName());
            // Links stay whole after a drop: every child's parent is the element it is under.
            for (const XmlElement& child : *node)
                EXPECT_EQ(child.GetParent(), node);
        }
        EXPECT_EQ(tree, row.tree);
    }
}

// A tree that outgrows its first pages keeps every link when its array moves.
TEST(XmlElement, KeepsLinksWhenTheTreeGrows)
{
    std::string source = "<r>";
    // Each round adds an element and its text node, 40000 nodes in all, and the number in the
    // attribute later proves that the order is intact.
    for (int i = 0; i < 20000; ++i)
        source += "<p n=\"" + std::to_string(i) + "\">t</p>";
    source += "</r>";
    Parsed parsed(source);
    ASSERT_TRUE(parsed.ok);
    const XmlElement& r = *parsed.root.GetChild("r");
    // The parent of the top element is the caller's own root object, and that must still hold
    // after the array has moved.
    EXPECT_EQ(r.GetParent(), &parsed.root);
    int count = 0;
    // FindChild also examines the child it is given, so the search must go on from the next one or
    // it would find the same child forever.
    for (auto it = r.FindChild("p", r.begin()); it != r.end();
         it = r.FindChild("p", std::next(it)), ++count) {
        // ASSERT ends the test at the first broken link instead of reporting thousands.
        ASSERT_EQ(ParseAttributes(it->GetAttributeText()).Get("n"), std::to_string(count));
        ASSERT_EQ(it->GetParent(), &r);
    }
    EXPECT_EQ(count, 20000);
}

TEST(XmlElement, FindsChildrenByName)
{
    Parsed parsed("<r>t<w>1</w><x:w>2</x:w><v/><w>3</w><gpxx:TrackExtension/><TrackExtension/></r>");
    ASSERT_TRUE(parsed.ok);
    const XmlElement& r = *parsed.root.GetChild("r");

    // Lists the matches as text and name. "-" stands for an element without a text node.
    auto collect = [&](std::string_view name, XmlMatch mode) {
        std::string out;
        for (auto it = r.FindChild(name, r.begin(), mode); it != r.end();
             it = r.FindChild(name, std::next(it), mode))
            out += std::string(it->GetText("-")) + std::string(it->GetName()) + ";";
        return out;
    };
    EXPECT_EQ(collect("w", XmlMatch::Exact), "1w;3w;");
    // LocalName ignores the prefix on both sides: "w" finds x:w, and "y:w" finds w as well as x:w.
    EXPECT_EQ(collect("w", XmlMatch::LocalName), "1w;2x:w;3w;");
    EXPECT_EQ(collect("y:w", XmlMatch::LocalName), "1w;2x:w;3w;");
    EXPECT_EQ(collect("gpxlv:TrackExtension", XmlMatch::LocalName), "-gpxx:TrackExtension;-TrackExtension;");
    EXPECT_EQ(collect("gpxlv:TrackExtension", XmlMatch::Exact), "");
    EXPECT_EQ(collect("", XmlMatch::Exact), ""); // text nodes are never found
    // A null view finds nothing, just like the empty name above.
    EXPECT_EQ(r.FindChild(std::string_view(), r.begin()), r.end());

    EXPECT_EQ(r.GetChild("v")->GetName(), "v");
    EXPECT_EQ(r.GetChild("v")->GetParent(), &r);
    EXPECT_EQ(r.GetChild("nothing"), nullptr);
    EXPECT_EQ(r.GetParent(), &parsed.root);
    EXPECT_EQ(parsed.root.GetParent(), nullptr);
}

TEST(XmlElement, FollowsPathsAndReadsTexts)
{
    Parsed parsed("<gpx><metadata><name>M</name><empty></empty></metadata>"
                  "<wpt><ele> 12 </ele><sym>-3</sym><n>99999999999</n><t>+7x</t><u>x</u></wpt></gpx>");
    ASSERT_TRUE(parsed.ok);
    const XmlElement& root = parsed.root;
    // A path without any names leads to the element it starts from.
    EXPECT_EQ(root.FindPath(""), &root);
    EXPECT_EQ(root.FindPath("//"), &root);
    EXPECT_EQ(root.GetPathText("gpx/metadata/name"), "M");
    // Slash and backslash both separate names, and leading, trailing or doubled separators are
    // ignored.
    EXPECT_EQ(root.GetPathText("/gpx\\metadata//name/"), "M");
    EXPECT_EQ(root.GetPathText("gpx/metadata/nothing", "dflt"), "dflt");
    EXPECT_EQ(root.GetPathText("gpx/metadata/empty", "dflt"), "dflt"); // no text node
    EXPECT_EQ(root.FindPath("gpx/metadata/name/deeper"), nullptr);
    EXPECT_EQ(root.GetPathText("x:gpx/y:metadata/name", {}, XmlMatch::LocalName), "M");
    EXPECT_EQ(root.GetPathText("x:gpx/y:metadata/name"), "");

    const XmlElement& wpt = *root.FindPath("gpx/wpt");
    EXPECT_EQ(wpt.GetChildText("ele"), "12");
    EXPECT_EQ(wpt.GetChildText("nothing", "d"), "d");
    EXPECT_EQ(wpt.GetText("none"), "none");

    // Blanks around the number and characters after it are ignored, and a value too large is
    // capped at INT_MAX. Text without digits gives 0, but a missing child gives the default, and
    // so does the negative -3.
    struct Row {
        const char* name;
        int expected;
    } ints[] = {
        {"ele", 12}, {"sym", 5}, {"n", INT_MAX}, {"t", 7}, {"u", 0}, {"nothing", 5},
    };
    for (const auto& row : ints) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wpt.GetChildInt(row.name, 5), row.expected);
        EXPECT_EQ(root.GetPathInt(std::string("gpx/wpt/") + row.name, 5), row.expected);
    }
    // An element without a text node counts as missing, so the default is returned.
    EXPECT_EQ(root.GetPathInt("gpx/metadata/empty", -1), -1);
}

TEST(XmlElement, WalksInDocumentOrder)
{
    // A node comes before its children and these before its next sibling, with text nodes in their
    // place among the elements.
    Parsed parsed("<a><b><c/>t</b><d/></a><e/>");
    ASSERT_TRUE(parsed.ok);
    std::string order;
    for (const XmlElement* node = parsed.root.GetFirstChild(); node;
         node = node->NextInDocument(&parsed.root))
        order += node->IsText() ? std::string(node->GetContent()) : std::string(node->GetName());
    EXPECT_EQ(order, "abctde");
    const XmlElement& b = *parsed.root.FindPath("a/b");
    std::string inside;
    // The argument limits the walk to the subtree of b: after t it ends and does not go on to the
    // sibling d.
    for (const XmlElement* node = b.GetFirstChild(); node; node = node->NextInDocument(&b))
        inside += node->IsText() ? "t" : std::string(node->GetName());
    EXPECT_EQ(inside, "ct");
}

// A million nested elements: parsing, walking, lookups and destruction never recurse.
TEST(XmlElement, DeepNestingNeitherRecursesNorCrashes)
{
    // Deep enough that one call frame per level would exhaust a usual stack, both while parsing
    // and when the tree is destroyed at the end of each block.
    const size_t depth = 1000000;
    std::string open, close;
    // An opening tag takes 3 bytes and a closing tag 4.
    open.reserve(depth * 3);
    close.reserve(depth * 4);
    for (size_t i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    {
        Parsed parsed(open + "x" + close);
        ASSERT_TRUE(parsed.ok);
        size_t elements = 0;
        const XmlElement* deepest = nullptr;
        for (const XmlElement* node = parsed.root.GetFirstChild(); node;
             node = node->NextInDocument(&parsed.root)) {
            if (!node->IsText()) {
                ++elements;
                // Each level holds a single element, so the last one visited is the innermost.
                deepest = node;
            }
        }
        EXPECT_EQ(elements, depth);
        EXPECT_EQ(deepest->GetText(), "x");
        EXPECT_EQ(parsed.root.FindPath("a/a/a/a")->GetName(), "a");
    }
    {
        Parsed parsed(open);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.document.GetError(), kXmlNotClosed);
        // The error points at the innermost open element, whose "<a>" fills the last 3 bytes:
        // 3000000 - 3 = 2999997.
        EXPECT_EQ(parsed.ErrorOffset(), static_cast<long>(depth * 3 - 3));
    }
}

// A hand-written GPX file read the way the GPX reader reads one.
TEST(XmlElement, ReadsAGpxFile)
{
    Parsed parsed(lvtest::ReadFileBytes(lvtest::DataPath("xml/sample.gpx")));
    ASSERT_TRUE(parsed.ok) << parsed.document.GetError() << " at " << parsed.ErrorOffset();
    static const XmlTextCodec codec;
    const XmlElement* gpx = parsed.root.GetChild("gpx");
    ASSERT_NE(gpx, nullptr);
    // ParseAttributes has already decoded its values, unlike the element texts below, which need
    // the codec.
    EXPECT_EQ(ParseAttributes(gpx->GetAttributeText()).Get("creator"), "hand & editor");
    EXPECT_EQ(codec.Decode(gpx->GetPathText("metadata/name")), "Tour & Rast");
    EXPECT_EQ(codec.Decode(gpx->GetPathText("metadata/desc")), "Über <Berg> & Tal");

    std::vector<std::string> points;
    for (auto it = gpx->FindChild("wpt", gpx->begin()); it != gpx->end();
         it = gpx->FindChild("wpt", std::next(it))) {
        AttributeMap attributes = ParseAttributes(it->GetAttributeText());
        // Text and comment are joined by a blank even if there is no comment, hence the blank at
        // the end of the second expected point.
        points.push_back(attributes.Get("lat") + "," + attributes.Get("lon") + " " +
                         codec.Decode(it->GetChildText("name")) + " " +
                         codec.Decode(it->GetChildText("cmt")));
    }
    EXPECT_EQ(points, (std::vector<std::string>{"47.376887,8.541694 Zürich HB Treffpunkt €5 €",
                                                "46.948090,7.447440 Bern \"Bärengraben\" "}));
    // The extension elements are matched by local name, so the prefixes in the path need not be
    // those used in the file.
    EXPECT_EQ(gpx->GetPathText("wpt/extensions/ns:WaypointExtension/ns:DisplayMode", {}, XmlMatch::LocalName),
              "SymbolAndName");
    EXPECT_EQ(gpx->GetPathText("rte/extensions/RouteExtension/DisplayColor", {}, XmlMatch::LocalName), "Red");

    const XmlElement* trk = gpx->GetChild("trk");
    EXPECT_EQ(codec.Decode(trk->GetChildText("name")), "Morning <run>");
    int segments = 0, trackPoints = 0;
    // Segments are searched among the direct children of trk, and points within each segment, so
    // the point total runs over both segments.
    for (auto seg = trk->FindChild("trkseg", trk->begin()); seg != trk->end();
         seg = trk->FindChild("trkseg", std::next(seg))) {
        ++segments;
        for (auto pt = seg->FindChild("trkpt", seg->begin()); pt != seg->end();
             pt = seg->FindChild("trkpt", std::next(pt)))
            ++trackPoints;
    }
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(trackPoints, 2);
    // The path follows the first match at each step, and -1 would tell that no value was found.
    EXPECT_EQ(trk->GetPathInt("trkseg/trkpt/extensions/x:TrackPointExtension/x:hr", -1, XmlMatch::LocalName),
              128);
}
