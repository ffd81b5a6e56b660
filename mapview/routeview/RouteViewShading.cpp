/*
 * Draws the current map, relief shading over it, or the shading alone, and keeps the frame's
 * no-data message in step with what was shaded. Settings and the elevation source reach the
 * shading through the two Apply methods, and DrawMap then uses whatever they left. The menu
 * commands never touch the shading directly: they edit a copy of the settings and hand it to the
 * document.
 */
#include "mapview/routeview/RouteViewShading.h"

#include <algorithm>

#include "core/CAppDoc.h"
#include "core/services/IFrameMessages.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewServers.h"
#include "model/settings/Settings.h"
#include "resources/CommandIds.h"

RouteViewShading::RouteViewShading(CRouteMapView& view, CAppDoc& doc, RouteViewServers& servers)
    : m_view(view), m_doc(doc), m_servers(servers)
{
}

bool RouteViewShading::DrawMap(CDC& dc, bool* pending)
{
    // Both paths below share this, so the out-of-memory text also appears when shading lies over
    // the raster map.
    const auto baseMap = [&] {
        const bool drawn = m_view.CMapView::DrawMap(dc, pending);
        // A raster picture that could not be assembled shows the view's out-of-memory text.
        if (!drawn && m_view.GetServer() == m_servers.RasterServer() &&
            m_servers.GetRasterServer().GetDrawError() != 0)
            m_view.OnDrawOutOfMemory(dc);
        return drawn;
    };
    if (!m_shading.GetElevationSource() || !m_shading.IsEnabled()) {
        SayShadingNoData(false);
        return baseMap();
    }
    // The map must be drawn before the shading that covers it. With the base map switched off in
    // the settings, baseMap is not called at all and only the shading counts for the result.
    const bool map = m_bBaseMapUnderShading && baseMap();
    const bool shading = m_shading.Draw(&dc, m_view.GetServer(), pending);
    // A source without data there shades the view as flat ground: the user learns why.
    if (!dc.IsPrinting() && m_shading.GetJob().HasImage())
        SayShadingNoData(m_shading.FoundNoData());
    return map || shading;
}

void RouteViewShading::SayShadingNoData(bool noData)
{
    // DrawMap calls this on every paint, so only a change may reach the message pane. Otherwise
    // each repaint would write over other messages.
    if (noData == m_bShadingNoDataSaid)
        return;
    m_bShadingNoDataSaid = noData;
    auto* frame = dynamic_cast<IFrameMessages*>(m_doc.GetFrame());
    if (!frame)
        return;
    if (noData)
        frame->SetMessageText(CRouteMapView::kNoElevationData);
    else
        frame->ShowIdleMessage();
}

void RouteViewShading::ApplyShadingSettings()
{
    const Settings& s = m_doc.GetSettings();
    m_bBaseMapUnderShading = s.m_ShadingMapEnable;
    m_shading.Configure(s.m_ShadingEnable, s.m_ShadingAltitude, s.m_ShadingAzimuth, s.m_ShadingZFactor,
                        s.m_ShadingQuality);
}

void RouteViewShading::ApplyElevationSource()
{
    // The list was rebuilt: a new source may sit at the old one's address.
    if (!m_shading.SetElevationSource(m_doc.FindActiveElevationProvider()))
        m_shading.Restart();
}

void RouteViewShading::RegisterCommands(CommandTarget& commands)
{
    // Each change goes through the document, which answers with update code 17.
    const auto apply = [this](auto change) {
        Settings settings = m_doc.GetSettings();
        change(settings);
        m_doc.ApplySettings(settings);
    };
    commands.OnCommand(kCmdShadingEnable, [apply](unsigned) {
        apply([](Settings& s) { s.m_ShadingEnable = !s.m_ShadingEnable; });
    });
    commands.OnUpdate(kCmdShadingEnable, [this](CCmdUI& ui) {
        const bool source = m_shading.GetElevationSource() != nullptr;
        ui.Enable(source);
        ui.SetCheck(source && m_doc.GetSettings().m_ShadingEnable ? 1 : 0);
    });
    commands.OnCommand(kCmdShadingImproveQuality, [apply](unsigned) {
        // A lower number means better quality, and 0 is the best: 2 becomes 1, while 0 stays 0.
        apply([](Settings& s) { s.m_ShadingQuality = std::max(s.m_ShadingQuality - 1, 0); });
    });
    commands.OnUpdate(kCmdShadingImproveQuality,
                      [this](CCmdUI& ui) { ui.Enable(m_shading.GetQuality() > 0); });
    commands.OnCommand(kCmdShadingReduceQuality, [apply](unsigned) {
        apply([](Settings& s) {
            // The worst level is kQualityCount - 1, and the setting stops there.
            if (s.m_ShadingQuality + 1 < ReliefShading::kQualityCount)
                ++s.m_ShadingQuality;
        });
    });
    commands.OnUpdate(kCmdShadingReduceQuality, [this](CCmdUI& ui) {
        ui.Enable(m_shading.GetQuality() + 1 < ReliefShading::kQualityCount);
    });
}
