// Indentation of an XML writer: the object is the indent text itself, written at the start
// of every line.
#pragma once

#include <string>

class XmlIndent : public std::string {
public:
    // width blanks per level; a width of 0 (or less) indents with one tab per level.
    explicit XmlIndent(int level = 0, int width = 2);

    // Nothing when n is the current level; a negative n counts as 0.
    void SetLevel(int n);
    int GetLevel() const { return m_level; }
    int GetWidth() const { return m_width; }

    // A copy of the current indent, for the opening line of an element; the content that
    // follows is written one level deeper, until Leave.
    XmlIndent Enter();
    // One level up, never below 0.
    void Leave();

private:
    int m_level = 0;
    int m_width = 2;
};
