#include "model/items/PointLabel.h"

#include <new>
#include <utility>

#include "model/detail/SlabPool.h"

namespace {

// Under AddressSanitizer blocks come from the plain heap, so that a label nobody frees is
// reported as a leak.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Slots of the block's size; never destroyed, since labels held by static objects may end
// after it would.
model::detail::SlabPool& Pool(size_t bytes, size_t alignment)
{
    static auto* pool = new model::detail::SlabPool(bytes, alignment);
    return *pool;
}

} // namespace

void* PointLabel::Fields::operator new(size_t size)
{
    return kPooled && size == sizeof(Fields) ? Pool(sizeof(Fields), alignof(Fields)).Allocate()
                                             : ::operator new(size);
}

void PointLabel::Fields::operator delete(void* p, size_t size) noexcept
{
    if (kPooled && size == sizeof(Fields))
        Pool(sizeof(Fields), alignof(Fields)).Free(p);
    else
        ::operator delete(p);
}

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
