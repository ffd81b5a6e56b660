/*
 * Switches only the process's number formatting to German, and puts the old setting back on
 * destruction.
 */
#include "model/GermanNumbers.h"

#include <clocale>

namespace lvtest {

GermanNumbers::GermanNumbers()
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, since a later setlocale call may overwrite the returned string.
    m_saved = old ? old : "C";
    m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

GermanNumbers::~GermanNumbers()
{
    std::setlocale(LC_NUMERIC, m_saved.c_str());
}

} // namespace lvtest
