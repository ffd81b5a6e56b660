/*
 * Maps a virtual-key code to its key's text: digits and letters are their own character codes,
 * function keys are counted from VK_F1, and punctuation goes by a table.
 */
#include "platform/KeyNames.h"

#include "platform/Accel.h"

std::wstring LayoutKeyName(unsigned virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::wstring(1, static_cast<wchar_t>(virtualKey));
    // VK_F1 + 11 gives "F12".
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return L"F" + std::to_wstring(virtualKey - VK_F1 + 1);
    // The punctuation keys of the US layout (VK_OEM_1 ... VK_OEM_102).
    switch (virtualKey) {
    case 0xBA:
        return L";";
    case 0xBB:
        return L"=";
    case 0xBC:
        return L",";
    case 0xBD:
        return L"-";
    case 0xBE:
        return L".";
    case 0xBF:
        return L"/";
    case 0xC0:
        return L"`";
    case 0xDB:
        return L"[";
    case 0xDC:
        return L"\\";
    case 0xDD:
        return L"]";
    case 0xDE:
        return L"'";
    // This shares its name with 0xDC, so a name does not always lead back to one code.
    case 0xE2:
        return L"\\";
    default:
        return {};
    }
}
