// Text subcommands: XML dump, URL encoding, Base64.
#include <cstdio>
#include <string>
#include <vector>

#include "Lvtool.h"
#include "model/text/Base64.h"
#include "model/text/TextEncoding.h"
#include "model/text/XmlElement.h"
#include "model/text/XmlTextCodec.h"
#include "platform/FileBytes.h"

namespace {

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\n\r\v\f";
    size_t first = text.find_first_not_of(blanks);
    // Blank text has to leave here, since substr with npos as its start would throw. For " ab "
    // first is 1 and the last non-blank is 2, so the length is 2 - 1 + 1 = 2.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// One line per element in document order: the path of names from the top, a tab, the
// element's decoded and trimmed text.
int XmlDump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("xml-dump FILE");
    FileBytes file;
    if (!file.Read(args[0]))
        return lvtool::Fail(args[0] + ": cannot read");
    const std::string_view bytes = file.GetBytes();
    XmlDocument document;
    XmlElement root;
    // The error position is a pointer into the bytes of the file, so subtracting their start gives
    // the byte offset for the message.
    if (!XmlElement::Parse(document, root, bytes.data(), bytes.data() + bytes.size()))
        return lvtool::Fail(args[0] + ": error " + std::to_string(document.GetError()) + " at byte " +
                            std::to_string(document.GetErrorPosition() - bytes.data()) + ": " +
                            XmlErrorText(document.GetError()));
    static const XmlTextCodec codec;
    std::string path, out;
    std::vector<size_t> pathLengths; // of `path` at each open level
    const XmlElement* node = root.GetFirstChild();
    size_t depth = 0;
    // Walks the tree without recursion: down to a first child, else up until a node has a next
    // sibling. The root itself is not printed, and its children are at depth 0.
    while (node) {
        if (!node->IsText()) {
            // Cuts the path back to the parent's. After "a/b" the lengths are 1 and 3, so a
            // sibling of b at depth 1 keeps one length, shortens the path to "a" and adds its own
            // name.
            pathLengths.resize(depth);
            path.resize(depth ? pathLengths.back() : 0);
            if (depth)
                path += '/';
            path += node->GetName();
            pathLengths.push_back(path.size());
            out.clear();
            lvtool::AppendEscaped(out, path);
            out += '\t';
            // Trimming comes before escaping, because an escaped line break is no longer a blank.
            // Trim returns a view, so it is used within the expression that holds the decoded
            // text.
            lvtool::AppendEscaped(out, Trim(codec.Decode(node->GetText())));
            out += '\n';
            std::fwrite(out.data(), 1, out.size(), stdout);
        }
        if (node->GetFirstChild()) {
            node = node->GetFirstChild();
            ++depth;
            continue;
        }
        // Climbing from depth 0 to the root wraps depth around, but the loop then ends and depth
        // is not read again.
        while (node != &root && !node->GetNextSibling()) {
            node = node->GetParent();
            --depth;
        }
        node = node == &root ? nullptr : node->GetNextSibling();
    }
    return 0;
}

int UrlEncodeCommand(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("urlencode TEXT");
    std::printf("%s\n", UrlEncode(Utf8ToWide(args[0])).c_str());
    return 0;
}

int Base64Encode(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("base64-encode TEXT");
    std::printf("%s\n",
                WideToUtf8(Base64EncodeBytes(args[0].data(), args[0].size(), kBase64NoLineBreaks)).c_str());
    return 0;
}

int Base64Decode(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("base64-decode TEXT");
    std::string bytes = Base64DecodeBytes(Utf8ToWide(args[0]));
    // Decoded bytes may include zeros, so they are written by count and with no line break added.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

} // namespace

// Appends to out without clearing it, so callers can build a row piece by piece. The backslash is
// doubled to keep a real tab distinct from a backslash followed by t in the input.
void lvtool::AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

LV_TOOL_COMMAND("xml-dump", "xml-dump FILE", XmlDump);
LV_TOOL_COMMAND("urlencode", "urlencode TEXT", UrlEncodeCommand);
LV_TOOL_COMMAND("base64-encode", "base64-encode TEXT", Base64Encode);
LV_TOOL_COMMAND("base64-decode", "base64-decode TEXT", Base64Decode);
