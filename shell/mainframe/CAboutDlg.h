// The About box: the program's name and version, its legal notice, the maker's address and
// the version history; EULA and Licensing open those texts through the main window's
// commands. It keeps its size and place.
#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CAboutDlg : public QDialog {
public:
    // The maker's address shown in the box.
    static constexpr const char* kContactAddress = "lomvarendo@example.org";

    // `sendCommand` runs a command of the main window (the agreement, the licences).
    CAboutDlg(QWidget* owner, std::function<void(unsigned)> sendCommand);

    QLabel* GetIcon() const { return m_icon; }
    QLabel* GetNameLabel() const { return m_name; }
    QLabel* GetLegalLabel() const { return m_legal; }
    QPlainTextEdit* GetHistory() const { return m_history; }
    QPushButton* GetEulaButton() const { return m_eula; }
    QPushButton* GetLicensingButton() const { return m_licensing; }

protected:
    void done(int result) override;

private:
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_legal;
    QPlainTextEdit* m_history;
    QPushButton* m_eula;
    QPushButton* m_licensing;
};
