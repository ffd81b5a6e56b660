// The start tag of a markup file's root element, which the probes of the XML formats
// look at: the namespaces a file uses are declared there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace formats::detail {

// The root element's start tag, from its '<' to its '>', after a UTF-8 byte-order mark,
// blanks, the XML declaration, processing instructions, comments and a document type
// declaration. A null view when the text is not markup or ends before the tag does;
// `cut` then tells whether it ended inside something that more text could finish.
std::string_view FindRootStartTag(std::string_view text, bool& cut);

// Reads as much of the file as its root start tag needs and returns that tag. False when
// the file cannot be read, does not start like markup (StartsWithTag) or has no root tag.
bool ReadRootStartTag(const std::filesystem::path& path, std::string& tag);

} // namespace formats::detail
