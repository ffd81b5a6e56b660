// "Osm XML Wizard": the project converted to OpenStreetMap XML (OsmXmlConverter) in an
// editable box with the conversion report below it; the text can be copied, generated
// again or saved, edits included. Resizable; the size is kept under
// "Appearance\OsmXmlWizard".
#pragma once

#include <string>

#include <QDialog>

#include "model/items/MetaItem.h"

class QPlainTextEdit;
class QPushButton;
class Settings;

class CDlgOsmXmlWizard : public QDialog {
public:
    static constexpr const wchar_t* kPlacementKey = L"Appearance\\OsmXmlWizard";

    CDlgOsmXmlWizard(QWidget* parent, const MetaItem& item, const Settings* settings);

    QPlainTextEdit* Xml() const { return m_xml; }
    QPlainTextEdit* Report() const { return m_report; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* DoneButton() const { return m_done; }

    // "&Reset": converts again, replacing the text and its edits.
    void Regenerate();
    // "&Copy" and "&Save...".
    void CopyText();
    void SaveText();

protected:
    void done(int result) override;

private:
    MetaItem m_item;
    QPlainTextEdit* m_xml;
    QPlainTextEdit* m_report;
    QPushButton* m_help;
    QPushButton* m_copy;
    QPushButton* m_reset;
    QPushButton* m_save;
    QPushButton* m_done;
};
