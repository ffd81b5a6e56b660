// Lines of an XML document appended to a text: the indent of a depth below the caller's
// level, the content and LF. The indents are made once; a file has millions of lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class XmlIndent;

namespace formats::detail {

class XmlLines {
public:
    // Depths 0 to maxDepth below the level of `indent`.
    XmlLines(std::string& out, const XmlIndent& indent, int maxDepth = 8);

    void Line(int depth, std::string_view content)
    {
        m_out += Indent(depth);
        m_out += content;
        m_out += '\n';
    }

    // <tag>value</tag>, the value as it stands.
    void Element(int depth, std::string_view tag, std::string_view value)
    {
        m_out += Indent(depth);
        m_out += '<';
        m_out += tag;
        m_out += '>';
        m_out += value;
        m_out += "</";
        m_out += tag;
        m_out += ">\n";
    }

protected:
    const std::string& Indent(int depth) const { return m_indents[static_cast<size_t>(depth)]; }

    std::string& m_out;

private:
    std::vector<std::string> m_indents;
};

} // namespace formats::detail
