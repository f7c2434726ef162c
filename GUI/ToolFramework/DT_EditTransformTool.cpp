/*
 * Lets the user drag the placement of a texture or gradient fill with two manipulators built from
 * the same matrix. The working one follows the pointer, the resting one keeps the last placement
 * written, and the difference between them decides whether there is anything to write. A press
 * picks a handle or a zone, moves draw the working manipulator on the canvas overlay, and the
 * release writes the matrix into the contour's colour. Pasting a stored matrix takes the same
 * writing path.
 */
#include "GUI/ToolFramework/DT_EditTransformTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_Color.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"

#include <QCoreApplication>

#include <cmath>

namespace {

enum class FillKind { eNone, eTexture, eLinear, eRadial };

// Sorts a colour by how its fill can be placed. A null colour, a plain one or a gradient of
// another type gives eNone, which callers take as nothing to edit.
FillKind TextureFillKindOf(CM_BaseColorObj const* colour)
{
    if (!colour)
        return FillKind::eNone;
    if (colour->GetKindOfColor() == CM_BaseColorObj::eTexture)
        return FillKind::eTexture;
    if (colour->GetKindOfColor() != CM_BaseColorObj::eColor)
        return FillKind::eNone;
    auto const* gradient = dynamic_cast<CM_Color const*>(colour);
    if (!gradient)
        return FillKind::eNone;
    switch (gradient->GetColorType()) {
    case CM_Color::eLinearGradient: return FillKind::eLinear;
    case CM_Color::eRadialGradient: return FillKind::eRadial;
    default: return FillKind::eNone;
    }
}

std::unique_ptr<DT_TransformManipulator> MakeTextureFillManipulator(FillKind kind, GR_Matrix2x3 const& m)
{
    switch (kind) {
    case FillKind::eTexture: return std::make_unique<DT_TextureManipulator>(m);
    case FillKind::eLinear: return std::make_unique<DT_LinearGradientManipulator>(m);
    case FillKind::eRadial: return std::make_unique<DT_RadialGradientManipulator>(m);
    default: return nullptr;
    }
}

// Six finite numbers are not enough, since the matrix must also be invertible. With a=1, b=2, c=2,
// d=4 the determinant is 1*4 - 2*2 = 0, so that matrix is refused.
bool UsableTextureMatrix(GR_Matrix2x3 const& m)
{
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v))
            return false;
    GR_Matrix2x3 inverse;
    return inverse.MatrixInverse(m);
}

// The manipulator as a canvas object of the overlay.
class TextureManipulatorOverlay : public CCanvasObj
{
public:
    // Borrows the manipulator, which must outlive the overlay object; OnMouseMove builds it on the
    // stack for a single draw.
    explicit TextureManipulatorOverlay(DT_TransformManipulator* manipulator)
        : m_manipulator(manipulator)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_manipulator)
            m_manipulator->Draw(ops);
    }

private:
    DT_TransformManipulator* m_manipulator;
};

} // namespace

DT_EditTransformTool::DT_EditTransformTool(DT_ToolContext& context)
    : CDrawTool(context)
    , m_picking(2)
    , m_selection(std::make_unique<DT_DrawingSelection>())
{}

DT_EditTransformTool::~DT_EditTransformTool()
{
    DropManipulators();
    m_selection->Clear();
    m_picking.Flush();
}

UT_String DT_EditTransformTool::GetTextureClipboardFormat()
{
    return UT_String("Celvane Texture Mapping 3.5");
}

UT_String DT_EditTransformTool::GetCopyClipboardName()
{
    return UT_String("cvn/texturematrix");
}

std::list<UT_String> const& DT_EditTransformTool::GetSupportedClipboardNames()
{
    static const std::list<UT_String> names{GetCopyClipboardName()};
    return names;
}

// The manipulators and the contour go together: m_resting being set is what SelectionExist
// reports, and a contour left behind could be written to after its zone was let go.
void DT_EditTransformTool::DropManipulators()
{
    m_working.reset();
    m_resting.reset();
    m_contour = nullptr;
}

// Does not repaint; OnKeyDown invalidates the canvas itself after calling it.
void DT_EditTransformTool::ResetTool()
{
    DropManipulators();
    m_dragging = 0;
    m_selection->Clear();
}

// Runs one picking pass with the resting manipulator drawn last, over the drawing, so its handles
// can be hit as well as the zones. Null means that the pass could not begin or nothing was hit.
// The caller flushes m_picking once it is done with the returned object.
GR_ManipulableObj* DT_EditTransformTool::GetFrontMostObject(UT_Point const& point)
{
    if (!m_picking.Begin(*m_context))
        return nullptr;
    m_picking.Draw(*m_context);
    if (m_resting)
        m_resting->Draw(m_picking.GetGrOps());
    m_picking.End();
    GR_ManipulableObj* picked = m_picking.PickAt(point);
    m_picking.Terminate(*m_context);
    return picked;
}

void DT_EditTransformTool::SelectContour(GR_Contour* contour)
{
    // A null contour leaves the present choice alone, unlike a contour whose colour cannot be
    // placed, which drops it.
    if (!contour)
        return;
    UT_SharedPtr<GR_Color> colour = contour->GetInsideColor();
    CGraphicOps* ops = GetCurrentGrOps();
    const FillKind kind =
        colour && ops ? TextureFillKindOf(ops->GetColor(colour->GetColorID()).GetBaseColorObj()) : FillKind::eNone;
    if (kind == FillKind::eNone) {
        DropManipulators();
        return;
    }
    // Two separate objects from one matrix: sharing one would make every drag look unchanged to
    // ModifySelectionPermenantly.
    m_working = MakeTextureFillManipulator(kind, colour->GetMatrix());
    m_resting = MakeTextureFillManipulator(kind, colour->GetMatrix());
    m_contour = contour;
}

void DT_EditTransformTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    GR_ManipulableObj* picked = GetFrontMostObject(point);
    CCanvas* canvas = m_context->GetCanvas();
    // Handles are tried before zones, so a press on a handle starts a drag and keeps the chosen
    // zone. The id is copied into m_dragged before the flush, because the picked object is not
    // used after it.
    if (auto* handle = dynamic_cast<GR_AnchorData<DT_TransformManipulator::Pickable>*>(picked)) {
        m_dragged.SetId(handle->GetData().GetId());
        m_anchor = point;
        m_dragging = 1;
        m_picking.Flush();
        if (canvas)
            canvas->BeginOverlay();
        return;
    }
    if (picked && DT_DrawingSelection::IsSelectable(picked)) {
        // The earlier zone is let go first, so one zone at most is edited at a time.
        ResetTool();
        if (auto* zone = dynamic_cast<GR_SolidContourData*>(picked)) {
            if (GR_DrawingAccess* access = GetDrawingAccess())
                m_selection->AddToSelection(*access, picked);
            // Reads the contour from the picked object, so it has to come before the flush.
            SelectContour(zone->m_contour);
            m_picking.Flush();
            if (canvas)
                canvas->BeginOverlay();
            return;
        }
    }
    m_picking.Flush();
    DropManipulators();
    if (canvas)
        canvas->BeginOverlay();
}

// Works out the placement from the resting matrix and the whole way from the press to the pointer,
// not from the previous move. A press at x=10 followed by moves to 15 and 30 gives the drags 10 to
// 15 and 10 to 30, so rounding does not add up along the way. Without a resting manipulator or
// graphics the working matrix comes back unchanged, or a default one when there is none.
GR_Matrix2x3 DT_EditTransformTool::DraggedMatrix(UT_Point const& point) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops || !m_resting)
        return m_working ? m_working->GetMatrix() : GR_Matrix2x3();
    GR_Point2d from, to;
    ops->DeviceToModel(m_anchor, from);
    ops->DeviceToModel(point, to);
    return m_resting->MoveManipulator(m_dragged, from, to);
}

void DT_EditTransformTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_dragging || !m_working || !m_resting || !points || count == 0)
        return;
    // The newest point of the batch is enough, since the matrix depends on the end point and not
    // on the path.
    UT_Point const& at = points[count - 1];
    if (!TestDelta(at))
        return;
    m_working->SetMatrix(DraggedMatrix(at));
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    if (canvas && ops) {
        TextureManipulatorOverlay overlay(m_working.get());
        canvas->DrawOverlay(*ops, *ops, overlay, false);
    }
}

void DT_EditTransformTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CCanvas* canvas = m_context->GetCanvas();
    // Every press ends by opening the overlay, whether or not it hit a handle, so it is closed
    // before asking if a drag was under way.
    if (canvas)
        canvas->EndOverlay();
    if (m_dragging && m_working && m_resting && TestDelta(point)) {
        // The matrix is computed again for the release point, which may lie beyond the last move
        // handled.
        m_working->SetMatrix(DraggedMatrix(point));
        ModifySelectionPermenantly();
        // Has to follow the write: with both matrices equal beforehand, ModifySelectionPermenantly
        // would find nothing to do. From here the next drag starts at the new placement.
        m_resting->SetMatrix(m_working->GetMatrix());
    }
    m_dragging = 0;
    if (canvas)
        canvas->Invalidate();
}

// Writes nothing while the two matrices are equal, so no empty undo step appears. The new colour
// keeps the colour id and changes its matrix alone; the contour's children receive it too.
void DT_EditTransformTool::ModifySelectionPermenantly()
{
    if (!m_working || !m_resting || !m_contour || m_working->GetMatrix() == m_resting->GetMatrix())
        return;
    UT_SharedPtr<GR_Color> inside = m_contour->GetInsideColor();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (!inside || !access)
        return;
    UT_SharedPtr<GR_Color> colour = GR_Color::CreateWith(inside->GetColorID(), m_working->GetMatrix());
    DT_DrawingToolManager::UndoScope undo(
        m_context->GetManager().GetUndoRedo(*access),
        UT_String(QCoreApplication::translate("DT_EditTransformTool", "Edit Transform Tool")));
    try {
        access->BeginOperations(1);
        access->SetContourAndChildrenColor(m_contour, colour);
        access->EndOperations(true);
    } catch (...) {
        // The undo scope is closed on the failing path as well, before the exception goes on to
        // the caller.
        undo.Close();
        throw;
    }
    undo.Close();
}

bool DT_EditTransformTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!key.escapeKey())
        return false;
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

void DT_EditTransformTool::Draw(CGraphicOps& ops)
{
    if (!m_selection->IsEmpty())
        m_selection->Draw(ops);
    // Draws the placement last written; during a drag the moving manipulator comes from the
    // overlay in OnMouseMove instead.
    if (m_resting)
        m_resting->Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_EditTransformTool::GetCursor(UT_Point const& point)
{
    std::int32_t id = 0;
    // During a drag the grabbed handle decides the cursor, even when the pointer has left it;
    // otherwise the handle under the pointer does.
    if (m_dragging) {
        id = m_dragged.GetId();
    } else {
        CGraphicOps* ops = GetCurrentGrOps();
        if (!m_resting || !ops)
            return RM_CursorManagerInterface::eSelect;
        id = m_resting->IsOverManipulator(point, *ops);
    }
    switch (id) {
    case DT_TransformManipulator::eNone: return RM_CursorManagerInterface::eSelect;
    case DT_TransformManipulator::eMove: return RM_CursorManagerInterface::eDrag;
    case DT_TransformManipulator::eRotate: return RM_CursorManagerInterface::eRotateC;
    case DT_TransformManipulator::eXAxis:
    case DT_TransformManipulator::eYAxis:
    case DT_TransformManipulator::eCorner: {
        CGraphicOps* ops = GetCurrentGrOps();
        // The resize cursor follows the handle's angle on screen, so it stays right for a rotated
        // fill. Without a working manipulator or graphics the angle counts as 0.
        const double angle =
            m_working && ops ? m_working->GetAngleInDegreeForManipulator(DT_TransformManipulator::Id(id), *ops) : 0.0;
        return RM_CursorManagerInterface::GetClosestDirectionnalCursor(angle);
    }
    case DT_TransformManipulator::eTopMiddle:
    case DT_TransformManipulator::eRightMiddle: return RM_CursorManagerInterface::ePerspectiveAction;
    default: return RM_CursorManagerInterface::eNoCursor;
    }
}

// The record is the name, a flag and, when the flag is 1, the six matrix numbers. Without a chosen
// zone it ends after a flag of 0. AddFromStore reads the same order, so both must change together.
void DT_EditTransformTool::SerializeToStore(CPersistentStore& store)
{
    store << GetCopyClipboardName();
    if (!m_resting) {
        store << std::int32_t(0);
        return;
    }
    GR_Matrix2x3 const& m = m_resting->GetMatrix();
    store << std::int32_t(1) << m.a << m.b << m.c << m.d << m.tx << m.ty;
}

bool DT_EditTransformTool::AddFromStore(CPersistentStore& store)
{
    if (!m_working)
        return false;
    UT_String name;
    store >> name;
    if (!(name == GetCopyClipboardName()))
        return false;
    std::int32_t flag = 0;
    store >> flag;
    if (flag == 0)
        return false;
    GR_Matrix2x3 m;
    store >> m.a >> m.b >> m.c >> m.d >> m.tx >> m.ty;
    // The matrix is checked before m_working is touched, so a refused record leaves the zone and
    // its manipulators as they were.
    if (!UsableTextureMatrix(m))
        return false;
    m_working->SetMatrix(m);
    // Goes through the same write as a drag, and the resting matrix is brought level afterwards
    // for the same reason.
    ModifySelectionPermenantly();
    if (m_resting)
        m_resting->SetMatrix(m_working->GetMatrix());
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}
