// The walk shared by the object iterators: the sections of one subdivision in a fixed
// order, record by record, with the cursor on the current record. A plain value that
// allocates nothing.
#pragma once

#include <cstdint>

#include "garmin/img/GarminRgn.h"
#include "garmin/img/GarminSubImage.h"

namespace garmin::img::detail {

// One stop of the walk. The flag decides which GarminRgn lookup is used and therefore which enum
// the kind number belongs to.
struct RgnSectionRef {
    bool extended;
    int kind; // GarminRgn::Kind, or GarminRgn::ExtKind when extended
};

// Cursor is GarminRgnPoint, GarminRgnPolyline or GarminRgnPolygon.
template <typename Cursor, int MaxSections> class RgnWalk {
public:
    // Drops any earlier walk and moves straight to the first record, so callers test AtEnd before
    // the first Current. A failed check leaves the walk at its end. The order array is copied, but
    // the image is kept by pointer and must outlive the walk.
    void Begin(const GarminSubImage* image, unsigned level, uint32_t index, const RgnSectionRef* order,
               int count)
    {
        *this = RgnWalk();
        m_atEnd = true;
        const GarminTre* tre = image ? image->GetTre() : nullptr;
        if (!tre || !image->HasSubFile(ImgSubFileType::Rgn) || level >= GarminTre::kLevels)
            return;
        const uint8_t* subdivision = tre->GetSubdivision(level, index);
        if (!subdivision)
            return;
        m_image = image;
        m_level = level;
        m_index = index;
        m_subdivision = subdivision;
        m_count = count < MaxSections ? count : MaxSections;
        for (int i = 0; i < m_count; ++i)
            m_order[i] = order[i];
        m_atEnd = false;
        Advance();
    }

    void Next()
    {
        if (!m_atEnd)
            Advance();
    }
    bool AtEnd() const { return m_atEnd; }
    const Cursor& Current() const { return m_cursor; }
    uint32_t GetSubdivisionIndex() const { return m_index; }

private:
    // Puts the cursor on the record at m_current and moves m_current past it. When a section is
    // used up, the loop opens the next one, passing over missing and empty sections, until a
    // record turns up or the order is exhausted.
    void Advance()
    {
        for (;;) {
            if (m_current && m_current < m_end) {
                m_cursor.Set(m_image, m_level, m_subdivision, m_current, m_end);
                // m_step was already raised when this section was opened, so its entry is one
                // behind.
                if (m_order[m_step - 1].extended)
                    m_cursor.SetExtended(m_current, m_end);
                uint32_t size = m_cursor.GetRecordSize();
                // A record of unknown size is still handed out, but the one after it cannot be
                // located, so the rest of this section is given up and the walk resumes with the
                // next section.
                m_current = size == 0 ? m_end : m_current + size;
                return;
            }
            if (m_step >= m_count) {
                m_atEnd = true;
                m_cursor.Reset();
                return;
            }
            const RgnSectionRef& section = m_order[m_step++];
            bool found = section.extended ? GarminRgn::GetExtSection(*m_image, m_level, m_index, section.kind,
                                                                     m_current, m_end)
                                          : GarminRgn::GetSection(*m_image, m_level, m_index, section.kind,
                                                                  m_subdivision, m_current, m_end);
            if (!found)
                m_current = m_end = nullptr;
        }
    }

    Cursor m_cursor;
    const GarminSubImage* m_image = nullptr;
    const uint8_t* m_subdivision = nullptr;
    // Start of the record after the one the cursor shows; null or equal to m_end when the next
    // step must open a section.
    const uint8_t* m_current = nullptr;
    const uint8_t* m_end = nullptr;
    uint32_t m_index = 0;
    unsigned m_level = 0;
    int m_step = 0; // sections opened so far
    int m_count = 0;
    RgnSectionRef m_order[MaxSections] = {};
    bool m_atEnd = true;
};

} // namespace garmin::img::detail
