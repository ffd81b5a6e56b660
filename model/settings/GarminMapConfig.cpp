/*
 * Trims each text member in place, leaving the numeric settings alone.
 */
#include "model/settings/GarminMapConfig.h"

#include "model/text/WideChars.h"

void GarminMapConfig::TrimRightAll()
{
    TrimRightSpace(m_MapFile);
    TrimRightSpace(m_TypFile);
    TrimRightSpace(m_TypFilter);
    TrimRightSpace(m_TileFilter);
}
