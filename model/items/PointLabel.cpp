#include "model/items/PointLabel.h"

#include <utility>

PointLabel& PointLabel::operator=(const PointLabel& other)
{
    if (this == &other)
        return *this;
    if (!other.m_fields)
        m_fields.reset();
    else if (m_fields)
        *m_fields = *other.m_fields; // keeps the block and the room its texts hold
    else
        m_fields = Clone(*other.m_fields);
    return *this;
}

template <class T> void PointLabel::Set(T Fields::*field, T value, const T& fallback)
{
    if (value == fallback && !m_fields)
        return;
    Make().*field = std::move(value);
    DropIfDefault();
}

void PointLabel::SetName(std::wstring name)
{
    Set(&Fields::m_name, std::move(name), {});
}

void PointLabel::SetComment(std::wstring comment)
{
    Set(&Fields::m_comment, std::move(comment), {});
}

void PointLabel::SetSymbol(int16_t symbol)
{
    Set(&Fields::m_symbol, symbol, kNoSymbol);
}

void PointLabel::SetDisplayMode(int16_t mode)
{
    Set(&Fields::m_displayMode, mode, kNoDisplayMode);
}

std::unique_ptr<PointLabel::Fields> PointLabel::Clone(const Fields& fields)
{
    return std::make_unique<Fields>(fields);
}

PointLabel::Fields& PointLabel::Make()
{
    if (!m_fields)
        m_fields = std::make_unique<Fields>();
    return *m_fields;
}

void PointLabel::DropIfDefault()
{
    if (*m_fields == Fields())
        m_fields.reset();
}
