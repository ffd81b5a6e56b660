/*
 * Reads name="value" pairs from the inside of a tag, either into a sorted map with decoded values
 * or as raw views into the text. The three readers share ScanPairs, which does the syntax and
 * hands over pairs in text order. They let a later duplicate replace an earlier one, so they agree
 * on repeated names.
 */
#include "model/text/XmlAttributes.h"

#include <algorithm>

#include "model/text/XmlTextCodec.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

const std::string& AttributeMap::Get(std::string_view name) const
{
    // The static string gives the returned reference something lasting to refer to. A missing
    // attribute and an empty one look alike here; Find tells them apart.
    static const std::string kEmpty;
    const std::string* value = Find(name);
    return value ? *value : kEmpty;
}

const std::string* AttributeMap::Find(std::string_view name) const
{
    // The binary search relies on the pairs being sorted by name, an order that Set keeps by
    // inserting at the lower bound.
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), name,
                               [](const value_type& pair, std::string_view n) { return pair.first < n; });
    return it != m_pairs.end() && it->first == name ? &it->second : nullptr;
}

void AttributeMap::Set(std::string name, std::string value)
{
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), name,
                               [](const value_type& pair, const std::string& n) { return pair.first < n; });
    // An existing name gets the new value in place, so names stay unique. An insertion may move
    // the pairs, which invalidates pointers from Find and references from Get.
    if (it != m_pairs.end() && it->first == name)
        it->second = std::move(value);
    else
        m_pairs.emplace(it, std::move(name), std::move(value));
}

namespace {

// Calls onPair(name, raw value) for each pair, in order, until the text ends or holds
// something else where a blank, '=' or a quote is expected.
template <class OnPair> void ScanPairs(std::string_view text, OnPair&& onPair)
{
    // Pairs found before a syntax error have already been reported: for a="1" b c="2" the callback
    // sees a, then the scan stops because b has no '='.
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i == n)
            break;
        size_t nameStart = i;
        while (i < n && !IsBlank(text[i]) && text[i] != '=')
            ++i;
        std::string_view name = text.substr(nameStart, i - nameStart);
        skipBlanks();
        if (i == n || text[i] != '=')
            break;
        ++i;
        skipBlanks();
        if (i == n || (text[i] != '"' && text[i] != '\''))
            break;
        // The closing quote must be the same character as the opening one, so the other kind may
        // appear inside the value. Without a closing quote the pair is dropped.
        size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos)
            break;
        onPair(name, text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
}

} // namespace

AttributeMap ParseAttributes(std::string_view text)
{
    static const XmlTextCodec codec;
    AttributeMap map;
    ScanPairs(text, [&](std::string_view name, std::string_view value) {
        // Values are decoded here, after the scan has found their ends, so an encoded quote cannot
        // end a value early. Names are taken as written.
        map.Set(std::string(name), codec.Decode(value));
    });
    return map;
}

bool FindRawAttribute(std::string_view text, std::string_view name, std::string_view& value)
{
    // The scan goes on after a match so that the last duplicate wins. The value still has its
    // entities encoded and points into `text`, which must outlive it; it is left unchanged when
    // the name is not found.
    bool found = false;
    ScanPairs(text, [&](std::string_view pairName, std::string_view pairValue) {
        if (pairName == name) {
            value = pairValue;
            found = true;
        }
    });
    return found;
}

void FindRawAttributes(std::string_view text, std::span<const std::string_view> names,
                       std::span<std::string_view> values)
{
    // Extra entries in the longer span are ignored. The others are emptied first, so a name that
    // is not found leaves an empty view rather than an old one.
    const size_t count = std::min(names.size(), values.size());
    for (size_t k = 0; k < count; ++k)
        values[k] = std::string_view();
    // One pass over the text serves the whole list of names, and a name listed twice fills both of
    // its places.
    ScanPairs(text, [&](std::string_view pairName, std::string_view pairValue) {
        for (size_t k = 0; k < count; ++k) {
            if (pairName == names[k])
                values[k] = pairValue;
        }
    });
}
