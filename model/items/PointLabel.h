// The name, comment, symbol and display mode of a point: what a waypoint has and nearly
// no track point does. While all four are at their defaults the label is one null
// pointer; the first field set brings the block into being, and it goes again when the
// last one returns to its default. It copies and compares as the four values it stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PointLabel {
public:
    static constexpr int16_t kNoSymbol = -1;
    static constexpr int16_t kNoDisplayMode = -1;

    PointLabel() noexcept = default;
    PointLabel(const PointLabel& other) : m_fields(other.m_fields ? Clone(*other.m_fields) : nullptr) {}
    PointLabel(PointLabel&& other) noexcept = default;
    PointLabel& operator=(const PointLabel& other);
    PointLabel& operator=(PointLabel&& other) noexcept = default;
    ~PointLabel() = default;

    // A text reads as one shared empty string while there is none.
    const std::wstring& Name() const { return m_fields ? m_fields->m_name : EmptyText(); }
    const std::wstring& Comment() const { return m_fields ? m_fields->m_comment : EmptyText(); }
    int16_t Symbol() const { return m_fields ? m_fields->m_symbol : kNoSymbol; }
    int16_t DisplayMode() const { return m_fields ? m_fields->m_displayMode : kNoDisplayMode; }

    void SetName(std::wstring name);
    void SetComment(std::wstring comment);
    void SetSymbol(int16_t symbol);
    void SetDisplayMode(int16_t mode);

    // True while all four are at their defaults, and only then is nothing owned.
    bool IsDefault() const { return m_fields == nullptr; }

    friend bool operator==(const PointLabel& a, const PointLabel& b)
    {
        // A block is never all defaults, so a block and none always differ.
        return a.m_fields == b.m_fields || (a.m_fields && b.m_fields && *a.m_fields == *b.m_fields);
    }

private:
    struct Fields {
        std::wstring m_name;
        std::wstring m_comment;
        int16_t m_symbol = kNoSymbol; // index into GarminSymbolTable
        int16_t m_displayMode = kNoDisplayMode;

        bool operator==(const Fields& other) const = default;

        // Blocks come from a pool as points do: a run of generated milestones makes one per
        // point, and the general heap's header and search cost more than its texts.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size) noexcept;
    };

    static const std::wstring& EmptyText()
    {
        static const std::wstring empty;
        return empty;
    }
    static std::unique_ptr<Fields> Clone(const Fields& fields);
    // Gives `field` the value; a default given to a label without a block makes none.
    template <class T> void Set(T Fields::*field, T value, const T& fallback);
    Fields& Make();
    void DropIfDefault();

    std::unique_ptr<Fields> m_fields; // never all defaults
};
