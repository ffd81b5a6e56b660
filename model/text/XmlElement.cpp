#include "model/text/XmlElement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/PageMemory.h"

namespace {

constexpr const char* kErrorTexts[] = {
    "no error",
    "closing tag does not match the open element",
    "comment without end",
    "CDATA section or processing instruction without end",
    "unused",
    "tag without '>'",
    "element not closed at the end",
    "text outside any element",
    "empty tag",
    "tag without a name",
    "source too large",
    "out of memory",
    "stopped by the reader",
};
static_assert(std::size(kErrorTexts) == kXmlErrorCount);

// Space, tab, newline, vertical tab, form feed, carriage return: one comparison and a bit
// test, since the indentation between tags is most of what the parser steps over.
bool IsBlank(char c)
{
    constexpr uint64_t kBlanks = (uint64_t(1) << ' ') | (uint64_t(1) << '\t') | (uint64_t(1) << '\n') |
                                 (uint64_t(1) << '\r') | (uint64_t(1) << '\v') | (uint64_t(1) << '\f');
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBlanks >> byte) & 1) != 0;
}

bool StartsWith(const char* p, const char* end, std::string_view prefix)
{
    return static_cast<size_t>(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// The first `c` in [p, end), or end.
const char* FindByte(const char* p, const char* end, char c)
{
    const void* hit = p == end ? nullptr : std::memchr(p, c, static_cast<size_t>(end - p));
    return hit ? static_cast<const char*>(hit) : end;
}

// The start of the first `text` in [p, end), or null.
const char* FindText(const char* p, const char* end, std::string_view text)
{
    std::string_view hay(p, static_cast<size_t>(end - p));
    size_t at = hay.find(text);
    return at == std::string_view::npos ? nullptr : p + at;
}

// The '>' that ends an opening tag whose name starts at p. A value quoted right after '='
// may hold '>'; any other quote is an ordinary character.
const char* FindTagEnd(const char* p, const char* end)
{
    bool afterEquals = false;
    for (; p != end; ++p) {
        char c = *p;
        if (c == '>')
            return p;
        if (afterEquals && (c == '"' || c == '\'')) {
            p = FindByte(p + 1, end, c);
            if (p == end)
                return nullptr;
            afterEquals = false;
        } else if (c == '=') {
            afterEquals = true;
        } else if (!IsBlank(c)) {
            afterEquals = false;
        }
    }
    return nullptr;
}

// The '>' that ends a declaration such as <!DOCTYPE ...> whose text starts at p. An internal
// subset in [...] holds declarations of its own, quoted literals and comments, all of which
// may hold '>'.
const char* FindDeclarationEnd(const char* p, const char* end)
{
    int depth = 0;
    while (p != end) {
        char c = *p;
        if (c == '"' || c == '\'') {
            p = FindByte(p + 1, end, c);
            if (p == end)
                return nullptr;
        } else if (c == '<' && StartsWith(p, end, "<!--")) {
            p = FindText(p + 4, end, "-->");
            if (!p)
                return nullptr;
            p += 2;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            depth = std::max(depth - 1, 0);
        } else if (c == '>' && depth == 0) {
            return p;
        }
        ++p;
    }
    return nullptr;
}

bool NameMatches(std::string_view have, std::string_view want, XmlMatch mode)
{
    if (mode == XmlMatch::LocalName) {
        if (size_t colon = have.find(':'); colon != std::string_view::npos)
            have.remove_prefix(colon + 1);
        if (size_t colon = want.find(':'); colon != std::string_view::npos)
            want.remove_prefix(colon + 1);
    }
    return have == want;
}

} // namespace

const char* XmlErrorText(int code)
{
    return code >= 0 && code < kXmlErrorCount ? kErrorTexts[code] : "unknown error";
}

static_assert(sizeof(XmlElement) == 24);

// The array of a root's nodes while a parse appends to it, with the open elements. Slots
// are counted, not pointed to: the array grows by remapping, which moves it. The memory is
// mapped, not allocated (PageMemory): new pages come zeroed, so nothing zeroes a node that
// is written anyway, and growing it moves page tables rather than copying nodes.
//
// A new array starts in the largest spare mapping that a document of its size could
// fill: a reader that parses file after file (an import of many files, a store read
// again) then writes its nodes into pages it has touched before instead of faulting in
// fresh zeroed ones, which on a virtual machine costs more than the parse itself, and a
// small document leaves the large spares to others.
class XmlElement::Builder {
public:
    static constexpr size_t kFirstSlots = 4096 / sizeof(XmlElement);
    // Deltas between slots keep a bit for flags.
    static constexpr size_t kMaxSlots = kDistance;

    explicit Builder(XmlElement& root) : m_root(root) {}

    // Maps the array of an empty root for a source of `sourceBytes`, or finds the last
    // child of the root.
    bool Open(size_t sourceBytes)
    {
        if (!m_root.m_slots) {
            // A node takes two bytes of the source at the least ("<a/>x<a/>x"): no larger
            // spare is wasted on it.
            const size_t mostBytes = (sourceBytes / 2 + 2) * sizeof(XmlElement);
            size_t bytes = 0;
            void* map = PageMemory::TakeSpare(kFirstSlots * sizeof(XmlElement), mostBytes, bytes);
            if (!map) {
                bytes = kFirstSlots * sizeof(XmlElement);
                map = PageMemory::Map(bytes);
                if (!map)
                    return false;
            }
            const size_t slots = std::min(bytes / sizeof(XmlElement), kMaxSlots);
            m_root.m_slots = static_cast<XmlElement*>(map);
            XmlElement& header = *new (map) XmlElement();
            header.m_root = &m_root;
            header.m_length = 1;
            header.m_extent = static_cast<uint32_t>(slots);
        }
        // A second parse appends after the root's last child.
        for (const XmlElement* child = m_root.GetFirstChild(); child; child = child->GetNextSibling())
            m_last = Slot(child);
        return true;
    }

    XmlElement& At(uint32_t slot) const { return m_root.m_slots[slot]; }
    uint32_t Slot(const XmlElement* node) const { return static_cast<uint32_t>(node - m_root.m_slots); }
    uint32_t Current() const { return m_current; }
    bool AtRoot() const { return m_current == 0; }

    // Appends a node as the last child of the current element; its slot, or 0 when the
    // array cannot grow.
    uint32_t Append(bool text, const char* start, const char* stop)
    {
        XmlElement& header = At(0);
        if (header.m_length == header.m_extent && !Grow())
            return 0;
        const uint32_t slot = At(0).m_length++;
        new (&At(slot)) XmlElement(start, static_cast<uint32_t>(stop - start),
                                   (slot - m_current) | (text ? kTextBit : 0));
        if (m_last)
            At(m_last).m_next |= slot - m_last;
        else
            At(m_current).m_next |= kChildrenBit;
        m_beforeLast = m_last;
        m_last = slot;
        return slot;
    }

    // The last node appended becomes the current element.
    void Enter()
    {
        m_open.push_back({m_last, m_beforeLast});
        m_current = m_last;
        m_last = m_beforeLast = 0;
    }
    // Back to the parent of the current element, whose last child it is.
    void Leave()
    {
        m_current -= At(m_current).m_up & kDistance;
        m_last = m_open.back().last;
        m_beforeLast = m_open.back().beforeLast;
        m_open.pop_back();
    }
    // Removes the last child of the current element with everything after it.
    void DropLast()
    {
        At(0).m_length = m_last;
        if (m_beforeLast)
            At(m_beforeLast).m_next &= kChildrenBit;
        else
            At(m_current).m_next &= ~kChildrenBit;
        m_last = m_beforeLast;
        m_beforeLast = 0; // only ever needed right after an append
    }

private:
    struct OpenElement {
        uint32_t last;
        uint32_t beforeLast;
    };

    bool Grow()
    {
        XmlElement& header = At(0);
        const size_t slots = header.m_extent;
        if (slots >= kMaxSlots)
            return false;
        const size_t grown = std::min(2 * slots, kMaxSlots);
        void* map = PageMemory::Remap(m_root.m_slots, slots * sizeof(XmlElement), grown * sizeof(XmlElement));
        if (!map)
            return false;
        m_root.m_slots = static_cast<XmlElement*>(map);
        At(0).m_extent = static_cast<uint32_t>(grown);
        return true;
    }

    XmlElement& m_root;
    uint32_t m_current = 0;          // the open element, 0 for the root
    uint32_t m_last = 0;             // its last child, 0 for none
    uint32_t m_beforeLast = 0;       // the child before that, when known
    std::vector<OpenElement> m_open; // the parents' m_last and m_beforeLast
};

XmlElement::XmlElement() : m_slots(nullptr) {}

XmlElement::XmlElement(const char* start, uint32_t length, uint32_t up)
    : m_start(start), m_length(length), m_up(up)
{
}

XmlElement::~XmlElement()
{
    if (IsRoot())
        Clear();
}

void XmlElement::Clear()
{
    if (!IsRoot() || !m_slots)
        return;
    PageMemory::Unmap(m_slots, size_t(m_slots[0].m_extent) * sizeof(XmlElement));
    m_slots = nullptr;
}

std::string_view XmlElement::GetName() const
{
    return IsRoot() || IsText() ? std::string_view() : std::string_view(m_start, m_length);
}

std::string_view XmlElement::GetAttributeText() const
{
    if (IsRoot() || IsText())
        return {};
    const char* attributes = m_start + m_length;
    const char* tagEnd = m_start + m_extent;
    while (attributes != tagEnd && IsBlank(*attributes))
        ++attributes;
    if (attributes == tagEnd)
        return {};
    return std::string_view(attributes, static_cast<size_t>(tagEnd - attributes));
}

std::string_view XmlElement::GetContent() const
{
    return IsText() ? std::string_view(m_start, m_length) : std::string_view();
}

const XmlElement* XmlElement::GetParent() const
{
    if (IsRoot())
        return nullptr;
    const XmlElement* parent = this - (m_up & kDistance);
    return parent->IsRoot() ? parent->m_root : parent; // the header stands for the root
}

const XmlElement* XmlElement::GetFirstChild() const
{
    if (IsRoot())
        return m_slots && m_slots[0].m_length > 1 ? m_slots + 1 : nullptr;
    return (m_next & kChildrenBit) ? this + 1 : nullptr;
}

const XmlElement* XmlElement::GetNextSibling() const
{
    const uint32_t distance = m_next & kDistance;
    return IsRoot() || distance == 0 ? nullptr : this + distance;
}

const XmlElement* XmlElement::NextInDocument(const XmlElement* scope) const
{
    if (const XmlElement* child = GetFirstChild())
        return child;
    for (const XmlElement* node = this; node && node != scope; node = node->GetParent()) {
        if (const XmlElement* next = node->GetNextSibling())
            return next;
    }
    return nullptr;
}

bool XmlElement::Parse(XmlDocument& document, XmlElement& root, const char* begin, const char* end,
                       Handler* handler)
{
    document = XmlDocument();
    document.m_end = end;
    auto fail = [&](int code, const char* at) {
        document.m_error = code;
        document.m_errorPosition = at;
        return false;
    };
    if (begin == end)
        return true;
    if (static_cast<size_t>(end - begin) > UINT32_MAX)
        return fail(kXmlTooLarge, begin);

    try {
        const bool firstParse = !root.GetFirstChild();
        Builder tree(root);
        if (!tree.Open(static_cast<size_t>(end - begin)))
            return fail(kXmlOutOfMemory, begin);
        // What the handler says of an element that has just ended; false to stop.
        auto ended = [&](uint32_t slot) {
            if (!handler)
                return true;
            const XmlVerdict verdict = handler->OnElementEnd(tree.At(slot));
            if (verdict == XmlVerdict::Drop)
                tree.DropLast();
            return verdict != XmlVerdict::Stop;
        };

        // A UTF-8 byte-order mark, as editors on Windows write it, is not text.
        if (firstParse && StartsWith(begin, end, "\xEF\xBB\xBF"))
            begin += 3;
        const char* p = begin;
        const char* run = begin; // where the text after the last markup begins
        for (;;) {
            // CDATA sections stay inside the text run; the text ends at other markup.
            const char* lt = FindByte(p, end, '<');
            while (lt != end && StartsWith(lt, end, "<![CDATA[")) {
                const char* close = FindText(lt + 9, end, "]]>");
                if (!close)
                    return fail(kXmlSectionEnd, run);
                lt = FindByte(close + 3, end, '<');
            }
            const char* text = run;
            while (text != lt && IsBlank(*text))
                ++text;
            if (text != lt) {
                if (tree.AtRoot())
                    return fail(kXmlTextOutside, run);
                const char* stop = lt;
                while (IsBlank(stop[-1]))
                    --stop;
                if (!tree.Append(true, text, stop))
                    return fail(kXmlOutOfMemory, text);
            }
            if (lt == end)
                break;

            const char* gt;
            if (StartsWith(lt, end, "<!--")) {
                const char* close = FindText(lt + 4, end, "-->");
                if (!close)
                    return fail(kXmlCommentEnd, lt);
                gt = close + 2;
            } else if (StartsWith(lt, end, "<?")) {
                const char* close = FindText(lt + 2, end, "?>");
                if (!close)
                    return fail(kXmlSectionEnd, lt);
                gt = close + 1;
            } else if (StartsWith(lt, end, "<!")) {
                gt = FindDeclarationEnd(lt + 2, end);
                if (!gt)
                    return fail(kXmlTagEnd, lt);
            } else if (StartsWith(lt, end, "</")) {
                gt = FindByte(lt + 2, end, '>');
                if (gt == end)
                    return fail(kXmlTagEnd, lt);
                if (gt == lt + 2)
                    return fail(kXmlEmptyTag, lt);
                if (tree.AtRoot() || std::string_view(lt + 2, static_cast<size_t>(gt - lt - 2)) !=
                                         tree.At(tree.Current()).GetName())
                    return fail(kXmlCloseMismatch, lt);
                const uint32_t closed = tree.Current();
                tree.Leave();
                if (!ended(closed))
                    return fail(kXmlStopped, lt);
            } else {
                gt = FindTagEnd(lt + 1, end);
                if (!gt)
                    return fail(kXmlTagEnd, lt);
                if (gt == lt + 1)
                    return fail(kXmlEmptyTag, lt);
                if (IsBlank(lt[1]))
                    return fail(kXmlNoName, lt);
                const bool selfClosing = gt[-1] == '/';
                const char* tagEnd = selfClosing ? gt - 1 : gt;
                const char* nameEnd = lt + 1;
                while (nameEnd != tagEnd && !IsBlank(*nameEnd))
                    ++nameEnd;
                const uint32_t slot = tree.Append(false, lt + 1, nameEnd);
                if (!slot)
                    return fail(kXmlOutOfMemory, lt);
                tree.At(slot).m_extent = static_cast<uint32_t>(tagEnd - (lt + 1));
                if (!selfClosing)
                    tree.Enter();
                else if (!ended(slot))
                    return fail(kXmlStopped, lt);
            }
            p = run = gt + 1;
        }

        // An element still open at the end fails the parse, whatever it holds: a file cut
        // short must not pass for a whole one. The tree read so far stays for a caller that
        // wants to salvage it. The position is the '<' of the innermost open element.
        if (!tree.AtRoot())
            return fail(kXmlNotClosed, tree.At(tree.Current()).m_start - 1);
    } catch (const std::bad_alloc&) {
        return fail(kXmlOutOfMemory, begin);
    }
    return true;
}

XmlElement::Iterator XmlElement::FindChild(std::string_view name, Iterator from, XmlMatch mode) const
{
    if (!name.data())
        return end();
    for (; from != end(); ++from) {
        if (!from->IsText() && NameMatches(from->GetName(), name, mode))
            return from;
    }
    return end();
}

const XmlElement* XmlElement::GetChild(std::string_view name, XmlMatch mode) const
{
    Iterator it = FindChild(name, begin(), mode);
    return it == end() ? nullptr : &*it;
}

const XmlElement* XmlElement::FindPath(std::string_view path, XmlMatch mode) const
{
    const XmlElement* element = this;
    size_t i = 0;
    while (element && i < path.size()) {
        size_t stop = path.find_first_of("/\\", i);
        if (stop == std::string_view::npos)
            stop = path.size();
        if (stop != i)
            element = element->GetChild(path.substr(i, stop - i), mode);
        i = stop + 1;
    }
    return element;
}

const XmlElement* XmlElement::FirstTextNode() const
{
    for (const XmlElement* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->IsText())
            return child;
    }
    return nullptr;
}

std::string_view XmlElement::GetText(std::string_view fallback) const
{
    const XmlElement* text = FirstTextNode();
    return text ? text->GetContent() : fallback;
}

std::string_view XmlElement::GetChildText(std::string_view name, std::string_view fallback,
                                          XmlMatch mode) const
{
    const XmlElement* child = GetChild(name, mode);
    return child ? child->GetText(fallback) : fallback;
}

std::string_view XmlElement::GetPathText(std::string_view path, std::string_view fallback,
                                         XmlMatch mode) const
{
    const XmlElement* element = FindPath(path, mode);
    return element ? element->GetText(fallback) : fallback;
}

int XmlElement::ReadInt(const XmlElement* element, int fallback)
{
    const XmlElement* textNode = element ? element->FirstTextNode() : nullptr;
    if (!textNode)
        return fallback;
    std::string_view text = textNode->GetContent();
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative && value > 0)
        return fallback;
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

int XmlElement::GetChildInt(std::string_view name, int fallback, XmlMatch mode) const
{
    return ReadInt(GetChild(name, mode), fallback);
}

int XmlElement::GetPathInt(std::string_view path, int fallback, XmlMatch mode) const
{
    return ReadInt(FindPath(path, mode), fallback);
}
