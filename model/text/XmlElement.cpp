#include "model/text/XmlElement.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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
};
static_assert(std::size(kErrorTexts) == kXmlErrorCount);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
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

// Blocks of nodes, growing to a cap so that a small answer costs little and a large file
// few allocations. Nodes are never destroyed one by one: they own nothing.
//
// A large file makes millions of nodes, and faulting in their memory page by page cost more
// than the parse itself; the large blocks are therefore aligned and offered as huge pages
// (a hint the kernel may ignore).
struct XmlElement::Pool {
    static constexpr size_t kFirstBlock = 2048; // bytes
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kLargestBlock = 2 * kHugePage;

    std::vector<void*> blocks;
    char* next = nullptr;
    char* limit = nullptr;
    size_t blockBytes = kFirstBlock;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool()
    {
        for (void* block : blocks)
            std::free(block);
    }

    void* Allocate()
    {
        if (static_cast<size_t>(limit - next) < sizeof(XmlElement)) {
            if (blocks.size() == blocks.capacity())
                blocks.reserve(2 * blocks.size() + 8); // so that push_back cannot throw and leak
            void* block =
                blockBytes >= kHugePage ? std::aligned_alloc(kHugePage, blockBytes) : std::malloc(blockBytes);
            if (!block)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            if (blockBytes >= kHugePage)
                madvise(block, blockBytes, MADV_HUGEPAGE);
#endif
            blocks.push_back(block);
            next = static_cast<char*>(block);
            limit = next + blockBytes;
            blockBytes = std::min(blockBytes * 2, kLargestBlock);
        }
        void* node = next;
        next += sizeof(XmlElement);
        return node;
    }
};

XmlElement::XmlElement() : m_pool(nullptr), m_kind(Kind::Root) {}

XmlElement::XmlElement(Kind kind, XmlElement* parent, const char* start, uint32_t length)
    : m_parent(parent), m_start(start), m_length(length), m_kind(kind)
{
}

XmlElement::~XmlElement()
{
    if (m_kind == Kind::Root)
        delete m_pool;
}

void XmlElement::Clear()
{
    m_first = nullptr;
    if (m_kind == Kind::Root) {
        delete m_pool;
        m_pool = nullptr;
    }
}

std::string_view XmlElement::GetName() const
{
    return m_kind == Kind::Element ? std::string_view(m_start, m_length) : std::string_view();
}

std::string_view XmlElement::GetAttributeText() const
{
    if (m_attributeOffset == 0)
        return {};
    return std::string_view(m_start + m_attributeOffset, m_attributeLength);
}

std::string_view XmlElement::GetContent() const
{
    return m_kind == Kind::Text ? std::string_view(m_start, m_length) : std::string_view();
}

const XmlElement* XmlElement::NextInDocument(const XmlElement* scope) const
{
    if (m_first)
        return m_first;
    for (const XmlElement* node = this; node && node != scope; node = node->GetParent()) {
        if (node->m_next)
            return node->m_next;
    }
    return nullptr;
}

bool XmlElement::Parse(XmlDocument& document, XmlElement& root, const char* begin, const char* end)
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

    XmlElement* owner = &root;
    while (owner->m_kind != Kind::Root)
        owner = owner->m_parent;
    XmlElement* current = &root;
    XmlElement* last = root.m_first; // the last child of `current`
    while (last && last->m_next)
        last = last->m_next;

    try {
        if (!owner->m_pool)
            owner->m_pool = new Pool;
        Pool& pool = *owner->m_pool;
        auto append = [&](Kind kind, const char* start, const char* stop) {
            auto* node =
                new (pool.Allocate()) XmlElement(kind, current, start, static_cast<uint32_t>(stop - start));
            (last ? last->m_next : current->m_first) = node;
            last = node;
            return node;
        };

        // A UTF-8 byte-order mark, as editors on Windows write it, is not text.
        if (root.m_kind == Kind::Root && !root.m_first && StartsWith(begin, end, "\xEF\xBB\xBF"))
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
                if (current == &root)
                    return fail(kXmlTextOutside, run);
                const char* stop = lt;
                while (IsBlank(stop[-1]))
                    --stop;
                append(Kind::Text, text, stop);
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
                if (current == &root ||
                    std::string_view(lt + 2, static_cast<size_t>(gt - lt - 2)) != current->GetName())
                    return fail(kXmlCloseMismatch, lt);
                last = current;
                current = current->m_parent;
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
                XmlElement* element = append(Kind::Element, lt + 1, nameEnd);
                const char* attributes = nameEnd;
                while (attributes != tagEnd && IsBlank(*attributes))
                    ++attributes;
                if (attributes != tagEnd) {
                    element->m_attributeOffset = static_cast<uint32_t>(attributes - element->m_start);
                    element->m_attributeLength = static_cast<uint32_t>(tagEnd - attributes);
                }
                if (!selfClosing) {
                    current = element;
                    last = nullptr;
                }
            }
            p = run = gt + 1;
        }
    } catch (const std::bad_alloc&) {
        return fail(kXmlOutOfMemory, begin);
    }

    // An element still open at the end fails the parse, whatever it holds: a file cut
    // short must not pass for a whole one. The tree read so far stays for a caller that
    // wants to salvage it. The position is the '<' of the innermost open element.
    if (current != &root)
        return fail(kXmlNotClosed, current->m_start - 1);
    return true;
}

XmlElement::Iterator XmlElement::FindChild(std::string_view name, Iterator from, XmlMatch mode) const
{
    if (!name.data())
        return end();
    for (; from != end(); ++from) {
        if (from->m_kind == Kind::Element && NameMatches(from->GetName(), name, mode))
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
    for (const XmlElement* child = m_first; child; child = child->m_next) {
        if (child->m_kind == Kind::Text)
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
