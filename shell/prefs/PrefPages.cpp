// The twenty pages of the sheet, in tree order.
#include <QVBoxLayout>

#include "shell/prefs/CPrefCalibration.h"
#include "shell/prefs/CPrefDevice.h"
#include "shell/prefs/CPrefDiagrams.h"
#include "shell/prefs/CPrefElevation.h"
#include "shell/prefs/CPrefGarminMap.h"
#include "shell/prefs/CPrefGeneral.h"
#include "shell/prefs/CPrefGeoSearch.h"
#include "shell/prefs/CPrefImportExport.h"
#include "shell/prefs/CPrefKeyboard.h"
#include "shell/prefs/CPrefGestures.h"
#include "shell/prefs/CPrefMouse.h"
#include "shell/prefs/CPrefPrinting.h"
#include "shell/prefs/CPrefProxy.h"
#include "shell/prefs/CPrefReliefShading.h"
#include "shell/prefs/CPrefRouting.h"
#include "shell/prefs/CPrefSheet.h"
#include "shell/prefs/CPrefStyle.h"
#include "shell/prefs/CPrefTop50Map.h"
#include "shell/prefs/CPrefUnits.h"
#include "shell/prefs/CPrefUpdate.h"
#include "shell/prefs/CPrefWorldMap.h"

namespace {

// The relief shading page stores through its own OnOK, which also checks its fields.
class ReliefShadingPage : public CPrefPage {
public:
    ReliefShadingPage(Settings& copy, QWidget* parent)
        : CPrefPage(copy, CPrefReliefShading::kDialogId, QStringLiteral("Relief Shading"), parent)
    {
    }
    // The inner OnOK decides the result, so fields it refuses make this false. As that call also
    // stores, values reach the copy here and not just in OnOK. With no inner page there is nothing
    // to refuse.
    bool OnKillActive() override { return !m_page || m_page->OnOK(); }
    // The inner result is lost here; a refusal can be reported only through OnKillActive.
    void OnOK() override
    {
        if (m_page)
            m_page->OnOK();
    }

protected:
    // Until this has run, m_page is null and the methods above leave the copy alone. The inner
    // page is a child of this one, so Qt deletes it.
    void OnInitDialog() override
    {
        m_page = new CPrefReliefShading(m_copy, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
    }

private:
    CPrefReliefShading* m_page = nullptr;
};

} // namespace

namespace shell {

// The order of the list is the page order, and its 20 entries have to agree with kPrefPageCount,
// by which ClampPrefPage limits an index.
std::vector<CPrefPage*> MakePrefPages(Settings& copy, QWidget* parent, IMapTileServerFactory* tileServers)
{
    // These two are made ahead of the list because other pages take pointers to them: geo search,
    // elevation and update get the proxy page, elevation also the raster map page. The same
    // objects then go into the list at indices 4 and 10; creating new ones there would tie those
    // pages to objects outside the list.
    auto* rasterMap = new CPrefTop50Map(copy, parent);
    auto* proxy = new CPrefProxy(copy, parent);
    return {
        new CPrefGeneral(copy, parent),
        new CPrefStyle(copy, parent),
        new CPrefUnits(copy, parent),
        new CPrefWorldMap(copy, parent),
        rasterMap,
        new CPrefGarminMap(copy, parent),
        new CPrefMouse(copy, parent),
        new CPrefGestures(copy, parent),
        new CPrefKeyboard(copy, parent),
        new CPrefPrinting(copy, parent),
        proxy,
        new CPrefDevice(copy, parent),
        new CPrefGeoSearch(copy, proxy, parent),
        new CPrefCalibration(copy, parent, tileServers),
        new CPrefDiagrams(copy, parent),
        new CPrefElevation(copy, proxy, rasterMap, parent),
        new ReliefShadingPage(copy, parent),
        new CPrefRouting(copy, parent),
        new CPrefUpdate(copy, proxy, parent),
        new CPrefImportExport(copy, parent),
    };
}

} // namespace shell
