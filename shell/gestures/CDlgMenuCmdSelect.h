// The command picker: every main-menu command by its menu path.
#pragma once

#include <string>

#include <QDialog>

class QComboBox;

class CDlgMenuCmdSelect : public QDialog {
public:
    CDlgMenuCmdSelect(const std::wstring& caption, unsigned cmd, QWidget* parent = nullptr);

    // True with the chosen command after OK.
    static bool Ask(QWidget* parent, const std::wstring& caption, unsigned& cmd);

    unsigned GetCommand() const;
    QComboBox* GetList() const { return m_list; }

private:
    QComboBox* m_list;
};
