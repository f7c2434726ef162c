/*
 * Drives text creation and editing as a state machine. A press picks the state (width drag, move,
 * highlighting or creation), the moves act on it, and the release goes back to editing, where the
 * keyboard is grabbed and a timer blinks the caret. The text itself is reached through
 * m_textAccess, while m_corners holds the box in model coordinates for hit tests and for the
 * frame. Escape, or a press away from the text, ends editing through LeaveEditing, StopEditing and
 * ResetTool, in that order.
 */
#include "GUI/DrawingTools/DT_TextTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>

namespace {

// The creation drag's trace, off unless asked for ("cvn.tools.text.debug=true").
Q_LOGGING_CATEGORY(lcTextTool, "cvn.tools.text", QtInfoMsg)

constexpr double kTextHandleRadius = 40.0;
// Compared with model coordinates, like the handle radius, so the reach on screen changes with the
// zoom.
constexpr double kTextBorderReach = 20.0;
constexpr double kTextMinimumWidth = 100.0;
constexpr VS_RGBA kTextFrameEditing{0, 200, 255, 255};
constexpr VS_RGBA kTextFrameDragging{64, 128, 255, 255};
// The first component sits in the lowest byte: 64, 128 and 255 pack to 0xFF8040, the same three
// values as the dragging frame.
constexpr unsigned long kTextHandleOutline = 64ul | (128ul << 8) | (255ul << 16);
constexpr unsigned long kTextHandleFill = 255ul | (255ul << 8) | (255ul << 16);

double TextToolDistance(GR_Point2d const& a, GR_Point2d const& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double DistanceToSegment(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double length2 = ex * ex + ey * ey;
    if (length2 == 0)
        return TextToolDistance(p, a);
    const double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2;
    if (t <= 0)
        return TextToolDistance(p, a);
    if (t >= 1)
        return TextToolDistance(p, b);
    return std::fabs((p.x - a.x) * ey - (p.y - a.y) * ex) / std::sqrt(length2);
}

void DrawTextFrame(CGraphicOps& ops, GR_Point2d const* corners, VS_RGBA const& colour)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    builder.BeginPolyline();
    builder.AddColor(colour);
    // Five vertices for four corners: the index wraps to corner 0 and closes the frame.
    for (int i = 0; i <= 4; ++i)
        builder.AddVertice(VS_Vector(float(corners[i % 4].x), float(corners[i % 4].y), 0.0f));
    builder.EndObject();
}

UT_String TextToolTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_TextTool", text));
}

} // namespace

DT_TextTool::DT_TextTool(DT_ToolContext& context)
    : CDrawTool(context)
    , m_blinkTimer(new QTimer(this))
{
    // The timer is a child of the tool, so Qt deletes it along with the tool.
    connect(m_blinkTimer, &QTimer::timeout, this, &DT_TextTool::OnBlinkTimeout);
}

DT_TextTool::~DT_TextTool() = default;

DT_DrawingToolManager& DT_TextTool::Manager() const
{
    return m_context->GetManager();
}

// Qt's flash time covers one showing and one hiding of the caret, so half of it is the time
// between two toggles: 1000 ms gives 500.
int DT_TextTool::BlinkPeriod()
{
    return QApplication::cursorFlashTime() / 2;
}

int DT_TextTool::GetBlinkInterval() const
{
    return m_blinkTimer->interval();
}

bool DT_TextTool::IsBlinking() const
{
    return m_blinkTimer->isActive();
}

// Without graphic ops the device coordinates are returned unchanged.
GR_Point2d DT_TextTool::Model(UT_Point const& point) const
{
    GR_Point2d model(point.x, point.y);
    if (CGraphicOps* ops = GetCurrentGrOps())
        ops->DeviceToModel(point, model);
    return model;
}

// Corner 2 carries the handle. Corners 0 and 1 span the width, and a width drag shifts corners 1
// and 2 together.
bool DT_TextTool::OnHandle(GR_Point2d const& point) const
{
    return TextToolDistance(point, m_corners[2]) <= kTextHandleRadius;
}

bool DT_TextTool::PointIsOnBorder(GR_Point2d const& point) const
{
    for (int i = 0; i < 4; ++i)
        if (DistanceToSegment(point, m_corners[i], m_corners[(i + 1) % 4]) <= kTextBorderReach)
            return true;
    return false;
}

// Without a text access the corners keep their last values.
void DT_TextTool::RefreshFrame()
{
    if (m_textAccess)
        m_textAccess->GetCurrentBox(m_corners);
    m_startPoint = m_corners[0];
}

// Takes the keyboard, which LeaveEditing gives back; a way out of editing that bypasses it would
// leave the keyboard grabbed.
void DT_TextTool::EnterEditing()
{
    m_state = eEditing;
    Manager().grabKeyboard();
    m_blinkTimer->start(BlinkPeriod());
}

void DT_TextTool::LeaveEditing()
{
    m_blinkTimer->stop();
    Manager().releaseKeyboard();
    m_state = eIdle;
}

void DT_TextTool::Invalidate() const
{
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

// Toggles the caret at once and restarts the timer, so the next toggle is a full interval away and
// not whatever was left of the old one.
void DT_TextTool::BlinkNow()
{
    CCanvas* canvas = m_context->GetCanvas();
    if (!Manager().GetDrawingView() || !canvas || !canvas->GetCanvas())
        return;
    OnBlinkTimeout();
    m_blinkTimer->start(BlinkPeriod());
}

void DT_TextTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& devicePoint, float)
{
    const GR_Point2d point = Model(devicePoint);
    // Does not test m_textAccess; both callers make sure that it is set.
    auto startHighlighting = [&] {
        m_textAccess->StartHighlighting(point);
        m_state = eHighlighting;
        m_textAccess->GetCurrentBox(m_corners);
    };
    if (m_state == eEditing) {
        // The handle is tested before the border because corner 2 lies on the border as well and
        // would otherwise start a move.
        if (OnHandle(point)) {
            m_state = eWidthDrag;
            RefreshFrame();
            // The drag is measured from the corner, not from the pointer, so the move sent at the
            // end of this method brings the edge under the pointer. On a level box, a press 10
            // units right of the corner widens it by 10 at once, provided the result reaches the
            // minimum width.
            m_currentPoint = m_lastPoint = m_corners[2];
        } else if (PointIsOnBorder(point)) {
            m_state = eMoving;
            // Measured from the pointer here, so the first move has a delta of zero and the text
            // does not jump.
            m_lastPoint = point;
            RefreshFrame();
            m_currentPoint = m_corners[2];
            if (m_textAccess)
                m_textAccess->BeginMove();
        } else if (m_textAccess && m_textAccess->PointIsOnText(point, false)) {
            startHighlighting();
        } else {
            // This press only ends the editing; a new text takes another one. StopEditing has to
            // come before ResetTool, which leaves no text layer current.
            LeaveEditing();
            if (m_textAccess)
                m_textAccess->StopEditing();
            ResetTool();
        }
    } else {
        auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
        // The tool's own access comes first; the context's current one is the fallback and is
        // adopted only if the press hits its text.
        DT_TextAccess* access = m_textAccess ? m_textAccess : vector ? vector->GetCurrentTextAccess() : nullptr;
        if (access && access->PointIsOnText(point, false)) {
            m_textAccess = access;
            startHighlighting();
        } else if (vector) {
            m_state = eCreateDrag;
            m_startPoint = point;
            UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
            // The mark spans the loading of the drawing and the creation of the text, so one undo
            // takes back both.
            if (undo)
                undo->OpenUndoMark();
            bool existed = true;
            Manager().LoadDrawingObj(&existed);
            m_textAccess = vector->GetCurrentTextAccess();
            // Start and end are the same point, as the width is still to come from the drag.
            if (m_textAccess)
                m_textAccess->CreateNewTextObject(m_startPoint, m_startPoint, existed, nullptr, GR_Vector2d(0, 0));
            if (undo)
                undo->CloseUndoMark(existed ? TextToolTr("New Text Object") : TextToolTr("Create Drawing"));
            RefreshFrame();
            m_currentPoint = m_corners[2];
        }
    }
    // Ends each press as a move of one point, so the new state takes effect before the pointer
    // moves; a text being created shows its minimum width right away.
    OnMouseMove(flags, &devicePoint, nullptr, 1);
}

void DT_TextTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    // Only the newest point of a batch is used. The drags measure from m_lastPoint or
    // m_startPoint, so the points passed over lose no distance.
    const GR_Point2d point = Model(points[count - 1]);
    switch (m_state) {
    case eWidthDrag: {
        const GR_Vector2d e = m_corners[1] - m_corners[0];
        const double length2 = e.x * e.x + e.y * e.y;
        // An edge of no length has no direction to project on and would divide by zero.
        if (length2 == 0)
            break;
        const GR_Vector2d d = point - m_lastPoint;
        // Keeps the part of the movement that runs along the top edge, so a rotated box widens in
        // its own direction. With the edge from (0, 0) to (200, 0) and a movement of (30, 12), t
        // is 6000 / 40000 = 0.15 and delta is (30, 0).
        const double t = (d.x * e.x + d.y * e.y) / length2;
        const GR_Vector2d delta(t * e.x, t * e.y);
        const GR_Point2d candidate = m_corners[1] + delta;
        const GR_Vector2d width = candidate - m_corners[0];
        // The distance alone would let the box flip over: with the edge above, a candidate at
        // (-150, 0) is long enough, but its dot product is negative. m_lastPoint advances only
        // when a candidate is accepted, so after refused moves the edge catches up with the
        // pointer instead of lagging behind it.
        if (TextToolDistance(candidate, m_corners[0]) >= kTextMinimumWidth && width.x * e.x + width.y * e.y >= 0) {
            m_corners[1] = candidate;
            m_corners[2] = m_corners[2] + delta;
            m_lastPoint = point;
        }
        break;
    }
    case eCreateDrag:
        qCDebug(lcTextTool).nospace() << "Current Point : " << point.x;
        // Only x follows the pointer, and never below the minimum: from a start at 50, a pointer
        // at 90 gives 150 and one at 220 gives 220. Dragging to the left keeps the minimum width.
        m_currentPoint.x = std::max(point.x, m_startPoint.x + kTextMinimumWidth);
        m_corners[1].x = m_corners[2].x = m_currentPoint.x;
        break;
    case eHighlighting:
        if (m_textAccess)
            m_textAccess->ContinueHighlighting(point);
        break;
    case eMoving: {
        const GR_Vector2d delta = point - m_lastPoint;
        m_lastPoint = point;
        // The corners are shifted by the same delta as the text, so the frame stays with it
        // without reading the box again.
        for (GR_Point2d& corner : m_corners)
            corner = corner + delta;
        if (m_textAccess)
            m_textAccess->MoveTextObject(delta);
        break;
    }
    default: break;
    }
    Invalidate();
}

void DT_TextTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& devicePoint)
{
    const GR_Point2d point = Model(devicePoint);
    switch (m_state) {
    case eWidthDrag:
        // The text gets its new width only now; during the drag just the corners of the frame
        // changed.
        if (m_textAccess)
            m_textAccess->SetCurrentTextBlockWidth(TextToolDistance(m_corners[0], m_corners[1]));
        EnterEditing();
        break;
    case eCreateDrag:
        // A click at x 50 was clamped to 150, a width of 100, which is not above the minimum, so
        // no block width is set. A drag to 220 sets 170.
        if (m_textAccess && m_currentPoint.x - m_startPoint.x > kTextMinimumWidth)
            m_textAccess->SetCurrentTextBlockWidth(m_currentPoint.x - m_startPoint.x);
        EnterEditing();
        break;
    case eHighlighting:
        if (m_textAccess)
            m_textAccess->StopHighlighting(point);
        EnterEditing();
        break;
    case eMoving:
        EnterEditing();
        if (m_textAccess)
            m_textAccess->EndMove();
        break;
    // Covers a release with no drag under way, such as the one after a press that ended the
    // editing.
    default: LeaveEditing(); break;
    }
    Invalidate();
    BlinkNow();
}

void DT_TextTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& devicePoint)
{
    const GR_Point2d point = Model(devicePoint);
    m_currentPoint = point;
    if (m_textAccess) {
        // A double click on the handle takes the text out of fixed-width mode, which also turns
        // the handle from a square into a circle.
        if (m_state == eEditing && OnHandle(point) && m_textAccess->IsCurrentInFixedWidthMode())
            m_textAccess->SetFixedWidthMode(false);
        if (m_textAccess->PointIsOnText(point, true)) {
            m_textAccess->SelectAll();
            // From idle the keyboard and the timer still have to be started; in the editing state
            // they already are.
            if (m_state == eIdle)
                EnterEditing();
        }
    } else if (auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context)) {
        DT_TextAccess* access = vector->GetCurrentTextAccess();
        if (access && access->PointIsOnText(point, true)) {
            m_textAccess = access;
            access->SelectAll();
            if (m_state == eIdle)
                EnterEditing();
        }
    }
    Invalidate();
}

bool DT_TextTool::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat)
{
    return OnKeyDown(key, autoRepeat, UT_String());
}

// Keys are acted on in the editing state and ignored during a drag. The result is false in every
// case, even for a key that changed the text.
bool DT_TextTool::OnKeyDown(PL_Keyboard::Key key, bool, UT_String const& text)
{
    if (m_state == eEditing) {
        if (key.escapeKey()) {
            LeaveEditing();
            if (m_textAccess)
                m_textAccess->StopEditing();
            ResetTool();
        } else if (m_textAccess) {
            m_textAccess->ManageKeyboardInput(key, text);
        }
        Invalidate();
        BlinkNow();
    } else if (m_state == eIdle) {
        Invalidate();
    }
    return false;
}

void DT_TextTool::OnBlinkTimeout()
{
    CCanvasViewInterface* view = Manager().GetDrawingView();
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    auto* drawingView = dynamic_cast<CDrawingViewInterface*>(view);
    if (!drawingView || !ops)
        return;
    // Not used by name, but it has to live until the caret is drawn: it ties the graphic ops to
    // the canvas for that time.
    GR_GraphicOpsCanvas bound(*ops, canvas ? canvas->GetCanvas() : nullptr);
    if (DT_OverlayWindow* overlay = drawingView->CreateOverlayWindow())
        DrawTextCursor(*overlay);
}

void DT_TextTool::DrawTextCursor(DT_OverlayWindow& overlay)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_state != eEditing || !m_textAccess || !ops)
        return;
    GR_Point2d top, bottom;
    m_textAccess->GetTextCursorWPos(top, bottom);
    // Converted on each toggle, so the caret follows a view that was panned or zoomed since the
    // last one.
    UT_Point from, to;
    ops->ModelToDevice(top, from);
    ops->ModelToDevice(bottom, to);
    if (m_caretOn)
        overlay.DrawTextCursor(*ops, from, to);
    else
        overlay.EraseTextCursor(*ops, from, to);
    // Flips only after a call that drew or erased; the early return above leaves the phase as it
    // was.
    m_caretOn = !m_caretOn;
}

void DT_TextTool::Draw(CGraphicOps& ops)
{
    switch (m_state) {
    case eEditing: {
        if (!m_textAccess)
            return;
        m_textAccess->DrawCurrentWithSelection(ops);
        // Typing can change the box, so it is read again at each repaint. The drag states draw the
        // corners as the moves left them, since the text may not have the new width yet.
        m_textAccess->GetCurrentBox(m_corners);
        DrawTextFrame(ops, m_corners, kTextFrameEditing);
        const VS_Vector handle(float(m_corners[2].x), float(m_corners[2].y), 0.0f);
        if (m_textAccess->IsCurrentInFixedWidthMode())
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, handle, 0.0, kTextHandleOutline, kTextHandleFill, 7.0);
        else
            VU_RendUtils::DrawFixedSizeFilledCircle(ops, handle, kTextHandleOutline, kTextHandleFill, 8.0);
        break;
    }
    case eHighlighting:
        if (m_textAccess)
            m_textAccess->DrawCurrentWithSelection(ops);
        DrawTextFrame(ops, m_corners, kTextFrameDragging);
        break;
    case eWidthDrag:
    case eCreateDrag:
    case eMoving: DrawTextFrame(ops, m_corners, kTextFrameDragging); break;
    default: break;
    }
}

RM_CursorManagerInterface::Cursor DT_TextTool::GetCursor(UT_Point const& devicePoint)
{
    const GR_Point2d point = Model(devicePoint);
    auto idle = [&] {
        return m_textAccess && m_textAccess->PointIsOnText(point, false) ? RM_CursorManagerInterface::eTextEdit
                                                                          : RM_CursorManagerInterface::eTextAdd;
    };
    // While editing, the tests run in the same order as in OnLButtonDown, so the cursor announces
    // what a press would do.
    switch (m_state) {
    case eEditing:
        if (OnHandle(point))
            return RM_CursorManagerInterface::eTimelineLeftRight;
        if (PointIsOnBorder(point))
            return RM_CursorManagerInterface::eDrag;
        return idle();
    case eWidthDrag: return RM_CursorManagerInterface::eTimelineLeftRight;
    case eHighlighting: return RM_CursorManagerInterface::eTextEdit;
    case eMoving: return RM_CursorManagerInterface::eDrag;
    default: return idle();
    }
}

void DT_TextTool::SetPenStyle(CPenStyle const&, OB_PenStyleUpdateData const& data) const
{
    if (data.m_kind != 2)
        return;
    // The update sent to the text names the fill colour but is given no colour id, so the global
    // font properties have to hold the new one first.
    if (CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle)
        FUI_GlobalFontPropObservable.m_fillColorId = CM_ColorId_t(pen->m_colorId);
    // A colour picked in a panel is an undoable change of the text.
    if (m_textAccess)
        m_textAccess->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eFillColor, true), true);
    Invalidate();
}

void DT_TextTool::SetFontProperties(OB_FontPropUpdateData const& data)
{
    if (!m_textAccess)
        return;
    m_textAccess->SetFontProperties(data, true);
    Invalidate();
}

bool DT_TextTool::SelectionExist() const
{
    // A selection counts only in the editing state; during a highlighting drag the answer is still
    // false.
    return m_textAccess && m_state == eEditing && m_textAccess->HasSelection();
}

bool DT_TextTool::SelectAll()
{
    if (!m_textAccess)
        return false;
    m_textAccess->SelectAll();
    return true;
}

bool DT_TextTool::IsSupportingFeature(Feature features) const
{
    // All requested bits must be among these two, so asking for a supported and an unsupported
    // feature together gives false.
    return (features & (eHoldsSelection | ePageObjects)) == features;
}

// Writes the state and, for editing alone, the length of the text's node path and its indices.
// RestoreSelection reads them in this order, so the two must change together. With no text access
// the path is empty and its length 0.
bool DT_TextTool::StoreSelection(CPersistentStore& store)
{
    store << std::int32_t(m_state);
    if (m_state == eEditing) {
        static UT_NodePosition const none;
        std::vector<unsigned> const& path = m_textAccess ? m_textAccess->GetCurrentPosition().Path() : none.Path();
        store << std::uint32_t(path.size());
        for (unsigned index : path)
            store << std::uint32_t(index);
    }
    return true;
}

bool DT_TextTool::RestoreSelection(CPersistentStore& store)
{
    std::int32_t state = 0;
    store >> state;
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!m_textAccess && vector)
        m_textAccess = vector->GetCurrentTextAccess();
    if (state == eEditing) {
        std::uint32_t count = 0;
        store >> count;
        UT_NodePosition position;
        // The bound limits the loop whatever count the store delivers.
        for (std::uint32_t i = 0; i < count && i < 4096; ++i) {
            std::uint32_t index = 0;
            store >> index;
            position.Append(index);
        }
        m_state = eEditing;
        Manager().grabKeyboard();
        m_blinkTimer->start(BlinkPeriod());
        // An empty path means that no text was current: ResetTool then takes back the editing
        // state just entered, with its keyboard grab and timer.
        if (position.Path().empty()) {
            if (m_textAccess)
                m_textAccess->SetCurrentTextLayer(nullptr);
            ResetTool();
        } else if (m_textAccess) {
            m_textAccess->SetCurrentPosition(position);
            m_textAccess->UpdateCurrentTextLayer(true);
        }
    } else {
        // Any state other than editing, a drag included, comes back as idle, because ResetTool
        // ends in LeaveEditing.
        if (m_textAccess)
            m_textAccess->SetCurrentTextLayer(nullptr);
        ResetTool();
    }
    return true;
}

void DT_TextTool::ResetTool()
{
    // Clears the layer on the old access first, as m_textAccess may be exchanged for the context's
    // current one below.
    if (m_textAccess)
        m_textAccess->SetCurrentTextLayer(nullptr);
    if (CCanvas* canvas = m_context->GetCanvas()) {
        if (auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context))
            m_textAccess = vector->GetCurrentTextAccess();
        if (m_textAccess)
            m_textAccess->SetCanvasWidget(canvas->GetWindow().GetQWidget());
    }
    LeaveEditing();
    if (auto* view = dynamic_cast<CDrawingViewInterface*>(Manager().GetDrawingView()))
        view->ReleaseOverlayWindow();
    // The next editing session starts by drawing the caret, not by erasing it.
    m_caretOn = true;
}
