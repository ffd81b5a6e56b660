// ShortcutTable's one member that works on a menu: model/settings may not include the GUI
// faces, model/ui may.
#include "model/settings/ShortcutTable.h"
#include "platform/gui/MenuIterator.h"

bool ShortcutTable::UpdateMenuTexts(CMenu& menu) const
{
    CMenuIterator it(menu);
    while (it.Next()) {
        if (!it.IsCommand())
            continue;
        std::wstring keys;
        GetCommandKeyText(static_cast<unsigned>(it.GetItemID()), keys);
        it.SetItemShortcutText(keys);
    }
    return true;
}
