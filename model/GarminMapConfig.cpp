/*
 * Cuts trailing space from the four text settings, each in place.
 */
#include "model/GarminMapConfig.h"

#include "model/WideChars.h"

void GarminMapConfig::TrimRightAll()
{
    TrimRightSpace(m_MapFile);
    TrimRightSpace(m_TypFile);
    TrimRightSpace(m_TypFilter);
    TrimRightSpace(m_TileFilter);
}
