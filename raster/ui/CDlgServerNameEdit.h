// "Edit Server": the title and URL template of one tile server, and a Test button that
// fetches tile (0, 0, 0) through it and shows it.
#pragma once

#include <QDialog>

#include "raster/download/TileServerList.h"
#include "raster/download/TileStore.h"

class CTileCtrl;
class IMapTileServerFactory;
class QLineEdit;
class QPushButton;
class Settings;

class CDlgServerNameEdit : public QDialog {
public:
    enum : int { kTitleEdit = 1000, kUrlEdit = 1001, kTestButton = 1047 };
    static constexpr const wchar_t* kNewCaption = L"New Download Server";
    static constexpr const wchar_t* kEditCaption = L"Edit Download Server";

    // `server` fills the fields when given; `servers` makes the test client (none: Test
    // is greyed).
    CDlgServerNameEdit(QWidget* parent, const Settings& settings, IMapTileServerFactory* servers,
                       const std::wstring& caption, const TileServer* server = nullptr);

    // The pair entered, after OK.
    TileServer GetServer() const;

    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* UrlEdit() const { return m_url; }
    QPushButton* TestButton() const { return m_test; }
    const TileStore& GetStore() const { return m_store; }

    // Fetches and shows the test tile; false after a warning.
    bool Test();
    // OK: only with both fields filled.
    void accept() override;

private:
    // Warns and focuses the first empty field.
    bool Validate();

    const Settings& m_settings;
    IMapTileServerFactory* m_servers;
    QLineEdit* m_title;
    QLineEdit* m_url;
    QPushButton* m_test;
    CTileCtrl* m_view;
    TileStore m_store;
};
