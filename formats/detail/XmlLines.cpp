/*
 * Builds one indent string for each depth up to and including maxDepth; Indent looks them up
 * unchecked, so callers must stay in that range.
 */
#include "formats/detail/XmlLines.h"

#include "model/text/XmlIndent.h"

namespace formats::detail {

XmlLines::XmlLines(std::string& out, const XmlIndent& indent, int maxDepth) : m_out(out)
{
    for (int depth = 0; depth <= maxDepth; ++depth)
        m_indents.emplace_back(XmlIndent(indent.GetLevel() + depth, indent.GetWidth()));
}

} // namespace formats::detail
