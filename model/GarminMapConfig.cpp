#include "model/GarminMapConfig.h"

#include "model/detail/WideChars.h"

void GarminMapConfig::TrimRightAll()
{
    detail::TrimRightSpace(m_MapFile);
    detail::TrimRightSpace(m_TypFile);
    detail::TrimRightSpace(m_TypFilter);
    detail::TrimRightSpace(m_TileFilter);
}
