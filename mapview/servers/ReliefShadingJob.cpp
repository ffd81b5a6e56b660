/*
 * Keeps a memory device context and the bitmap selected into it as a pair, putting the earlier
 * bitmap back before either is released or replaced.
 */
#include "mapview/servers/ReliefShadingJob.h"

#include "platform/gui/DC.h"

ReliefShadingJob::~ReliefShadingJob()
{
    if (m_dc)
        m_dc->SelectBitmap(m_oldBitmap);
    m_dc.reset();
    m_bitmap.reset();
}

void ReliefShadingJob::SetImageDC(std::unique_ptr<CDC> dc, std::unique_ptr<CBitmap> bitmap)
{
    if (m_dc)
        m_dc->SelectBitmap(m_oldBitmap);
    m_dc = std::move(dc);
    m_bitmap = std::move(bitmap);
    m_oldBitmap = m_dc && m_bitmap ? m_dc->SelectBitmap(m_bitmap.get()) : nullptr;
}
