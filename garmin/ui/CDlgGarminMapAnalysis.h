// "Garmin Map Analysis": text reports about a Garmin map set and its styles in a read-only
// output field, chosen from the "&Commands" menu. The reports are GarminAnalysisReports';
// the paths and the TYP mode are kept in the settings store.
#pragma once

#include <string>

#include <QDialog>

#include "garmin/render/tools/GarminAnalysisReports.h"
#include "resources/CommandIds.h"

class QAction;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;

class CDlgGarminMapAnalysis : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGarminMapAnalysis";
    static constexpr const wchar_t* kCaption = L"Garmin Map Analysis";

    // The paths of the current map configuration stand in for empty fields.
    CDlgGarminMapAnalysis(QWidget* parent, const std::wstring& mapPath, const std::wstring& typPath);
    ~CDlgGarminMapAnalysis() override;

    std::wstring GetMapPath() const;
    std::wstring GetTypPath() const;
    GarminTypMode GetTypMode() const;

    void OnListElements(bool undefinedOnly);
    void OnListTiles();
    // `box` stands in for the input box in tests; null asks the user.
    void OnListBoxTiles(const std::wstring* box = nullptr);
    void OnListSubdivBoundaries();
    // `output` stands in for the save dialog in tests; null asks the user.
    void OnExtractTypFile(const std::wstring* output = nullptr);
    // `folder` stands in for the folder picker in tests; null asks the user.
    void OnExtractEmbeddedTypImages(const std::wstring* folder = nullptr);
    void OnExtractTypFileImages(const std::wstring* folder = nullptr);

    QAction* FindCommand(unsigned id) const;
    QLineEdit* MapPathField() const { return m_mapPath; }
    QLineEdit* TypPathField() const { return m_typPath; }
    QPlainTextEdit* Output() const { return m_output; }
    QRadioButton* ModeButton(int mode) const { return m_modes[mode]; }

private:
    void Show(const GarminReport& report);
    void Browse(QLineEdit* field, const QString& title);
    // The picker (or the test's folder), remembered as the next start.
    ChooseFolder FolderChooser(const std::wstring* folder);

    std::wstring m_mapPathInitial, m_typPathInitial;
    QMenuBar* m_menu;
    QLineEdit* m_mapPath;
    QLineEdit* m_typPath;
    QRadioButton* m_modes[3];
    QPlainTextEdit* m_output;
};
