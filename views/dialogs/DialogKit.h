// What the tool and edit dialogs share: the window side of IFormHost, and the combos of
// symbols, length units and Garmin colours, and the "?" button.
#pragma once

#include <cstdint>
#include <map>

#include "views/dialogs/FormHost.h"

class QComboBox;
class QPushButton;
class QWidget;

// Boxes over the dialog; the refused field gets the focus.
class DialogFormHost : public IFormHost {
public:
    explicit DialogFormHost(QWidget* dialog) : m_dialog(dialog) {}
    void AddField(int controlId, QWidget* widget) { m_fields[controlId] = widget; }

    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override;
    void FocusField(int controlId) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    QWidget* m_dialog;
    std::map<int, QWidget*> m_fields;
};

// "Default" (item data -1), then each waypoint symbol with its image (item data = index).
void FillSymbolCombo(QComboBox* combo);
// The length units as "name (abbreviation)".
void FillLengthUnitCombo(QComboBox* combo);
// The 17 Garmin colours in table order, each with a swatch (item data = the colour).
void FillColorCombo(QComboBox* combo);
// "?", opening the help topic `context`; disabled while no help handler is installed.
QPushButton* MakeHelpButton(QWidget* parent, uint32_t context);
