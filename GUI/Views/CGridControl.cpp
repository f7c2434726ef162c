/*
 * Draws the guide grid of a canvas view and answers the commands that change it. DrawUnderlay and
 * DrawOverlay test the same settings, so at most one of them goes on to Draw, which picks the kind
 * of grid and a key. DrawRetained looks for an object kept under m_id and that key, and has
 * BuildPixelGrid or BuildFieldGrid make one when none is found. Commands change a setting and call
 * Changed, which clears m_built if the shape is affected; the next draw then removes the kept grid
 * before looking. The origin is the grid's centre, with y growing towards "N".
 */
#include "GUI/Views/CGridControl.h"

#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Font.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const VS_RGBA kDark(140, 140, 140, 255);
const VS_RGBA kLight(214, 214, 214, 255);

// Strings are looked up in the "QObject" context, so a translation filed under another context
// name is not found.
QString GridTr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

VS_Vector GridAt(double x, double y)
{
    return VS_Vector(float(x), float(y), 0.0f);
}

void GridLine(VS_CanvasObjBuilder& builder, double x1, double y1, double x2, double y2)
{
    builder.AddVertice(GridAt(x1, y1));
    builder.AddVertice(GridAt(x2, y2));
}

// Text at a scale of the shared outline font, which gets its scale back.
class Lettering
{
public:
    // The old scale is read in the initialiser list, before the body sets the new one. Keep the
    // object's scope tight: whatever else uses the font while it lives gets this scale too.
    Lettering(VS_CanvasObjBuilder& builder, float scale)
        : m_builder(builder)
        , m_font(VS_Font::GetFont(1))
        , m_previous(m_font.GetScale())
    {
        m_font.SetScale(scale);
    }
    ~Lettering() { m_font.SetScale(m_previous); }
    void Text(double x, double y, char const* text) { m_font.DrawText(&m_builder, GridAt(x, y), text, 0.0f); }
    // The width of the text at this scale.
    float Width(char const* text) const
    {
        VS_Vector extent;
        m_font.GetStringWidth(text, extent);
        return extent.x;
    }
    VS_Font& Font() const { return m_font; }

private:
    VS_CanvasObjBuilder& m_builder;
    VS_Font& m_font;
    float m_previous;
};

// "S", "N", "E" and "W" around a box of half-sizes hx and hy, at 0.8.
void CompassLetters(VS_CanvasObjBuilder& builder, double hx, double hy)
{
    // The metrics are read before Lettering changes the scale, so the factors below carry the 0.8
    // themselves: 0.4 is half of a letter at 0.8, and 0.88 is a whole one plus a gap of 0.08.
    VS_Font& font = VS_Font::GetFont(1);
    const double H = font.GetAscent();
    const double A = font.GetLargestAdvance();
    const double advS = font.GetAdvance('S');
    const double advN = font.GetAdvance('N');
    builder.AddColor(kLight);
    builder.SetLineWidth(1.0f);
    Lettering text(builder, 0.8f);
    text.Text(-0.4 * advS, -hy - 0.88 * H, "S");
    text.Text(-0.4 * advN, hy + 0.08 * H, "N");
    text.Text(hx + 0.08 * A, -0.4 * H, "E");
    text.Text(-hx - 0.88 * A, -0.4 * H, "W");
}

} // namespace

// The id is taken once and kept for the control's life, because kept grids are found and removed
// by it.
CGridControl::CGridControl()
    : m_visible(UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(5), true))
    , m_id(VS_CanvasObjIdFriend::GetUniqueId())
{}

CGridControl::~CGridControl()
{
    // The manager may already be gone at shutdown, hence the test. The canvas is only forgotten,
    // not deleted: the control does not own it.
    if (VS_CanvasObjManager* objects = VS_CanvasObjManager::Instance())
        objects->RemoveCanvasObj(m_id);
    m_canvas = nullptr;
}

void CGridControl::SetWorldSize(int size)
{
    // An unchanged size keeps the built grid. A new one only marks it stale and asks for no
    // redraw, so the change shows at the next draw.
    if (size != m_worldSize)
        m_built = false;
    m_worldSize = size;
}

double CGridControl::GetAspectRatio() const
{
    return m_kind == eField ? 4.0 / 3.0 : 1.0;
}

void CGridControl::DrawUnderlay(CGraphicOps& ops)
{
    if (m_visible && m_overlay == 0)
        Draw(ops);
}

void CGridControl::DrawOverlay(CGraphicOps& ops)
{
    if (m_visible && m_overlay == 1)
        Draw(ops);
}

int CGridControl::FieldLevelOfDetail(double scale)
{
    // The limits are the ones at which BuildFieldGrid adds text: the compass letters from 0.025,
    // the outer numbers from 0.05, the inner ones from 0.1. Two scales with the same key therefore
    // give the same chart, and the limits must be changed in both places together.
    if (scale < 0.025)
        return 1;
    if (scale < 0.05)
        return 4;
    if (scale < 0.1)
        return 16;
    return 64;
}

void CGridControl::Draw(CGraphicOps& ops)
{
    // The normal grid looks the same at every scale and needs one key, 0, which FieldLevelOfDetail
    // does not return.
    if (m_kind == eNormal)
        DrawRetained(ops, 0.0f, false);
    else if (m_kind == eField)
        DrawRetained(ops, float(FieldLevelOfDetail(ops.GetDiscretizationScale())), true);
}

void CGridControl::DrawRetained(CGraphicOps& ops, float key, bool field)
{
    // Without a render part, a visual builder or the manager there is nowhere to build or keep a
    // grid, so this draw is skipped and m_built stays as it was.
    CGraphicOpsRend* rend = ops.RendPart();
    VS_CanvasObjManager* objects = VS_CanvasObjManager::Instance();
    if (!rend || !rend->HasVisualBuilder() || !objects)
        return;
    // Must come before the lookup, or the grid of the old settings would be found and drawn again.
    if (!m_built)
        objects->RemoveCanvasObj(m_id);
    // A miss is normal even while m_built is true: zooming to another level of detail asks for a
    // key not built yet.
    SmPtr<VS_Shader> grid = objects->GetCanvasObj(m_id, key, 2.0f);
    if (!grid) {
        VS_CanvasObjBuilder& builder = rend->GetVisualBuilder();
        builder.Begin(false);
        if (field)
            BuildFieldGrid(ops, ops.GetDiscretizationScale());
        else
            BuildPixelGrid(ops);
        VS_CanvasObj* made = builder.End();
        // m_built is still unchanged here, so after a failed build the next draw tries again.
        if (!made)
            return;
        m_built = true;
        grid = SmPtr<VS_Shader>(made);
        objects->AddCanvasObj(m_id, grid, key);
    }
    grid->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 1);
}

void CGridControl::BuildPixelGrid(CGraphicOps& ops)
{
    VS_CanvasObjBuilder& builder = ops.RendPart()->GetVisualBuilder();
    // With a world size of 1000, n is 10 and h is 500: lines run at 50 to 450 on both sides of the
    // axes, and the border at 500 is drawn separately. Below 200 there are no inner lines.
    const int n = m_worldSize / 100;
    const int h = m_worldSize / 2;
    // Light lines go into the object before dark ones, each colour as a line list of its own.
    for (bool dark : {false, true}) {
        builder.SetLineWidth(1.0f);
        builder.AddColor(dark ? kDark : kLight);
        builder.BeginLineList();
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 1; i < n; ++i) {
                const int c = 50 * i;
                // Every fourth line is dark: 200 and 400 go to the dark round, 50, 100, 150 and
                // 250 to the light one.
                if ((c % 200 == 0) != dark)
                    continue;
                if (pass == 0) {
                    GridLine(builder, c, -h, c, h);
                    GridLine(builder, -c, -h, -c, h);
                } else {
                    GridLine(builder, -h, c, h, c);
                    GridLine(builder, -h, -c, h, -c);
                }
            }
        builder.EndObject();
    }
    builder.SetLineWidth(3.0f);
    builder.AddColor(kDark);
    builder.BeginLineList();
    GridLine(builder, -h, 0, h, 0);
    GridLine(builder, 0, h, 0, -h);
    builder.EndObject();
    builder.BeginPolyline();
    // The first corner is repeated at the end to close the outline.
    for (VS_Vector const& v : {GridAt(-h, h), GridAt(h, h), GridAt(h, -h), GridAt(-h, -h), GridAt(-h, h)})
        builder.AddVertice(v);
    builder.EndObject();
    CompassLetters(builder, h, h);
}

void CGridControl::BuildFieldGrid(CGraphicOps& ops, double s)
{
    VS_CanvasObjBuilder& builder = ops.RendPart()->GetVisualBuilder();
    const int f = m_fields;
    // The 16 field chart is wider by a third, so that a field keeps about the same size: for a
    // world size of 1200, hw is 600 for 12 fields and 799 for 16, close to 50 units a field either
    // way.
    const int extent = f == 16 ? int(m_worldSize * 1.333333) : m_worldSize;
    const int hw = extent / 2;
    // Keeps the 4:3 shape that GetAspectRatio reports: hw 600 gives hh 450.
    const int hh = int(hw / 1.3333333);

    builder.SetLineWidth(1.0f);
    builder.AddColor(kDark);
    builder.BeginPolyline();
    for (VS_Vector const& v : {GridAt(-hw, -hh), GridAt(hw, -hh), GridAt(hw, hh), GridAt(-hw, hh), GridAt(-hw, -hh)})
        builder.AddVertice(v);
    builder.EndObject();
    builder.BeginLineList();
    for (int i = 1; i < f; ++i) {
        const int t = int(float(i) * float(hh) / float(f));
        GridLine(builder, -hw, -t, hw, -t);
        GridLine(builder, -hw, t, hw, t);
    }
    for (int i = 1; i < f; ++i) {
        const int t = int(float(i) * float(hw) / float(f));
        GridLine(builder, t, -hh, t, hh);
        GridLine(builder, -t, -hh, -t, hh);
    }
    builder.EndObject();
    builder.SetLineWidth(3.0f);
    builder.BeginLineList();
    GridLine(builder, 0, -hh, 0, hh);
    GridLine(builder, -hw, 0, hw, 0);
    builder.EndObject();
    builder.SetLineWidth(1.0f);
    builder.AddColor(kLight);
    builder.BeginLineList();
    GridLine(builder, -hw, -hh, hw, hh);
    GridLine(builder, hw, -hh, -hw, hh);
    if (m_tvSafe) {
        // A margin of 0.2 leaves 80 percent: hw 600 and hh 450 put the two lines at 360 above and
        // below the centre, reaching 480 to each side.
        const int sx = int(hw * (1.0f - m_tvSafeMargin));
        const int sy = int(hh * (1.0f - m_tvSafeMargin));
        GridLine(builder, -sx, -sy, sx, -sy);
        GridLine(builder, sx, sy, -sx, sy);
    }
    if (m_ratioField) {
        // The half-height of a picture as wide as the chart: hw 600 over 1.777777 gives lines at
        // 337 above and below the centre.
        const int r = int(hw / m_ratio);
        GridLine(builder, -hw, r, hw, r);
        GridLine(builder, -hw, -r, hw, -r);
    }
    builder.EndObject();

    if (s >= 0.025)
        CompassLetters(builder, hw, hh);
    VS_Font& font = VS_Font::GetFont(1);
    // Read outside the Lettering scopes below, so H and A do not follow the 0.6 and 0.5 set there,
    // and the offsets include those factors.
    const double H = font.GetAscent();
    const double A = font.GetLargestAdvance();
    char number[16];
    if (s >= 0.05) {
        Lettering text(builder, 0.6f);
        const double gx = 0.08 * A, gy = 0.08 * H;
        for (int i = 1; i < f; ++i) {
            std::snprintf(number, sizeof number, "%d", i);
            // Measured at the 0.6 scale, since numbers of one and two digits need different room
            // to end at the left edge or to sit centred on a line.
            const double w = text.Width(number);
            const int py = int(float(i) * float(hh) / float(f));
            const int px = int(float(i) * float(hw) / float(f));
            for (double y : {-py - 0.3 * H, py - 0.3 * H}) {
                text.Text(int(-hw - gx - w), int(y), number);
                text.Text(int(hw + gx), int(y), number);
            }
            for (double x : {px - 0.5 * w, -px - 0.5 * w}) {
                text.Text(int(x), int(-hh - 0.6 * H - gy), number);
                text.Text(int(x), int(hh + gy), number);
            }
        }
        // The last number, f, belongs to the border itself and is written once at each corner.
        std::snprintf(number, sizeof number, "%d", f);
        const double w = text.Width(number);
        for (double x : {-hw - w - 0.06 * A, hw + 0.06 * A})
            for (double y : {-hh - 0.66 * H, hh + 0.06 * H})
                text.Text(int(x), int(y), number);
    }
    if (s >= 0.1) {
        Lettering text(builder, 0.5f);
        for (int i = 1; i < f; ++i) {
            std::snprintf(number, sizeof number, "%d", i);
            const double w = text.Width(number);
            // px and py meet on the diagonals, so each number is written next to a crossing there,
            // on the side towards the vertical axis and away from the horizontal one.
            const int px = int(float(i) * float(hw) / float(f));
            const int py = int(float(i) * float(hh) / float(f));
            text.Text(int(px - w - 0.05 * A), int(-py - 0.55 * H), number);
            text.Text(int(px - w - 0.05 * A), int(py + 0.05 * H), number);
            text.Text(int(-px + 0.05 * A), int(-py - 0.55 * H), number);
            text.Text(int(-px + 0.05 * A), int(py + 0.05 * H), number);
        }
    }
}

void CGridControl::Changed(bool reshaped)
{
    // Showing, hiding or moving the grid over or under the drawing leaves its lines alone, so
    // those commands pass false and the kept object is used again.
    if (reshaped)
        m_built = false;
    if (m_canvas)
        m_canvas->Invalidate();
}

void CGridControl::OnNormalGrid()
{
    m_kind = eNormal;
    Changed(true);
}

void CGridControl::On12FieldGrid()
{
    m_kind = eField;
    m_fields = 12;
    Changed(true);
}

void CGridControl::On16FieldGrid()
{
    m_kind = eField;
    m_fields = 16;
    Changed(true);
}

void CGridControl::OnTVSafety()
{
    // Only the field chart reads this flag. Toggled under the normal grid it shows nothing, but is
    // remembered for the chart.
    m_tvSafe = !m_tvSafe;
    Changed(true);
}

void CGridControl::OnRatioField()
{
    m_ratioField = !m_ratioField;
    Changed(true);
}

void CGridControl::OnOverlayGrid()
{
    // Only 0 and 1 are stored, the two values that DrawUnderlay and DrawOverlay test for.
    m_overlay = m_overlay ? 0 : 1;
    Changed(false);
    // Over or under an empty cell looks the same: the place is said.
    if (GUT_AppServices* services = GUT_AppServices::Get())
        services->ShowHint(m_overlay ? GridTr("The grid is drawn over the drawings.")
                                     : GridTr("The grid is drawn under the drawings."));
}

void CGridControl::OnShowHideGrid()
{
    m_visible = !m_visible;
    Changed(false);
}

void CGridControl::OnUpdateNormalGrid(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_kind == eNormal, true);
}

void CGridControl::OnUpdate12FieldGrid(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_kind == eField && m_fields == 12, true);
}

void CGridControl::OnUpdate16FieldGrid(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_kind == eField && m_fields == 16, true);
}

void CGridControl::OnUpdateTVSafety(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_tvSafe, true);
}

void CGridControl::OnUpdateRatioField(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_ratioField, true);
}

void CGridControl::OnUpdateOverlayGrid(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(m_overlay != 0, false);
    OnUpdateOverlayGridMenu(cmd);
    // The menu update above clears the check, so it has to be set after that call.
    cmd->SetCheck(m_overlay != 0, false);
}

void CGridControl::OnUpdateOverlayGridMenu(GUT_CmdUI* cmd) const
{
    // Over or under the drawing shows only while the grid does.
    cmd->SetEnabled(m_visible);
    cmd->SetCheck(false, false);
    // The text names what the command will do next, not the present state: "Underlay" is offered
    // while the grid is over the drawing.
    cmd->SetText(UT_String(m_overlay ? GridTr("Underla&y") : GridTr("Overla&y")));
}

void CGridControl::OnUpdateShowHideGrid(GUT_CmdUI* cmd) const
{
    // Called first because it clears the check, which the next line then sets from the visibility.
    OnUpdateShowHideGridMenu(cmd);
    cmd->SetCheck(m_visible, false);
}

void CGridControl::OnUpdateShowHideGridMenu(GUT_CmdUI* cmd) const
{
    cmd->SetCheck(false, false);
    cmd->SetText(UT_FormatMessage(UT_String(m_visible ? GridTr("Hide %S") : GridTr("Show %S")), UT_String(GridTr("&Grid"))));
}
