// A text that costs one pointer while empty, as the name and comment of nearly every
// track point are: the characters live out of line, and an empty text owns nothing. It
// reads as a `const std::wstring&`, so most users treat it as the string it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CompactText {
public:
    CompactText() noexcept = default;
    CompactText(const std::wstring& text) { Assign(text); }
    CompactText(std::wstring&& text) { Assign(std::move(text)); }
    CompactText(const wchar_t* text) { Assign(std::wstring_view(text)); }
    CompactText(std::wstring_view text) { Assign(text); }
    CompactText(const CompactText& other) { Assign(other.Get()); }
    CompactText(CompactText&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
    ~CompactText() { delete m_text; }

    CompactText& operator=(const CompactText& other)
    {
        if (this != &other)
            Assign(other.Get());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept
    {
        if (this != &other) {
            delete m_text;
            m_text = other.m_text;
            other.m_text = nullptr;
        }
        return *this;
    }
    CompactText& operator=(const std::wstring& text) { return Assign(text); }
    CompactText& operator=(std::wstring&& text) { return Assign(std::move(text)); }
    CompactText& operator=(const wchar_t* text) { return Assign(std::wstring_view(text)); }
    CompactText& operator=(std::wstring_view text) { return Assign(text); }

    // The text; one shared empty string while there is none.
    const std::wstring& Get() const { return m_text ? *m_text : Empty(); }
    operator const std::wstring&() const { return Get(); }
    operator std::wstring_view() const { return Get(); }

    bool empty() const { return m_text == nullptr; }
    size_t size() const { return m_text ? m_text->size() : 0; }
    const wchar_t* c_str() const { return Get().c_str(); }
    void clear()
    {
        delete m_text;
        m_text = nullptr;
    }

    friend bool operator==(const CompactText& a, const CompactText& b) { return a.Get() == b.Get(); }
    friend bool operator==(const CompactText& a, const std::wstring& b) { return a.Get() == b; }
    friend bool operator==(const CompactText& a, std::wstring_view b) { return a.Get() == b; }
    friend bool operator==(const CompactText& a, const wchar_t* b) { return a.Get() == b; }

private:
    static const std::wstring& Empty();
    CompactText& Assign(std::wstring_view text);
    CompactText& Assign(std::wstring&& text);

    std::wstring* m_text = nullptr; // never an empty string
};
