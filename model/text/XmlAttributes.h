// The attributes of one XML element, read from the raw attribute text the parser keeps.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attribute names and decoded values (narrow, in the bytes of the file), sorted by name.
class AttributeMap {
public:
    using value_type = std::pair<std::string, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The value, or an empty string when the name is absent.
    const std::string& Get(std::string_view name) const;
    // The value, or null when the name is absent.
    const std::string* Find(std::string_view name) const;
    // Adds a pair; a name already present takes the new value.
    void Set(std::string name, std::string value);

    size_t size() const { return m_pairs.size(); }
    bool empty() const { return m_pairs.empty(); }
    const_iterator begin() const { return m_pairs.begin(); }
    const_iterator end() const { return m_pairs.end(); }

private:
    std::vector<value_type> m_pairs; // few per element: a sorted vector beats a tree
};

// Reads name="value" and name='value' pairs. Values are decoded after the split, so an
// escaped quote stays inside its value. Anything else where a blank, '=' or a quote is
// expected (an unquoted value, say) ends the scan; the pairs before it stand.
AttributeMap ParseAttributes(std::string_view text);

// The value of one attribute as ParseAttributes reads it (the last of a repeated name), but
// raw: not decoded, pointing into `text`. False when the attribute is absent.
bool FindRawAttribute(std::string_view text, std::string_view name, std::string_view& value);
// FindRawAttribute for several names in one scan: values[k] for names[k] (as many of
// each), a null view for a name that is absent.
void FindRawAttributes(std::string_view text, std::span<const std::string_view> names,
                       std::span<std::string_view> values);
