// The renderer's labels, frames and the subdivision hot area.
#include <cmath>

#include "core/services/IMapServer.h"
#include "garmin/render/GarminMapRendering.h"
#include "garmin/render/GarminTyp.h"
#include "model/text/TextEncoding.h"

// Draws the labels in the order given, in three ways: a shield as a box through the styles, a line
// label turned along its line, any other label upright at its anchor. The selected font and, for
// upright labels, the alignment are remembered, so a run of like labels sets them once.
void GarminMapRendering::DrawLabels(CDC* dc, const std::vector<GarminLabelItem*>& labels, bool withoutHalo,
                                    const GarminRenderState& state) const
{
    const bool halo = !withoutHalo;
    const CFont* selected = nullptr;
    bool haveOffset = false;
    int lastOffset = 0;
    for (const GarminLabelItem* label : labels) {
        // Asked before each label, so a stop takes effect after at most the one being drawn.
        if (state.state.load() != GarminRenderState::kRunning)
            break;
        if (label->font != selected) {
            dc->SelectFont(label->font);
            selected = label->font;
        }
        const COLORREF colour = label->colour == kTypDefaultLabelColour ? RGB(0, 0, 0) : label->colour;
        if (label->IsShield()) {
            // The box gets the label's own colour, not the black put in above, so the default
            // marker still reaches the styles.
            m_typ.DrawLabelBox(dc, label->text, GetLabelRect(*label), label->colour);
            continue;
        }
        if (label->kind == GarminLabelItem::kLine) {
            dc->SetTextColor(colour);
            dc->SetTextAlign(TA_BOTTOM | TA_CENTER);
            DrawRotatedText(dc, label->anchor, label->direction, label->text, halo);
            // The alignment is now the line label's, so the next upright label must set its own
            // even if its offset equals the last one.
            haveOffset = false;
            continue;
        }
        dc->SetTextColor(colour);
        const bool dot =
            m_typ.DrawPointDot(dc, label->anchor, label->offset, label->kind == GarminLabelItem::kPolygon);
        // The text hangs from its bottom edge. Without a dot it is centred on the anchor's height:
        // 12 high at y 100 with no offset, its bottom goes to 106 and it covers 94 to 106. With a
        // dot it stands above the offset point.
        const int dy = dot ? 0 : label->extent.cy / 2;
        const int ox = label->offset.cx;
        // Without a sideways offset the text is centred on the anchor; with one it starts at the
        // offset.
        if (!haveOffset || ox != lastOffset) {
            dc->SetTextAlign(ox == 0 ? TA_BOTTOM | TA_CENTER : TA_BOTTOM);
            haveOffset = true;
            lastOffset = ox;
        }
        DrawHaloText(dc, label->anchor.x + ox, label->anchor.y - label->offset.cy + dy, label->text, halo);
    }
}

void GarminMapRendering::DrawHaloText(CDC* dc, int x, int y, std::wstring_view text, bool halo)
{
    if (halo) {
        // Made once per thread: both the render thread and a printout write labels.
        thread_local CPen white = [] {
            CPen pen;
            pen.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3,
                             RGB(255, 255, 255));
            return pen;
        }();
        // The outline is stroked first and the text written over it, so only the outer half of the
        // 3 wide stroke, 1.5 units, shows as the halo.
        dc->BeginPath();
        dc->TextOut(x, y, text);
        dc->EndPath();
        CPen* old = dc->SelectObject(&white);
        dc->StrokePath();
        // The pen belongs to this thread, so the device context must not keep it selected.
        dc->SelectObject(old);
    }
    dc->TextOut(x, y, text);
}

// Turns the text about the anchor so that its baseline runs towards direction, which is a second
// point and not a vector.
void GarminMapRendering::DrawRotatedText(CDC* dc, CPoint anchor, CPoint direction, std::wstring_view text,
                                         bool halo)
{
    const int dx = direction.x - anchor.x;
    const int dy = direction.y - anchor.y;
    // Text running straight to the right needs no transform. Two equal points also end here, which
    // keeps the length below from being 0.
    if (dy == 0 && dx >= 0) {
        DrawHaloText(dc, anchor.x, anchor.y, text, halo);
        return;
    }
    const int mode = dc->SetGraphicsMode(GM_ADVANCED);
    XFORM saved;
    dc->GetWorldTransform(saved);
    const double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    const float c = static_cast<float>(dx / len);
    const float s = static_cast<float>(dy / len);
    const float x = static_cast<float>(anchor.x), y = static_cast<float>(anchor.y);
    XFORM rotation;
    rotation.eM11 = c;
    rotation.eM12 = s;
    rotation.eM21 = -s;
    rotation.eM22 = c;
    // The shift keeps the anchor where it is. With anchor (100, 50) and direction (100, 90), c is
    // 0, s is 1 and the shift is (150, -50): the anchor maps to itself and (110, 50) to (100, 60),
    // so the text runs downwards.
    rotation.eDx = (-x * c + y * s) + x;
    rotation.eDy = (-y * c - x * s) + y;
    dc->SetWorldTransform(rotation);
    DrawHaloText(dc, anchor.x, anchor.y, text, halo);
    // The transform goes back before the mode, since GDI refuses to leave the advanced mode while
    // a transform other than the identity is set.
    dc->SetWorldTransform(saved);
    dc->SetGraphicsMode(mode);
}

void GarminMapRendering::DrawFrame(CDC* dc, GarminRenderState& state, double north, double east, double south,
                                   double west, CFont* font, std::string_view name, bool diagonal)
{
    std::lock_guard lock(state.drawingLock);
    // Five points close the outline; the sixth adds the diagonal from north-east to south-west.
    const GarminLatLon corners[6] = {{north, east}, {south, east}, {south, west},
                                     {north, west}, {north, east}, {south, west}};
    IMapServer* server = state.DrawServer();
    m_typ.DrawLine(kFrameLineCode, dc, server, corners, diagonal ? 6 : 5, nullptr, nullptr, nullptr);
    if (!font)
        return;
    CPoint sw, se;
    // Longitude comes first here, while the corners above are latitude first.
    if (!server->GeoToClientPt(west, south, &sw, IMapServer::kAllowOutside) ||
        !server->GeoToClientPt(east, south, &se, IMapServer::kAllowOutside))
        return;
    const std::wstring text = AnsiToWideString(name);
    // The name is drawn only when narrower than the bottom edge: on an edge of 80 pixels a text of
    // 79 is drawn and one of 80 is not.
    if (dc->GetTextExtent(text).cx < se.x - sw.x)
        dc->TextOut(se.x, se.y, text);
}

void GarminMapRendering::DrawHotArea(CDC* dc)
{
    CPen pen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    CBrush brush;
    brush.CreateHatchBrush(HS_DIAGCROSS, RGB(0xC0, 0xC0, 0xC0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(CRect(0, 0, kHotAreaSize, kHotAreaSize));
    // Both old objects go back before the local pen and brush are destroyed, as GDI does not
    // delete a selected object.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
