// The XML reader: a one-pass, lenient parser that builds a tree of elements whose names,
// attribute texts and texts are ranges into the caller's buffer. It knows elements,
// attributes (as raw text), text, comments, processing instructions, CDATA sections and
// declarations (skipped), and nothing of namespaces, DTDs or encodings: texts stay in the
// bytes of the source and are decoded when taken out (XmlTextCodec::Decode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// Why a parse failed. The readers use only success or failure; the codes are diagnostics.
enum XmlError : int {
    kXmlOk = 0,
    kXmlCloseMismatch = 1, // a closing tag does not match the open element
    kXmlCommentEnd = 2,    // a comment without "-->"
    kXmlSectionEnd = 3,    // a CDATA section or processing instruction without its end
    kXmlUnused = 4,
    kXmlTagEnd = 5,      // a tag or declaration without '>'
    kXmlNotClosed = 6,   // an element still open at the end
    kXmlTextOutside = 7, // text outside any element
    kXmlEmptyTag = 8,    // "<>" or "</>"
    kXmlNoName = 9,      // a blank right after '<'
    kXmlTooLarge = 10,   // a source of 4 GiB or more
    kXmlOutOfMemory = 11,
    kXmlStopped = 12, // the element handler stopped the parse
    kXmlErrorCount
};
const char* XmlErrorText(int code);

// The outcome of one parse: all zero before parsing.
class XmlDocument {
public:
    int GetError() const { return m_error; }
    const char* GetErrorPosition() const { return m_errorPosition; }
    const char* GetEnd() const { return m_end; }

private:
    friend class XmlElement;
    int m_error = 0;
    const char* m_errorPosition = nullptr;
    const char* m_end = nullptr;
};

// How a wanted name is compared with element names: exactly, or by local name, where
// everything up to and including the first ':' of both names is ignored.
enum class XmlMatch { Exact, LocalName };

// What a parse's element handler wants done with an element that has just ended.
enum class XmlVerdict {
    Keep, // it stays in the tree
    Drop, // it goes, with everything below it: the handler has read what it needs
    Stop  // the parse ends here and fails (kXmlStopped)
};

// One node of the tree: an element, or a text node (an unnamed child holding one text run).
// The root is an unnamed element that the caller owns; it owns every node below it, and
// the buffer parsed into it must outlive it. The text of an element is its first text
// node; further runs of mixed content become further text nodes, which no lookup returns.
//
// Nodes lie in document order in one array that the root owns, so a node is 24 bytes: its
// first child is the node after it, and its parent and next sibling are counted in slots
// from it. A node keeps a pointer to its name or text, not an offset, because a root may
// hold the trees of several buffers (a parse appends) and a node must find its text
// without its root. The attribute text is found from the tag's extent when asked for.
class XmlElement {
public:
    // Forward iterator over the children of an element, text nodes included.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XmlElement;
        using difference_type = std::ptrdiff_t;
        using pointer = const XmlElement*;
        using reference = const XmlElement&;

        Iterator() = default;
        explicit Iterator(const XmlElement* node) : m_node(node) {}
        reference operator*() const { return *m_node; }
        pointer operator->() const { return m_node; }
        Iterator& operator++()
        {
            m_node = m_node->GetNextSibling();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            m_node = m_node->GetNextSibling();
            return old;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const XmlElement* m_node = nullptr;
    };

    // Told of each element as it ends (at its closing tag, or at once when it closes
    // itself), with everything below it read. A reader of a long document reads each item
    // here and drops it, so that the tree never holds more than one item. Nodes may move
    // between calls: a handler keeps no pointer to a node from one call to the next.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual XmlVerdict OnElementEnd(const XmlElement& element) = 0;
    };

    // An empty root.
    XmlElement();
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    // Parses [begin, end) into children of `root`, after those it holds. On failure the
    // document holds the code and the position, and the tree built so far stays (it goes
    // with the root). An element still open at the end is a failure (kXmlNotClosed). A
    // parse may move the nodes the root holds already: pointers into the tree are good
    // until the next parse into the same root.
    static bool Parse(XmlDocument& document, XmlElement& root, const char* begin, const char* end,
                      Handler* handler = nullptr);
    // On a root: drops every node. The node array is kept for the next parse on this thread
    // when it is the largest cleared so far (up to 256 MiB); other arrays are unmapped.
    void Clear();

    bool IsText() const { return (m_up & kTextBit) != 0; }
    // Empty for the root and for text nodes.
    std::string_view GetName() const;
    // The raw text after the name up to the end of the tag (without a closing "/"), from
    // its first non-blank character; a null view when there is none.
    std::string_view GetAttributeText() const;
    // The text of a text node (trimmed, raw); empty for elements.
    std::string_view GetContent() const;

    const XmlElement* GetParent() const;
    const XmlElement* GetFirstChild() const;
    const XmlElement* GetNextSibling() const;
    // The node after this one in document order (children first), staying below `scope`;
    // null at the end. Walks any depth without recursion.
    const XmlElement* NextInDocument(const XmlElement* scope) const;

    Iterator begin() const { return Iterator(GetFirstChild()); }
    Iterator end() const { return Iterator(); }

    // The first element child at or after `from` whose name matches; end() when none does
    // or the name is a null view. Readers iterate over all children of one name with it.
    Iterator FindChild(std::string_view name, Iterator from, XmlMatch mode = XmlMatch::Exact) const;
    const XmlElement* GetChild(std::string_view name, XmlMatch mode = XmlMatch::Exact) const;
    // Follows the components of `path` (separated by '/' or '\'; empty components are
    // skipped), taking the first matching child each time; this element for an empty path.
    const XmlElement* FindPath(std::string_view path, XmlMatch mode = XmlMatch::Exact) const;

    // The raw text of the first text node, else `fallback`. The result points into the
    // source (or into `fallback`, which must outlive it).
    std::string_view GetText(std::string_view fallback = {}) const;
    std::string_view GetChildText(std::string_view name, std::string_view fallback = {},
                                  XmlMatch mode = XmlMatch::Exact) const;
    std::string_view GetPathText(std::string_view path, std::string_view fallback = {},
                                 XmlMatch mode = XmlMatch::Exact) const;
    // The text read like atoi (leading blanks, a sign, decimal digits; none give 0), up to
    // INT_MAX; `fallback` when the element or its text is missing or the number negative.
    int GetChildInt(std::string_view name, int fallback, XmlMatch mode = XmlMatch::Exact) const;
    int GetPathInt(std::string_view path, int fallback, XmlMatch mode = XmlMatch::Exact) const;
    // The text of `element` read as GetChildInt reads it; `fallback` for a null element.
    static int ReadInt(const XmlElement* element, int fallback);

private:
    class Builder;
    static constexpr uint32_t kTextBit = 0x80000000u;     // in m_up
    static constexpr uint32_t kChildrenBit = 0x80000000u; // in m_next
    static constexpr uint32_t kDistance = 0x7FFFFFFFu;

    XmlElement(const char* start, uint32_t length, uint32_t up);
    bool IsRoot() const { return m_up == 0; }
    const XmlElement* FirstTextNode() const;

    // Slot 0 of a root's array is a header: m_root names the root, m_length counts the
    // slots in use and m_extent those mapped; its m_up is 0, which no node's is.
    union {
        const char* m_start; // a node: its name, or its text
        XmlElement* m_slots; // a root: its array (null before the first parse)
        XmlElement* m_root;  // the header: its root
    };
    uint32_t m_length = 0; // of the name or the text
    uint32_t m_extent = 0; // an element: from the name to the tag's end (before a closing "/")
    uint32_t m_up = 0;     // slots back to the parent; 0 on a root and the header; kTextBit
    uint32_t m_next = 0;   // slots on to the next sibling, 0 for none; kChildrenBit
};
