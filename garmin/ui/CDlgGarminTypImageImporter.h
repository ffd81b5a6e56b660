// "Garmin Typ Image Importer": a small image from a file or the clipboard shown as the
// bitmap text of TYP style sources (mkgmap's XPM and MapTk's notation), in a read-only
// monospace field the user copies from. The work is GarminTypImageImporter's.
#pragma once

#include <QDialog>

#include "garmin/render/tools/GarminTypImageImporter.h"

class IClipboard;
class QPlainTextEdit;
class QPushButton;

class CDlgGarminTypImageImporter : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGarminTypImageImporter";
    static constexpr const wchar_t* kCaption = L"Garmin Typ Image Importer";

    // `clipboard` is the one "Paste" reads; null: the window layer's.
    explicit CDlgGarminTypImageImporter(QWidget* parent = nullptr, IClipboard* clipboard = nullptr);

    QPlainTextEdit* Output() const { return m_output; }
    QPushButton* PasteButton() const { return m_paste; }
    QPushButton* FromFileButton() const { return m_fromFile; }
    QPushButton* HelpButton() const { return m_help; }
    QPushButton* DoneButton() const { return m_done; }

    void OnPaste();
    void OnFromFile();
    void OnHelp();

protected:
    void done(int result) override;

private:
    void ShowText();

    GarminTypImageImporter m_importer;
    IClipboard* m_clipboard;
    QPlainTextEdit* m_output;
    QPushButton* m_paste;
    QPushButton* m_fromFile;
    QPushButton* m_help;
    QPushButton* m_done;
};
