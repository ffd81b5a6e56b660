// "Elevation": the ascent and descent model, the local SRTM folders and the ordered list of
// elevation sources, each enabled by its check. A source's setting is its rank times two
// plus one when enabled; the list shows them by rank and stores the rows' order. The test
// of the source at the caret runs on a worker inside a modal progress dialog; Cancel fails
// it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/services/GeoElevServer.h"
#include "shell/prefs/CPrefPage.h"

class CPrefProxy;
class CPrefTop50Map;
class QListWidget;

using ElevSourceValues = std::array<int, kElevSourceCount>;

// The source indices in list order: by rank, equal ranks in index order.
std::array<int, kElevSourceCount> ElevSourceOrder(const ElevSourceValues& values);
// The row's display text of a source index (0..7).
std::wstring ElevSourceText(int source);
// The note a failed test of `source` shows with the values as typed; empty: none.
std::wstring ElevSourceNote(int source, const std::wstring& top50Folder, const std::wstring& account,
                            const std::wstring& srtm3Path, const std::wstring& srtm1Path);

class CPrefElevation : public CPrefPage {
public:
    CPrefElevation(Settings& copy, CPrefProxy* proxy, CPrefTop50Map* rasterMap, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // Test hook: the maker of the sources the test asks.
    void SetElevServers(IElevServerFactory* factory) { m_factory = factory; }
    // The test of the source at the caret ("&Test"); the text of its box.
    void OnTest();
    // "&Up" and "D&own" on the row at the caret.
    void MoveCurrent(int step);

protected:
    void OnInitDialog() override;

private:
    void ShowModel(const Settings& s);
    void ShowSources(const Settings& s);
    bool ReadUnsignedField(QLineEdit* field, unsigned& value);

    CPrefProxy* m_proxy;
    CPrefTop50Map* m_rasterMap;
    IElevServerFactory* m_factory;
    QLineEdit* m_threshold = nullptr;
    QLineEdit* m_distance = nullptr;
    QLineEdit* m_limit = nullptr;
    QLineEdit* m_srtm1 = nullptr;
    QLineEdit* m_srtm3 = nullptr;
    QListWidget* m_list = nullptr;
    QCheckBox* m_smooth = nullptr;
    QLineEdit* m_timeout = nullptr;
    QLineEdit* m_account = nullptr;
};
