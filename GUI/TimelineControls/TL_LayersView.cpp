/*
 * Paints the timeline's row panel and turns mouse input on it into calls on the TL_LayerList.
 * TL_LayersView is the window: it handles the icon header itself and passes input for the rows,
 * shifted into scroller coordinates, to m_scroll, which scrolls the TL_LayersControl. The control
 * holds no rows; it asks the list by index, changes the selection there and calls
 * NotifySelectionListeners, which comes back to both classes as OnNotified. A press, its moves and
 * its release share m_selectedAtPress, m_dropRow and m_dragOver, so DragOver can preview a drop
 * that Drop then carries out.
 */
#include "GUI/TimelineControls/TL_LayersView.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayerList.h"
#include "Service/DragDrop/DD_DropMode.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace {

// Row height in pixels. Painting and hit tests divide by it while UpdateFromList stacks rows by
// TL_Layer::GetLayerHeight(), so the two must stay equal or clicks land on the wrong row.
constexpr int kRow = 19;

// Looks the text up at run time in the TL_LayersView context; Qt gives back the source text when
// there is no translation.
UT_String LayersText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LayersView", text));
}

// Drag support for a drop mode: move, else link, else copy.
unsigned long LayersDragSupport(const DD_DropMode& mode)
{
    if (mode.IsMove())
        return 1;
    if (mode.IsLink())
        return 4;
    return 2;
}

} // namespace

TL_LayersControl::TL_LayersControl(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{}

// Zero without a list, which is why loops and range checks on Rows() may use m_list without
// testing it first.
int TL_LayersControl::Rows() const
{
    return m_list ? m_list->GetNumberOfLayers() : 0;
}

void TL_LayersControl::RefreshRow(int row)
{
    if (row >= 0 && row < Rows())
        m_list->GetLayer(row)->Refresh();
}

// Goes by the flags that Draw sets on the rows, not by the list's selection, so it finds the rows
// painted as selected, including collapsed parents marked for a selected child.
void TL_LayersControl::RefreshSelectedRows()
{
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* layer = m_list->GetLayer(i);
        if (layer->IsSelected() || layer->IsChildSelected())
            layer->Refresh();
    }
}

// Needs a list; callers have checked the row against Rows() first, which proves there is one.
void TL_LayersControl::SelectOnly(int row)
{
    RefreshSelectedRows();
    RefreshRow(row);
    m_list->SetSelection(TL_Selection(row));
    m_list->NotifySelectionListeners();
}

void TL_LayersControl::ClearSelection()
{
    // A press on a control without a list ends up here too, because any row index is past zero
    // rows.
    if (!m_list)
        return;
    RefreshSelectedRows();
    m_list->SetSelection(TL_Selection());
    m_list->NotifySelectionListeners();
}

void TL_LayersControl::SetLayerList(TL_LayerList* list)
{
    m_list = list;
    if (!list)
        return;
    // From here on a selection change reruns the layout through OnNotified. The two calls below do
    // the same once for the state the list already has.
    list->AddSelectionListener(*this);
    UpdateFromList();
    UpdateCurrentSelectedLayer(true);
}

// Rows may be new objects after a rebuild, so window, parent, size and position are set again on
// each pass. With a height of 19, row 3 sits at y 57.
void TL_LayersControl::UpdateFromList()
{
    int y = 0;
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* layer = m_list->GetLayer(i);
        layer->SetBasicWindow(GetBasicWindow());
        layer->SetParent(this);
        layer->SetSize(GetWidth(), TL_Layer::GetLayerHeight());
        layer->SetPosition(0, y);
        y += TL_Layer::GetLayerHeight();
    }
}

// Moves the current mark to the row the selection names. Only rows whose mark differs are touched,
// so an unchanged selection causes no repaint, and an index that matches no row clears the mark.
void TL_LayersControl::UpdateCurrentSelectedLayer(bool refresh)
{
    if (!m_list)
        return;
    const int current = m_list->GetSelection().GetCurrentSelectedLayer();
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* layer = m_list->GetLayer(i);
        const bool want = i == current;
        if (want == layer->IsCurrent())
            continue;
        if (!want && !layer->IsCurrent())
            continue;
        layer->SetCurrentMode(want);
        if (refresh)
            layer->Refresh();
    }
}

void TL_LayersControl::UpdateData(bool refresh)
{
    UpdateFromList();
    UpdateCurrentSelectedLayer(refresh);
}

void TL_LayersControl::OnNotified(TL_Notifier*)
{
    UpdateData(true);
}

void TL_LayersControl::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* layer = m_list->GetLayer(i);
        layer->SetSize(width, layer->GetHeight());
    }
}

// The view uses the widest row as a lower limit for the content width, so long rows can be reached
// by scrolling.
int TL_LayersControl::GetMinimalWidth() const
{
    int widest = 0;
    for (int i = 0; i < Rows(); ++i)
        widest = std::max(widest, m_list->GetLayer(i)->GetMinimalWidth());
    return widest;
}

int TL_LayersControl::GetMinimalHeight() const
{
    return Rows() * kRow;
}

namespace {

// Where the control's view ends (exclusive), in its own coordinates: its
// viewport's right edge when it scrolls in one, else its own.
int VisibleRight(const TL_VisualControl& control)
{
    // A scrolled control can reach far beyond the panel. With the portion at 30, a width of 200
    // and the control at 0, the visible part ends at 230.
    for (const TL_VisualControl* up = control.GetParent(); up; up = up->GetParent())
        if (const auto* portion = dynamic_cast<const TL_PortionVisualControl*>(up))
            return portion->GetXPortionPosition() + portion->GetWidth() - control.GetPositionX();
    return control.GetWidth();
}

} // namespace

void TL_LayersControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height)
{
    (void)x;
    const int n = Rows();
    if (n == 0)
        return;
    const int ox = originX + GetPositionX();
    const int oy = originY + GetPositionY();
    const TL_Selection selection = m_list->GetSelection();
    const int visibleRight = VisibleRight(*this);
    // Only rows touching the strip are painted: y 19 with height 19 gives first 1 and last 37 / 19
    // = 1. Both ends are limited to rows that exist.
    const int first = std::min(std::max(y, 0) / kRow, n - 1);
    const int last = std::min(n - 1, (y + height - 1) / kRow);
    for (int r = first; r <= last; ++r) {
        TL_Layer* layer = m_list->GetLayer(r);
        // A collapsed parent shows that a row hidden under it is selected. The list is asked only
        // for rows that are collapsed and have children.
        layer->SetChildSelectedMode(layer->IsCollapsed() && layer->HasChild() && m_list->ChildIsSelected(r));
        layer->SetSelectedMode(selection.IsLayerIncluded(r));
        layer->SetVisibleRight(visibleRight);
        layer->Draw(toolbox, ox, oy, 0, 0, width, kRow);
    }
    // The guide line needs an accepted target on a row that still exists; the list may have shrunk
    // since m_dropRow was set.
    if (m_dropRow < 0 || !m_dropAccepted || m_dropRow >= n)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    if (!window)
        return;
    // The mask keeps the guide line inside the visible part of the rows, right of the radio
    // buttons. The old mask is put back afterwards because the rest of the painting goes through
    // the same window.
    const UT_Rect saved = window->GetRectangleMask();
    const UT_Rect v = GetBaseVisibleRectangle(UT_Rect(0, 0, GetWidth(), GetHeight()));
    const int e = m_list->GetLayer(m_dropRow)->GetRadioButtonExtent();
    UT_Rect mask(std::max(saved.left, v.left + e), std::max(saved.top, v.top),
                 std::min(saved.right, v.right + e - TL_Layer::GetLayerIndent() - 2), std::min(saved.bottom, v.bottom));
    // Rectangles that do not meet give a right edge left of the left one; an empty mask replaces
    // that.
    if (mask.right <= mask.left || mask.bottom <= mask.top)
        mask = UT_Rect(0, 0, 0, 0);
    window->SetRectangleMask(mask);
    // Two pixels wide and as high as all rows, at the indent the dropped rows would get: a drop
    // depth of 2 puts it three indents plus 2 from the left edge.
    toolbox->DrawInvertTracker(TL_Layer::GetLayerIndent() * (m_dropDepth + 1) + ox + 2, oy, 2, n * kRow);
    window->SetRectangleMask(saved);
}

// Returning this asks for the mouse capture, which the moves and the release need to start a drag
// or finish a click; nullptr ends the gesture at the press.
TL_VisualControl* TL_LayersControl::OnLeftButtonDown(int x, int y, Flags flags)
{
    m_pressPoint = UT_Point(x, y);
    const int r = y / kRow;
    // The sign of y is tested separately because -5 / 19 is 0 in C++ and would hit the first row.
    if (y < 0 || r >= Rows()) {
        ClearSelection();
        return nullptr;
    }
    TL_Layer* layer = m_list->GetLayer(r);
    // The row may toggle its own shown state in OnLeftButtonDown. Comparing before and after is
    // how the control learns of it and knows to tell the list.
    const bool shown = layer->IsShown();
    const int rx = x - layer->GetPositionX();
    const int ry = y - layer->GetPositionY();
    layer->OnLeftButtonDown(rx, ry, flags);
    if (layer->IsShown() != shown) {
        m_list->UpdateLayerShowState(r);
        layer->Refresh();
        return nullptr;
    }
    // Expanding or collapsing can rebuild the rows, so layer must not be used after either call.
    if (layer->TestCollapseControlHit(rx, ry)) {
        if (layer->IsCollapsed())
            m_list->ExpandLayer(r);
        else
            m_list->CollapseLayer(r);
        return nullptr;
    }
    TL_Selection current = m_list->GetSelection();
    // Adds the pressed row to those already selected. A row that is selected already is left alone
    // here and removed in OnLeftButtonUp, so a press on it can still begin a drag of the whole
    // selection.
    if (flags.IsDiscontinuousSelection()) {
        TL_Selection next;
        for (int i = 0; i < Rows(); ++i)
            if (current.IsLayerIncluded(i)) {
                next.AddLayer(i);
                RefreshRow(i);
            }
        if (!next.IsLayerIncluded(r)) {
            next.AddLayer(r);
            m_list->SetSelection(next);
            RefreshRow(r);
            m_list->NotifySelectionListeners();
            // Tells the release that this press has made its choice; without it, a row just added
            // would be taken out again on release.
            m_selectedAtPress = true;
        }
    } else if (flags.IsShiftPressed()) {
        // The anchor is the topmost selected row, or the pressed row when nothing is selected.
        // With rows 3 and 6 selected, a press on 5 selects 3 to 5 and drops 6; a press on 1
        // selects 1 to 3.
        int anchor = r;
        for (int i = 0; i < Rows(); ++i)
            if (current.IsLayerIncluded(i)) {
                anchor = i;
                break;
            }
        RefreshSelectedRows();
        TL_Selection next(anchor);
        for (int i = std::min(anchor, r); i <= std::max(anchor, r); ++i) {
            next.AddLayer(i);
            RefreshRow(i);
        }
        m_list->SetSelection(next);
        m_list->NotifySelectionListeners();
        m_selectedAtPress = true;
    } else if (flags.IsAlternatePressed()) {
        RefreshSelectedRows();
        // The list works out which children belong, so the result is read back to learn which rows
        // to refresh, then set and announced.
        m_list->SetSelectionWithChilds(TL_Selection(r));
        const TL_Selection result = m_list->GetSelection();
        for (int i = 0; i < Rows(); ++i)
            if (result.IsLayerIncluded(i))
                RefreshRow(i);
        RefreshRow(r);
        m_list->SetSelection(result);
        m_list->NotifySelectionListeners();
        m_selectedAtPress = true;
    } else if (!current.IsLayerIncluded(r)) {
        // Pressing a row that is already selected changes nothing yet, so several rows can be
        // dragged together; OnLeftButtonUp narrows the selection to one row if no drag came.
        SelectOnly(r);
        m_selectedAtPress = true;
    }
    m_lastFlags = flags;
    return this;
}

void TL_LayersControl::OnRightButtonDown(int, int y, Flags)
{
    if (!m_list)
        return;
    const int r = y / kRow;
    if (y < 0 || r >= Rows()) {
        ClearSelection();
        return;
    }
    // A press inside a multiple selection keeps it, so a menu for the selection covers all of its
    // rows.
    if (!m_list->GetSelection().IsLayerIncluded(r))
        SelectOnly(r);
}

void TL_LayersControl::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    const bool dragging = window && window->GetDragObject();
    // m_dragOver marks a drag that entered from elsewhere; one begun here shows as this control's
    // capture together with a drag object in the window.
    if (m_dragOver || (capture == this && dragging)) {
        Drop(flags);
    } else if (capture == this && !m_selectedAtPress && m_list) {
        (void)x;
        const int r = y / kRow;
        if (y >= 0 && r < Rows()) {
            if (flags.IsDiscontinuousSelection()) {
                TL_Selection selection = m_list->GetSelection();
                // The last selected row cannot be removed this way: with rows 2 and 5 selected, a
                // click on 5 leaves 2, and a further click on 2 changes nothing.
                if (selection.GetNumberOfLayers() > 1 && selection.IsLayerIncluded(r)) {
                    selection.RemoveLayer(r);
                    m_list->SetSelection(selection);
                    RefreshRow(r);
                    m_list->NotifySelectionListeners();
                }
            } else if (!flags.IsShiftPressed() && !flags.IsAlternatePressed()) {
                SelectOnly(r);
            }
        }
    }
    // Both flags belong to one gesture and are reset however it ended, or the next release would
    // be misread.
    m_dragOver = false;
    m_selectedAtPress = false;
}

void TL_LayersControl::OnLeftDoubleClick(int x, int y, Flags flags)
{
    const int r = y / kRow;
    if (y < 0 || r >= Rows())
        return;
    TL_Layer* layer = m_list->GetLayer(r);
    layer->OnLeftDoubleClick(x - layer->GetPositionX(), y - layer->GetPositionY(), flags);
}

void TL_LayersControl::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    const bool dragObject = window && window->GetDragObject();
    if (m_dragOver || (capture == this && dragObject)) {
        DragOver(x, y, flags);
        return;
    }
    if (!capture) {
        if (dragObject || !window || Rows() == 0)
            return;
        // Parts scrolled off to the left or top still have coordinates inside the control, so they
        // are ruled out through the visible rectangle.
        const UT_Rect visible = GetVisibleRectangle(UT_Rect(0, 0, GetWidth(), GetHeight()));
        if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight() || x < visible.left || y < visible.top)
            return;
        const int r = y / kRow;
        if (r < Rows()) {
            // The note, else the name, which a deep row or a narrow panel
            // cuts off at its right.
            const TL_Layer* layer = m_list->GetLayer(r);
            window->ShowToolTip(layer->GetAnnotation().empty() ? &layer->GetName() : &layer->GetAnnotation());
        }
        return;
    }
    if (capture != this || !m_list || !window)
        return;
    if (!m_list->IsSelectionComplete())
        return;
    // A drag starts once the pointer leaves a small box around the press: 4 pixels in both
    // directions is still a click, 5 in one direction is a drag.
    if (std::abs(x - m_pressPoint.x) <= 4 && std::abs(y - m_pressPoint.y) <= 4)
        return;
    // A row left from an earlier drag could match in DragOver and make it return before testing
    // anything.
    m_dropRow = -1;
    TL_DragObject* object = m_list->CreateSelectionDragObject(true, true, true);
    // No drop is allowed until DragOver has tested a target.
    window->SetDragSupport(0);
    window->StartDrag(object);
}

// Rows outside the list are skipped, so callers can pass row - 1 and row + 1 without testing for
// the ends.
void TL_LayersControl::SetLine(int row, int mode)
{
    if (row < 0 || row >= Rows())
        return;
    TL_Layer* layer = m_list->GetLayer(row);
    layer->SetLineMode(TL_Layer::LineMode(mode));
    layer->Refresh();
}

// A gap is marked on both rows beside it, so the neighbours are cleared along with the row itself.
void TL_LayersControl::ClearLines(int row)
{
    SetLine(row, TL_Layer::NoLine);
    SetLine(row + 1, TL_Layer::NoLine);
    SetLine(row - 1, TL_Layer::NoLine);
}

void TL_LayersControl::DragOver(int, int y, Flags flags)
{
    TL_BasicWindow* window = GetBasicWindow();
    const int n = Rows();
    if (!window || n == 0)
        return;
    // A pointer above or below the rows counts as being on the first or last one: with 5 rows, y
    // stays within 0 to 94.
    y = std::clamp(y, 0, n * kRow - 1);
    const int i = y / kRow;
    const int p = y % kRow;
    // The top 4 pixels of a row mean the gap above it, the bottom 4 the gap below, and 4 to 14 the
    // row itself. At y 60 the row is 3 and p is 3, so the gap above row 3 is meant.
    const int zone = p <= 3 ? TL_Layer::LineAbove : (p >= kRow - 4 ? TL_Layer::LineBelow : TL_Layer::NoLine);
    // Nothing is redone while row, zone and flags stay the same. Once the fallback further down
    // has removed the lines, the mode no longer matches the zone and the target is tested again on
    // the next move.
    if (i == m_dropRow && int(m_list->GetLayer(i)->GetLineMode()) == zone && flags == m_lastFlags)
        return;
    if (m_dropRow >= 0)
        ClearLines(m_dropRow);
    bool onto = false;
    bool below = false;
    if (zone == TL_Layer::LineAbove) {
        SetLine(i, TL_Layer::LineAbove);
        SetLine(i - 1, TL_Layer::LineBelow);
    } else if (zone == TL_Layer::LineBelow) {
        SetLine(i, TL_Layer::LineBelow);
        SetLine(i + 1, TL_Layer::LineAbove);
        below = true;
    } else {
        onto = true;
    }
    RefreshRow(i);
    // The guide line crosses all rows, so the whole control is refreshed and not just the rows
    // with lines.
    Refresh();
    m_dropRow = i;

    int target = i;
    bool lastRowCase = false;
    // Decides what the gap below row i means. At equal depth the drop goes after row i. At
    // different depths it goes before row i + 1 and takes that row's depth: below a row of depth 0
    // followed by its child of depth 1, it lands at depth 1. Below the last row, target -1 with
    // onto set stands for the top level.
    if (zone == TL_Layer::LineBelow) {
        if (i == n - 1) {
            target = -1;
            onto = true;
            lastRowCase = true;
        } else if (m_list->GetLayer(i + 1)->GetDepth() != m_list->GetLayer(i)->GetDepth()) {
            target = i + 1;
            below = false;
        }
    }
    if (lastRowCase)
        m_dropDepth = 0;
    else
        m_dropDepth = (target < 0 ? -1 : m_list->GetLayer(target)->GetDepth()) + (onto ? 1 : 0);

    if (m_dragOver) {
        // The list receives the mode by reference and may change it while testing, so the drag
        // support is worked out from it afterwards.
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        TL_DragObject* object = window->GetDragObject();
        if (object && m_list->TestExternalMoveOnLayer(*object, mode, target, flags, onto, below)) {
            window->SetDragSupport(LayersDragSupport(mode));
            m_dropAccepted = true;
        } else {
            window->SetDragSupport(0);
            m_dropAccepted = false;
        }
    } else if (m_list->TestMoveSelectionOnLayer(target, onto, below)) {
        window->SetDragSupport(1);
        m_dropAccepted = true;
    } else {
        // The list refused the gap, so its lines go and the drop is tried as a child of row i
        // instead. Drop picks its target from the line mode; lines left in place would send it
        // back to the refused gap.
        if (zone == TL_Layer::LineBelow) {
            SetLine(i, TL_Layer::NoLine);
            SetLine(i + 1, TL_Layer::NoLine);
        } else if (zone == TL_Layer::LineAbove) {
            SetLine(i, TL_Layer::NoLine);
            SetLine(i - 1, TL_Layer::NoLine);
        }
        if (zone == TL_Layer::NoLine) {
            window->SetDragSupport(0);
            m_dropAccepted = false;
        } else if (m_list->TestMoveSelectionOnLayer(i, true, below)) {
            window->SetDragSupport(1);
            m_dropAccepted = true;
            m_dropDepth = m_list->GetLayer(i)->GetDepth() + 1;
        } else {
            window->SetDragSupport(0);
            m_dropAccepted = false;
        }
    }
    m_lastFlags = flags;
}

void TL_LayersControl::Drop(Flags flags)
{
    const int n = Rows();
    const int d = m_dropRow;
    if (d < 0 || d >= n)
        return;
    // The line mode set by DragOver is the only record of the zone, so it is read before
    // ClearLines wipes it.
    const TL_Layer::LineMode m = m_list->GetLayer(d)->GetLineMode();
    bool onto = m == TL_Layer::NoLine;
    bool below = m == TL_Layer::LineBelow;
    ClearLines(d);
    int target = d;
    // Has to map a gap to a target just as DragOver does, or the rows would land somewhere other
    // than the preview showed.
    if (!onto && below) {
        if (d != n - 1 && m_list->GetLayer(d + 1)->GetDepth() != m_list->GetLayer(d)->GetDepth()) {
            target = d + 1;
            below = false;
        } else if (d == n - 1) {
            target = -1;
            onto = true;
        }
    }
    TL_BasicWindow* window = GetBasicWindow();
    if (!m_dragOver) {
        // DragOver keeps m_dropRow for a refused target too, so the move is tested again before it
        // is made.
        if (m_list->TestMoveSelectionOnLayer(target, onto, below))
            m_list->MoveSelectionOnLayer(target, onto, below);
    } else if (window && window->GetDragObject()) {
        DD_DropMode mode = window->GetDropMode() ? *window->GetDropMode() : DD_DropMode::DrawingTimingOnly();
        m_list->ExternalMoveOnLayer(*window->GetDragObject(), mode, target, flags, onto, below);
    }
    m_dropRow = -1;
    Refresh();
}

void TL_LayersControl::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // No capture means the drag came in from elsewhere. Resetting the row makes the first DragOver
    // test its target even if an old row would match.
    if (!capture) {
        m_dropRow = -1;
        m_dragOver = true;
    }
    OnMouseMove(x, y, flags, capture);
}

void TL_LayersControl::OnPauseMouseOperation(TL_VisualControl*)
{
    // The lines are found through m_dropRow, so they are cleared before it is reset.
    if (m_dropRow >= 0)
        ClearLines(m_dropRow);
    m_dropRow = -1;
    Refresh();
    m_dragOver = false;
    m_dropAccepted = false;
}

void TL_LayersControl::FillMenu(TL_Menu& menu, int, int)
{
    if (m_list)
        m_list->FillMenuForLayerSelection(menu);
}

void TL_LayersControl::ExecuteMenuCommand(int command)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (m_list && window && m_list->ExecuteMenuCommand(command, *window))
        Refresh();
}

void TL_LayersControl::OnExternalDrop(unsigned long kinds)
{
    TL_BasicWindow* window = GetBasicWindow();
    // Kind 1 is the value LayersDragSupport gives for a move. The originals are deleted only for
    // that kind and only while this control holds the capture; link and copy leave them in place.
    if (!m_list || !window || window->GetCaptureControl() != this || kinds != 1)
        return;
    if (m_list->IsSelectionCanBeDeleted())
        m_list->DeleteSelection();
}

TL_LayersView::TL_LayersView()
    : m_layers(nullptr)
    , m_scroll(nullptr)
{
    // The view listens to its own scroller, so that OnNotified can pass scroller notices on to the
    // view's listeners.
    m_scroll.AddListener(*this);
    m_scroll.SetReference(&m_layers);
}

TL_LayersView::~TL_LayersView() = default;

void TL_LayersView::SetImplementation(TL_WindowImplementation* implementation)
{
    TL_BasicWindow::SetImplementation(implementation);
    // Sized for all predefined numbers so that Icon can index by number. Those not loaded below
    // stay blank.
    m_icons.assign(std::size_t(TL_BitmapImplementation::kPredefinedCount), TL_Bitmap());
    if (Implementation())
        for (const auto number :
             {TL_BitmapImplementation::eEye, TL_BitmapImplementation::eEyeRight, TL_BitmapImplementation::eSoloOn,
              TL_BitmapImplementation::eSoloOff, TL_BitmapImplementation::eSoloOffDisabled,
              TL_BitmapImplementation::eAdd, TL_BitmapImplementation::eDelete,
              TL_BitmapImplementation::eDeleteDisabled, TL_BitmapImplementation::eAddDrawing,
              TL_BitmapImplementation::eAddPegReparent, TL_BitmapImplementation::eAddPeg,
              TL_BitmapImplementation::eScene, TL_BitmapImplementation::eContext})
            m_icons[std::size_t(number)] = CreateBitmap(number);
    m_scroll.SetBasicWindow(this);
    m_scroll.SetPosition(0, kHeaderHeight);
    m_scroll.SetXScrollIncrement(10);
    m_scroll.SetYScrollIncrement(kRow);
}

const TL_Bitmap& TL_LayersView::Icon(TL_BitmapImplementation::Predefined number) const
{
    static const TL_Bitmap none;
    return std::size_t(number) < m_icons.size() ? m_icons[std::size_t(number)] : none;
}

// Zero for an icon that is not loaded, which also leaves ZoneAt a zone too narrow for the pointer
// to hit.
int TL_LayersView::IconWidth(TL_BitmapImplementation::Predefined number) const
{
    const TL_Bitmap& icon = Icon(number);
    return icon.GetImplementation() ? icon.GetWidth() : 0;
}

int TL_LayersView::IconHeight(TL_BitmapImplementation::Predefined number) const
{
    const TL_Bitmap& icon = Icon(number);
    return icon.GetImplementation() ? icon.GetHeight() : 0;
}

// Left icons follow from the widths of those before them, the last two from the right edge. With
// icons 16 wide in a view of 200, the left ones start at 10, 36, 62, 81, 107 and 133, the scene
// icon at 164 and the context icon at 183.
int TL_LayersView::IconX(HeaderZone zone) const
{
    using B = TL_BitmapImplementation;
    const int eye = IconWidth(B::eEye);
    const int solo = IconWidth(B::eSoloOn);
    const int add = IconWidth(B::eAdd);
    const int del = IconWidth(B::eDelete);
    const int drawing = IconWidth(B::eAddDrawing);
    const int scene = IconWidth(B::eScene);
    const int context = IconWidth(B::eContext);
    switch (zone) {
    case eShowAll: return 10;
    case eSolo: return eye + 20;
    case eAdd: return eye + solo + 30;
    case eDelete: return eye + solo + add + 33;
    case eAddDrawing: return eye + solo + add + del + 43;
    case eAddParentPeg: return eye + solo + add + del + 43 + drawing + 10;
    case eScenes: return GetWidth() - context - scene - 4;
    case eContext: return GetWidth() - context - 1;
    case eNoZone: break;
    }
    return -1;
}

// Looks at x alone; callers make sure the pointer is in the header. In a view too narrow for all
// icons the zones overlap, and the order of these tests decides which one wins.
TL_LayersView::HeaderZone TL_LayersView::ZoneAt(int x) const
{
    using B = TL_BitmapImplementation;
    auto in = [x](int from, int width) { return from <= x && x < from + width; };
    if (9 < x && x < IconWidth(B::eEye) + 10)
        return eShowAll;
    if (in(IconX(eScenes), IconWidth(B::eScene)))
        return eScenes;
    if (in(IconX(eSolo), IconWidth(B::eSoloOn)))
        return eSolo;
    if (in(IconX(eAdd), IconWidth(B::eAdd)))
        return eAdd;
    if (in(IconX(eDelete), IconWidth(B::eDelete)))
        return eDelete;
    if (in(IconX(eAddDrawing), IconWidth(B::eAddDrawing)))
        return eAddDrawing;
    if (in(IconX(eAddParentPeg), IconWidth(B::eAddPeg)))
        return eAddParentPeg;
    if (IconX(eContext) <= x && x < GetWidth() - 1)
        return eContext;
    return eNoZone;
}

void TL_LayersView::SetLayerList(TL_LayerList* list)
{
    // The view listens beside the control because a selection change also alters the solo and
    // delete icons in the header.
    if (list)
        list->AddSelectionListener(*this);
    m_layers.SetLayerList(list);
}

void TL_LayersView::UpdateData(bool refresh)
{
    m_layers.UpdateData(refresh);
}

void TL_LayersView::SetYScrollPosition(int y, bool refresh)
{
    m_scroll.SetYScrollPosition(y);
    if (refresh)
        m_scroll.RefreshScrollablePortion();
}

bool TL_LayersView::SelectedLayerCompletelyVisible() const
{
    TL_LayerList* list = GetLayerList();
    if (!list)
        return false;
    const TL_Selection selection = list->GetSelection();
    if (selection.GetNumberOfLayers() != 1)
        return false;
    int row = -1;
    for (int i = 0; i < list->GetNumberOfLayers(); ++i)
        if (selection.IsLayerIncluded(i)) {
            row = i;
            break;
        }
    if (row < 0)
        return false;
    const int top = m_scroll.GetYScrollPosition();
    // Two pixels may be cut off at either end. Row 3 covers 57 to 76, so it passes with a scroll
    // position of up to 59 and a lower edge of at least 74.
    return row * kRow >= top - 2 && top + m_scroll.GetPortionHeight() + 2 >= (row + 1) * kRow;
}

void TL_LayersView::InvalidateHeader()
{
    if (Implementation())
        Invalidate(UT_Rect(0, 0, GetWidth(), kHeaderHeight));
}

void TL_LayersView::OnNotified(TL_Notifier* sender)
{
    TL_LayerList* list = GetLayerList();
    // A selection change only needs the header repainted here, as the control refreshes its own
    // rows. Notices from other senders, such as the scroller, go on to this view's listeners.
    if (list && sender == list->GetSelectionNotifier()) {
        InvalidateHeader();
        return;
    }
    NotifyListeners(0);
}

void TL_LayersView::OnSizeChanged()
{
    const int w = GetWidth();
    const int h = GetHeight() - kHeaderHeight;
    // The scroller is sized first because the portion size is read from it next. The content fills
    // at least the portion, so a press below the last row still reaches the control and clears the
    // selection.
    m_scroll.SetSize(w, h);
    m_layers.SetSize(std::max(m_scroll.GetPortionWidth(), m_layers.GetMinimalWidth()),
                     std::max(m_scroll.GetPortionHeight(), m_layers.GetMinimalHeight()));
    // Content that now fits goes back to the top; otherwise the scroll position is kept.
    const int y = h < m_layers.GetHeight() ? m_scroll.GetYScrollPosition() : 0;
    m_scroll.SetYScrollPosition(y);
    m_scroll.RefreshScrollablePortion();
    m_scroll.UpdateFromContentSize();
}

void TL_LayersView::DrawHeader(TL_GraphicToolbox* toolbox)
{
    using B = TL_BitmapImplementation;
    const int w = GetWidth();
    toolbox->DrawLine(0, 0, w - 1, 0, toolbox->GetHilightColor(), 0);
    toolbox->DrawSolidRectangle(0, 1, w, 21, toolbox->GetFaceColor());
    toolbox->DrawLine(0, 22, w - 1, 22, toolbox->GetDarkShadowColor(), 0);
    TL_LayerList* list = GetLayerList();
    const bool solo = list && list->IsInSoloMode();
    const bool anySelected = list && list->GetSelection().GetNumberOfLayers() > 0;
    const bool deletable = list && list->IsSelectionCanBeDeleted();
    auto draw = [&](B::Predefined number, int x, int heightOf) {
        const TL_Bitmap& icon = Icon(number);
        if (!icon.GetImplementation())
            return;
        // Centres by the height passed in, not the icon's own: the add, delete, drawing and peg
        // icons all use the add icon's height, so their tops line up.
        toolbox->DrawBitmap(x, (kHeaderHeight - 2 - heightOf) / 2 + 1, icon);
    };
    const B::Predefined eye = m_pointerOverRows ? B::eEye : B::eEyeRight;
    draw(eye, IconX(eShowAll), IconHeight(eye));
    // The disabled icon follows the rule in OnLeftButtonDown: solo mode can be left with nothing
    // selected, but not entered.
    const B::Predefined soloIcon = solo ? B::eSoloOn : (anySelected ? B::eSoloOff : B::eSoloOffDisabled);
    draw(soloIcon, IconX(eSolo), IconHeight(soloIcon));
    const int addHeight = IconHeight(B::eAdd);
    draw(B::eAdd, IconX(eAdd), addHeight);
    draw(deletable ? B::eDelete : B::eDeleteDisabled, IconX(eDelete), addHeight);
    draw(B::eAddDrawing, IconX(eAddDrawing), addHeight);
    draw(B::eAddPegReparent, IconX(eAddParentPeg), addHeight);
    draw(B::eScene, IconX(eScenes), IconHeight(B::eScene));
    draw(B::eContext, IconX(eContext), IconHeight(B::eContext));
}

void TL_LayersView::OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect& r)
{
    NotifyListeners(1);
    if (r.bottom > kHeaderHeight)
        m_scroll.Draw(toolbox, 0, 0, 0, 0, m_scroll.GetWidth(), m_scroll.GetHeight());
    // Drawn after the rows, so the header ends up on top where the two meet.
    if (r.top < kHeaderHeight)
        DrawHeader(toolbox);
}

TL_VisualControl* TL_LayersView::OnLeftButtonDown(int x, int y, Flags flags)
{
    if (y >= kHeaderHeight)
        return m_scroll.OnLeftButtonDown(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags);
    TL_LayerList* list = GetLayerList();
    if (!list)
        return nullptr;
    using B = TL_BitmapImplementation;
    switch (ZoneAt(x)) {
    // One icon does both jobs: TestHidedLayer decides whether the press shows or hides.
    case eShowAll: list->ShowAll(list->TestHidedLayer()); break;
    case eScenes: {
        // Filled before the menu opens, because FillMenu and ExecuteMenuCommand take a non-empty
        // m_sceneItems as the sign that the scene menu is up.
        m_sceneItems.clear();
        for (int i = 0; i < list->GetNumberOfScenes(); ++i) {
            auto item = std::make_unique<TL_SimpleMenuItem>(i);
            item->m_text = list->GetSceneName(i);
            item->m_checked = i == list->GetCurrentScene();
            m_sceneItems.push_back(std::move(item));
        }
        ShowContextualMenu(IconX(eScenes) + IconWidth(B::eScene) / 2, 11);
        break;
    }
    case eSolo:
        if (!list->IsInSoloMode() && list->GetSelection().GetNumberOfLayers() == 0)
            break;
        list->SetSoloMode(!list->IsInSoloMode());
        InvalidateHeader();
        break;
    case eAdd: list->AddElement(); break;
    case eDelete:
        if (list->IsSelectionCanBeDeleted())
            list->DeleteSelection();
        break;
    case eAddDrawing: list->AddVectorElement(false); break;
    case eAddParentPeg: list->AddPegReparent(); break;
    case eContext: ShowContextualMenu(IconX(eContext) + IconWidth(B::eContext) / 2, 11); break;
    // A press on the bare header clears the selection. The rows' own flags are dropped first, so
    // each refreshed row already counts as unselected.
    case eNoZone: {
        for (int i = 0; i < list->GetNumberOfLayers(); ++i) {
            TL_Layer* layer = list->GetLayer(i);
            if (layer->IsSelected()) {
                layer->SetSelectedMode(false);
                layer->Refresh();
            }
        }
        list->SetSelection(TL_Selection());
        list->NotifySelectionListeners();
        break;
    }
    }
    return nullptr;
}

void TL_LayersView::OnRightButtonDown(int x, int y, Flags flags)
{
    if (y >= kHeaderHeight)
        m_scroll.OnRightButtonDown(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags);
}

void TL_LayersView::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // There is no header test, since a release over the header must still end a gesture begun on
    // the rows; y is negative then.
    m_scroll.OnLeftButtonUp(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags, capture);
}

void TL_LayersView::OnLeftDoubleClick(int x, int y, Flags flags)
{
    // Passed on only while exactly one row is selected and in full view.
    if (SelectedLayerCompletelyVisible())
        m_scroll.OnLeftDoubleClick(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags);
}

void TL_LayersView::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    const bool overRows = y >= kHeaderHeight;
    if (overRows != m_pointerOverRows) {
        // The eye icon depends on this flag, so crossing the header's edge repaints the header.
        m_pointerOverRows = overRows;
        InvalidateHeader();
    }
    if (!capture && !GetDragObject() && !overRows) {
        // Indexed by the zone, so the order has to follow HeaderZone; the null entry stands for no
        // tooltip.
        static const char* const tips[] = {nullptr,           "Show/Hide All",       "Solo Mode",
                                           "Add new Elements", "Delete Element",      "Add Drawing Element",
                                           "Add Parent Peg Element", "Scene List", "Show Contextual Menu"};
        if (const char* tip = tips[ZoneAt(x)]) {
            const UT_String text = LayersText(tip);
            ShowToolTip(&text);
        }
    }
    m_scroll.OnMouseMove(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags, capture);
}

void TL_LayersView::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_scroll.OnMouseTimer(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags, capture);
}

void TL_LayersView::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_scroll.OnContinueMouseOperation(x - m_scroll.GetPositionX(), y - kHeaderHeight, flags, capture);
}

void TL_LayersView::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_scroll.OnPauseMouseOperation(capture);
}

void TL_LayersView::OnExternalDrop(unsigned long kinds)
{
    m_scroll.OnExternalDrop(kinds);
}

void TL_LayersView::FillMenu(TL_Menu& menu, int x, int y)
{
    // The menu is given the items that m_sceneItems owns, so they have to outlive it. With no
    // scenes the vector is empty and the ordinary row menu is filled instead.
    if (!m_sceneItems.empty()) {
        for (const auto& item : m_sceneItems)
            menu.AddItem(*item);
        return;
    }
    m_scroll.FillMenu(menu, x - m_scroll.GetPositionX(), y - kHeaderHeight);
}

void TL_LayersView::ExecuteMenuCommand(int command)
{
    TL_LayerList* list = GetLayerList();
    if (m_sceneItems.empty() || !list) {
        m_scroll.ExecuteMenuCommand(command);
        return;
    }
    // The position in m_sceneItems is the scene index, because the press added one item per scene
    // in order.
    for (std::size_t i = 0; i < m_sceneItems.size(); ++i)
        if (m_sceneItems[i]->m_commandId == command) {
            // Declared ahead of the test so that the wait cursor object lives until
            // SetCurrentScene has returned; without a cursor manager it stays null.
            std::unique_ptr<GUT_WaitCursorInterface> wait;
            if (RM_CursorManagerInterface::m_instance)
                wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
            list->SetCurrentScene(int(i));
            return;
        }
}

void TL_LayersView::CloseMenu()
{
    TL_BasicWindow::CloseMenu();
    // Released only after the base class has closed the menu that uses them. Emptying the vector
    // also turns the next FillMenu back to the row menu.
    m_sceneItems.clear();
}
