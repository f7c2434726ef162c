/*
 * Paints the rows of the layer list and turns mouse input on them into selections, stretched
 * edges, cell rectangles and drags, which the list carries out. A press picks one of these and
 * records it in m_stretching, m_rectangle and the anchor and grab fields; moves and the release
 * read them to go on and finish. While m_dragOver is set, moves and the release go to
 * DragOverTracks and DropOnTracks instead. Pixels divide into columns, and a mapper, if set,
 * relates columns to frames, so edges go through Column and mouse positions through Frame.
 */
#include "GUI/TimelineControls/TL_TracksControl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_LayerList.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Height of a row in pixels: y 40 falls in row 2, which covers 38 to 56.
constexpr int kTrackRow = 19;

constexpr unsigned long TrackRgb(int r, int g, int b)
{
    // Red goes in the low byte: 237, 243, 254 becomes 0xFEF3ED.
    return (unsigned long)r | ((unsigned long)g << 8) | ((unsigned long)b << 16);
}

unsigned long TracksDragSupport(const DD_DropMode& mode)
{
    if (mode.IsMove())
        return 1;
    if (mode.IsLink())
        return 4;
    return 2;
}

// Passed to CanDragSelectionBars in place of the keys held, so its answer does not follow them.
const PL_Keyboard::Flags kTracksNoKeys(false);

} // namespace

TL_TracksControl::TL_TracksControl(TL_VisualControl* parent, int cellWidth)
    : TL_GenericVisualControl(parent)
    , m_cellWidth(cellWidth)
{}

bool TL_TracksControl::IsOldSelectionMode()
{
    return PR_Preferences::GetInstance()->GetOldTimelineSelection();
}

// Zero without a list, so row loops do not run and row range tests fail before the list is used.
int TL_TracksControl::Rows() const
{
    return m_list ? m_list->GetNumberOfLayers() : 0;
}

// Without a mapper, frames and columns are the same number.
int TL_TracksControl::Column(int frame) const
{
    return m_mapper ? m_mapper->GetMappedIndex(frame) : frame;
}

int TL_TracksControl::Frame(int column) const
{
    return m_mapper ? m_mapper->GetReverseMappedIndex(column) : column;
}

int TL_TracksControl::BarStartEdge(const TL_Layer& layer) const
{
    return Column(layer.GetTrack().GetStartFrame()) * m_cellWidth;
}

// The last frame is mapped and one column added, which holds even when several frames share a
// column. Start 3 with 4 frames at width 10 gives edges 30 and 70. An empty bar returns its start
// edge, and callers take equal edges as no bar.
int TL_TracksControl::BarEndEdge(const TL_Layer& layer) const
{
    const TL_Track& track = layer.GetTrack();
    if (track.GetNumberOfFrames() < 1)
        return BarStartEdge(layer);
    return (Column(track.GetStartFrame() + track.GetNumberOfFrames() - 1) + 1) * m_cellWidth;
}

bool TL_TracksControl::IsSceneList() const
{
    return dynamic_cast<const TL_LayerRangeSource*>(m_list) != nullptr;
}

// A list without child ranges gives -1 for this edge and for ChildEndEdge; being equal, they read
// as no children.
int TL_TracksControl::ChildStartEdge(const TL_Layer& layer) const
{
    const auto* ranges = dynamic_cast<const TL_LayerRangeSource*>(m_list);
    return ranges ? Column(ranges->GetChildsStartFrame(layer)) * m_cellWidth : -1;
}

int TL_TracksControl::ChildEndEdge(const TL_Layer& layer) const
{
    const auto* ranges = dynamic_cast<const TL_LayerRangeSource*>(m_list);
    return ranges ? (Column(ranges->GetChildsEndFrame(layer)) + 1) * m_cellWidth : -1;
}

int TL_TracksControl::HandleEdge(const TL_Layer& layer) const
{
    const int h = layer.GetHandleFrame();
    if (h == -1)
        return -1;
    // The right edge of the handle's frame, counted from the bar's start: handle 3 on a bar from
    // frame 10 at width 10 and no mapper gives (12 + 1) * 10 = 130.
    return (Column(h + layer.GetTrack().GetStartFrame() - 1) + 1) * m_cellWidth;
}

void TL_TracksControl::SetLayerList(TL_LayerList* list)
{
    m_list = list;
    if (list)
        list->AddSelectionListener(*this);
}

void TL_TracksControl::OnNotified(TL_Notifier*)
{
    Refresh();
}

void TL_TracksControl::SetCellWidth(int cellWidth)
{
    m_cellWidth = cellWidth;
    if (m_list)
        SetSize(cellWidth * (Column(m_list->GetNumberOfFrames(true) - 1) + 1), GetHeight());
}

int TL_TracksControl::GetMinimalWidth() const
{
    const int frames = m_list ? Column(m_list->GetNumberOfFrames(true) - 1) + 1 : 0;
    // The current frame counts too, so its line has room past the end of the list: 24 frames with
    // current frame 30 need 31 columns.
    return m_cellWidth * std::max(frames, Column(m_currentFrame) + 1);
}

int TL_TracksControl::GetMinimalHeight() const
{
    return Rows() * kTrackRow;
}

void TL_TracksControl::InvalidateColumns(int column, int count)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (!window)
        return;
    const UT_Rect r =
        GetBaseVisibleRectangle(UT_Rect(column * m_cellWidth, 0, (column + count) * m_cellWidth, GetHeight()));
    // A column scrolled out of view leaves an empty rectangle, which is not sent.
    if (r.right > r.left && r.bottom > r.top)
        window->Invalidate(r);
}

void TL_TracksControl::SetCurrentFrame(int frame, bool refresh)
{
    // The old column is invalidated before m_currentFrame changes and the new one after; otherwise
    // the old line would stay on screen.
    if (refresh)
        InvalidateColumns(Column(m_currentFrame), 1);
    m_currentFrame = frame;
    if (refresh)
        InvalidateColumns(Column(m_currentFrame), 1);
}

void TL_TracksControl::InvalidateTrack(int row, int firstFrame, int lastFrame)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (!window)
        return;
    const int left = Column(firstFrame) * m_cellWidth;
    // lastFrame is included: frames 4 to 6 at width 10, with no mapper, cover pixels 40 to 70.
    const UT_Rect r = GetBaseVisibleRectangle(UT_Rect(left, row * kTrackRow,
                                                      left + (lastFrame - firstFrame + 1) * m_cellWidth,
                                                      (row + 1) * kTrackRow));
    if (r.right > r.left && r.bottom > r.top)
        window->Invalidate(r);
}

// Paints from back to front: row backgrounds, column grid, each layer's own bar, then the current
// frame line. x, y, width and height limit the work to the part asked for.
void TL_TracksControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height)
{
    const int X0 = originX + GetPositionX();
    const int Y0 = originY + GetPositionY();
    const int n = Rows();
    // Keeps the divisions below from dividing by zero.
    const int cw = std::max(1, m_cellWidth);
    TL_BasicWindow* window = GetBasicWindow();
    UT_Rect saved;
    if (window) {
        saved = window->GetRectangleMask();
        // The mask is narrowed to the overlap of the old mask and the part being drawn, so the
        // whole rows and columns painted below do not spill outside it.
        UT_Rect mask(std::max(saved.left, X0 + x), std::max(saved.top, Y0 + y),
                     std::min(saved.right, X0 + x + width), std::min(saved.bottom, Y0 + y + height));
        if (mask.right <= mask.left || mask.bottom <= mask.top)
            mask = UT_Rect(0, 0, 0, 0);
        window->SetRectangleMask(mask);
    }
    const unsigned long face = toolbox->GetFaceColor();
    const int firstRow = n > 0 ? std::min(std::max(y, 0) / kTrackRow, n - 1) : 0;
    // The last pixel row decides: y 0 with height 38 ends at 37 / 19 = row 1, where 38 / 19 would
    // add row 2.
    const int lastRow = std::min(n - 1, (y + height - 1) / kTrackRow);
    for (int r = firstRow; r <= lastRow; ++r) {
        const TL_Track& track = m_list->GetLayer(r)->GetTrack();
        const int top = Y0 + r * kTrackRow;
        if (track.HasBackgroundColor()) {
            toolbox->DrawSolidRectangle(X0 + x, top, width, kTrackRow, track.GetBackgroundColor());
            toolbox->DrawLine(X0 + x, top + kTrackRow - 1, X0 + x + width - 1, top + kTrackRow - 1, face, 0);
        } else {
            // Rows without a colour of their own alternate by index, so neighbours stay apart
            // without a line between them.
            toolbox->DrawSolidRectangle(X0 + x, top, width, kTrackRow,
                                        r % 2 == 0 ? TrackRgb(255, 255, 255) : TrackRgb(237, 243, 254));
        }
    }
    const int columnsInControl = GetWidth() / cw + 1;
    const int firstColumn = std::min(std::max(x, 0) / cw, columnsInControl);
    // One column more than fits covers a part that starts inside a column: 20 pixels from x 15 at
    // width 10 touch columns 1 to 3.
    const int count = std::min(columnsInControl - firstColumn + 1, width / cw + 1);
    if (n > 0) {
        const UT_TimeUnits& units = UT_TimeUnits::GetInstance();
        for (int k = firstColumn; k < firstColumn + count; ++k) {
            // Index 1 fills the whole column over the row backgrounds; other columns get a line on
            // their last pixel.
            if (units.GetCellColorIndex(k) == 1)
                toolbox->DrawSolidRectangle(X0 + k * cw, Y0, cw, n * kTrackRow, face);
            else
                toolbox->DrawLine(X0 + (k + 1) * cw - 1, Y0, X0 + (k + 1) * cw - 1, Y0 + n * kTrackRow - 1, face, 0);
        }
        TL_Selection selection = m_list->GetSelection();
        // A stretch in this control or a drag object in the window makes the layers draw in their
        // dragging state.
        const bool dragging = m_stretching || (window && window->GetDragObject());
        TL_TimelineMapper identity;
        const TL_TimelineMapper& mapper = m_mapper ? *m_mapper : identity;
        for (int r = firstRow; r <= lastRow; ++r) {
            // GotoLayer both tells whether the row is selected and moves this copy of the
            // selection to it, so GetCells is asked only after it succeeds.
            const bool selected = selection.GotoLayer(r);
            const TL_CellsSelection cells = selected ? selection.GetCells() : TL_CellsSelection();
            m_list->GetLayer(r)->DrawTrack(toolbox, *this, X0, Y0 + r * kTrackRow, cw, selected, cells, dragging,
                                           firstColumn, count, mapper);
        }
        // Near the middle of the cell, at offset 4 for width 10 and 1 for width 5. Drawn after the
        // bars so that they do not cover it.
        const int line = X0 + Column(m_currentFrame) * cw + (cw - 2) / 2;
        toolbox->DrawLine(line, Y0, line, Y0 + n * kTrackRow - 1, TrackRgb(255, 0, 0), 0);
    }
    if (window)
        window->SetRectangleMask(saved);
}

void TL_TracksControl::RefreshRow(int row)
{
    if (row >= 0 && row < Rows())
        m_list->GetLayer(row)->Refresh();
}

// Selection is recorded twice, as a mark on each layer and as the list's TL_Selection. This clears
// only the marks, so callers set the list's selection as well.
void TL_TracksControl::UnmarkSelectedRows()
{
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* layer = m_list->GetLayer(i);
        if (layer->IsSelected()) {
            layer->SetSelectedMode(false);
            layer->Refresh();
        }
    }
}

// Expects a valid row. Listeners are told last, when the marks and the list's selection agree.
void TL_TracksControl::SelectOnly(int row)
{
    UnmarkSelectedRows();
    m_list->GetLayer(row)->SetSelectedMode(true);
    RefreshRow(row);
    m_list->SetSelection(TL_Selection(row));
    m_list->NotifySelectionListeners();
}

// Sends no notification; callers do that themselves once they have finished, some of them after
// moving the current frame.
void TL_TracksControl::SelectCells(int row1, int frame1, int row2, int frame2)
{
    UnmarkSelectedRows();
    m_list->SetFramesSelection(row1, frame1, row2, frame2);
    // The rows to mark are read back from the list, so the marks follow the selection it made and
    // not the corners passed in.
    const TL_Selection selection = m_list->GetSelection();
    for (int i = 0; i < Rows(); ++i)
        if (selection.IsLayerIncluded(i)) {
            m_list->GetLayer(i)->SetSelectedMode(true);
            RefreshRow(i);
        }
}

void TL_TracksControl::ClearSelection()
{
    if (!m_list)
        return;
    UnmarkSelectedRows();
    m_list->SetSelection(TL_Selection());
    m_list->NotifySelectionListeners();
}

void TL_TracksControl::SetIteratorFrame(int frame)
{
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // The iterator is shared, so it is set only when the frame differs.
    if (iterator.GetCurrentFrame() != frame)
        iterator.SetCurrentFrame(frame);
}

// Decides in a fixed order: outside the rows, a grab of selected cells, a stretch, a row
// selection, a cell selection. Returning this keeps the control on the mouse for the moves and the
// release; null leaves nothing to follow.
TL_VisualControl* TL_TracksControl::OnLeftButtonDown(int x, int y, Flags flags)
{
    m_pressX = x;
    m_pressY = y;
    m_pastThreshold = false;
    const int cw = std::max(1, m_cellWidth);
    const int c = x / cw;
    const int f = Frame(c);
    const int r = y / kTrackRow;
    // y needs its own test, because division rounds toward zero: y -5 gives row 0.
    if (y < 0 || r >= Rows() || x < 0 || x >= GetWidth()) {
        ClearSelection();
        return nullptr;
    }
    TL_Layer* layer = m_list->GetLayer(r);
    const TL_Track& track = layer->GetTrack();
    const int xs = BarStartEdge(*layer);
    const int xe = BarEndEdge(*layer);
    const int xcs = ChildStartEdge(*layer);
    const int xce = ChildEndEdge(*layer);
    const int xh = HandleEdge(*layer);
    const bool bar = xe != xs;
    const bool children = xcs != xce;
    // Found out before the grab test below, so that an edge inside the selected cells can still be
    // stretched.
    const bool onEdge = (OnEdge(x, xe) && layer->CanStretchBarFromEnd() && bar) ||
                        (OnEdge(x, xs) && layer->CanStretchBarFromStart() && bar) ||
                        (OnEdge(x, xce) && layer->CanStretchChildBarFromEnd() && children) ||
                        (OnEdge(x, xcs) && layer->CanStretchChildBarFromStart() && children);
    TL_Selection selection = m_list->GetSelection();
    const bool alt = flags.IsAlternatePressed();
    const bool shift = flags.IsShiftPressed();
    const bool command = flags.IsCommandPressed();
    TL_BasicWindow* window = GetBasicWindow();

    // The selection stays as it is, so a drag takes all of it; if no drag follows, OnLeftButtonUp
    // narrows it to what was clicked. Command is not ruled out here: its release can take the row
    // out of the selection.
    if (!alt && !shift && selection.IsCellIncluded(r, f) && !onEdge) {
        // A grab inside the selected cells.
        if (m_list->CanDragSelectionBars(kTracksNoKeys)) {
            // A row with an empty bar can still be grabbed when it is collapsed and its children
            // have a range.
            const bool prepare = track.GetNumberOfFrames() >= 1 || (IsSceneList() && children && layer->IsCollapsed());
            if (prepare) {
                // Distance from the selection's start to the grabbed frame: pressing frame 12 of a
                // selection from 10 gives 2, so hovering at frame 20 later proposes 18.
                m_grabFrameOffset = f - Frame(Column(m_list->GetSelectionStartFrame()));
                m_pressColumn = c;
                // The same for rows: grabbing row 3 of rows 2 to 4 gives 1, and the target row is
                // counted from the top one.
                m_grabRowOffset = r - selection.GetMinLayer();
                m_grabRow = m_anchorRow = r;
                m_anchorColumn = c;
            }
        }
        return this;
    }

    const bool effect = layer->GetLayerType() == eEffectLayer;
    bool cellMode = false;
    // Effect rows are left out, so they are selected as whole rows.
    if (!effect) {
        if (IsOldSelectionMode()) {
            cellMode = alt;
        } else {
            selection.GotoLayer(r);
            const bool rowSelected = selection.IsLayerIncluded(r);
            const TL_CellsSelection run = rowSelected ? selection.GetCells() : TL_CellsSelection();
            // On its own selected cells Option picks cells; elsewhere it
            // picks the bar.
            const bool onOwnCells = rowSelected && (!run.IsCell() || run.IsCellIncluded(f)) && !shift;
            cellMode = onOwnCells ? alt : !alt;
        }
    }

    bool stretch = false;
    // Fills in all that OnMouseMove and OnLeftButtonUp need to pick the list call for the stretch;
    // the capture keeps moves coming from outside the control.
    auto startStretch = [&](bool fromStart, bool childRange, bool handle) {
        m_anchorRow = r;
        m_anchorColumn = c;
        if (window)
            window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
        m_stretching = true;
        m_fromStart = fromStart;
        m_childRange = childRange;
        m_handle = handle;
        if (window)
            window->StartMouseCapture();
        stretch = true;
    };
    // The first match wins where edges coincide: the bar before the children's range, an end
    // before a start, and the handle last.
    if (OnEdge(x, xe) && layer->CanStretchBarFromEnd() && bar)
        startStretch(false, false, false);
    else if (OnEdge(x, xs) && layer->CanStretchBarFromStart() && bar)
        startStretch(true, false, false);
    else if (OnEdge(x, xce) && layer->CanStretchChildBarFromEnd() && children)
        startStretch(false, true, false);
    else if (OnEdge(x, xcs) && layer->CanStretchChildBarFromStart() && children)
        startStretch(true, true, false);
    else if (OnEdge(x, xh))
        startStretch(false, false, true);

    if (!cellMode || stretch) {
        if ((!command && !shift) || stretch) {
            bool keep = false;
            // Keeps a cell selection on the anchor row when the press lands beside the pressed
            // row's bar; only the current frame then moves.
            if (!stretch && m_anchorRow >= 0 && selection.GotoLayer(m_anchorRow) && selection.GetCells().IsCell())
                keep = f < track.GetStartFrame() || f >= track.GetStartFrame() + track.GetNumberOfFrames();
            if (!keep)
                SelectOnly(r);
            // SelectOnly has notified with the old current frame, so listeners are told again
            // after it changes.
            if (f != AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame()) {
                SetIteratorFrame(f);
                m_list->NotifySelectionListeners();
            }
            if (stretch) {
                // The keys held at the press apply to the whole stretch, even if they change
                // before the release.
                m_stretchFlags = flags;
                return this;
            }
            // Beside the bar there is nothing to drag, so the press ends with the selection.
            if (c < Column(track.GetStartFrame()) ||
                c >= Column(track.GetStartFrame() + track.GetNumberOfFrames() - 1) + 1)
                return nullptr;
            if (m_list->CanDragSelectionBars(kTracksNoKeys)) {
                m_anchorRow = r;
                m_anchorColumn = c;
                m_grabFrameOffset = f - Frame(Column(m_list->GetSelectionStartFrame()));
                m_pressColumn = c;
                m_grabRowOffset = r - m_list->GetSelection().GetMinLayer();
                m_grabRow = r;
            }
            return this;
        }
        if (shift) {
            TL_Selection current = m_list->GetSelection();
            // Extends from the first selected row, else from the last anchor, else from the
            // pressed row itself. Anchor 5 and a press on row 2 select rows 2 to 5.
            int anchor = current.GetNumberOfLayers() > 0 ? current.GetFirstLayer() : (m_anchorRow >= 0 ? m_anchorRow : r);
            UnmarkSelectedRows();
            TL_Selection next(anchor);
            for (int i = std::min(anchor, r); i <= std::max(anchor, r); ++i) {
                next.AddLayer(i);
                m_list->GetLayer(i)->SetSelectedMode(true);
                RefreshRow(i);
            }
            m_list->SetSelection(next);
            m_list->NotifySelectionListeners();
            // Records that the press has already changed the selection, so OnLeftButtonUp skips
            // its own click handling.
            m_selectedAtPress = true;
            return nullptr;
        }
        // Command.
        if (!selection.IsLayerIncluded(r)) {
            TL_Selection next = m_list->GetSelection();
            next.AddLayer(r);
            layer->SetSelectedMode(true);
            m_list->SetSelection(next);
            RefreshRow(r);
            m_list->NotifySelectionListeners();
            m_selectedAtPress = true;
        }
        return nullptr;
    }

    // Stretches a rectangle from the last anchor to the pressed cell. The anchor stays, so another
    // Shift press starts from the same cell.
    if (shift && m_anchorRow >= 0 && m_anchorColumn >= 0) {
        m_rectangle = true;
        RectangleMove(x, y);
        m_rectangle = false;
        return nullptr;
    }
    if (!layer->DoCellsSelection())
        return nullptr;
    m_anchorRow = r;
    m_anchorColumn = c;
    SelectCells(r, f, r, f);
    // A cell selection replaces a selected child range. The loop stops at the first row found, so
    // it counts on at most one row having that mark.
    for (int i = 0; i < Rows(); ++i) {
        TL_Layer* row = m_list->GetLayer(i);
        if (row->IsChildSelected()) {
            row->SetChildSelectedMode(false);
            row->Refresh();
            break;
        }
    }
    SetIteratorFrame(f);
    m_list->NotifySelectionListeners();
    m_rectangle = true;
    // The last cell handled, with which RectangleMove compares the mouse; moves inside it cost
    // nothing.
    m_pressColumn = c;
    m_rectangleRow = r;
    if (window)
        window->StartMouseCapture();
    return this;
}

void TL_TracksControl::RectangleMove(int x, int y)
{
    const int n = Rows();
    if (n == 0)
        return;
    const int cw = std::max(1, m_cellWidth);
    const int r = std::clamp(y / kTrackRow, 0, n - 1);
    // Clamped before dividing, so a drag past either side stays in the first or last column: width
    // 240 with 10-pixel cells ends at 239 / 10 = 23.
    const int c = std::clamp(x, 0, std::max(0, GetWidth() - 1)) / cw;
    if (r == m_rectangleRow && c == m_pressColumn)
        return;
    SelectCells(m_anchorRow, Frame(m_anchorColumn), r, Frame(c));
    // The current frame stays at the anchor and does not follow the mouse.
    SetIteratorFrame(Frame(m_anchorColumn));
    m_list->NotifySelectionListeners();
    m_rectangleRow = r;
    m_pressColumn = c;
}

// A drag over the tracks comes first, then hovering without a capture, which sets the cursor and
// the tooltip; the rest needs this control's own capture and goes on with what the press began.
void TL_TracksControl::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (!m_list || !window)
        return;
    const int cw = std::max(1, m_cellWidth);
    if (m_dragOver) {
        DragOverTracks(x, y, flags, capture == this);
        return;
    }
    if (!capture) {
        if (window->GetDragObject())
            return;
        const int r = y / kTrackRow;
        if (y < 0 || r >= Rows())
            return;
        TL_Layer* layer = m_list->GetLayer(r);
        const int xs = BarStartEdge(*layer);
        const int xe = BarEndEdge(*layer);
        const int xcs = ChildStartEdge(*layer);
        const int xce = ChildEndEdge(*layer);
        bool resize = false;
        if (xe != xs && ((OnEdge(x, xs) && layer->CanStretchBarFromStart()) ||
                         (OnEdge(x, xe) && layer->CanStretchBarFromEnd()) || OnEdge(x, HandleEdge(*layer))))
            resize = true;
        else if (xcs != xce && ((OnEdge(x, xce) && layer->CanStretchChildBarFromEnd()) ||
                                (OnEdge(x, xcs) && layer->CanStretchChildBarFromStart())))
            resize = true;
        if (resize)
            window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
        if (x >= 0 && x < GetWidth()) {
            const int f = std::min(std::max(Frame(x / cw), 0), m_list->GetMaxNumberOfFrames() - 1);
            UT_String text;
            if (layer->GetToolTip(f, text))
                window->ShowToolTip(&text);
        }
        return;
    }
    if (capture != this)
        return;
    if (m_stretching) {
        const int c = std::clamp(x, 0, std::max(0, GetWidth() - 1)) / cw;
        const int frame = Frame(c);
        window->ChangeCursor(TL_BasicWindowImplementation::eResizeHorizontal);
        // The list follows the edge on every move through its Drag calls; the release ends the
        // stretch with the matching Drop call.
        if (m_handle)
            m_list->DragHandle(frame, m_stretchFlags);
        else if (m_fromStart)
            m_list->DragStretchSelectionFromStart(frame, m_stretchFlags, m_childRange);
        else
            m_list->DragStretchSelectionFromEnd(frame, m_stretchFlags, m_childRange);
        NotifyListeners(0);
        return;
    }
    if (m_rectangle) {
        RectangleMove(x, y);
        return;
    }
    if (window->GetDragObject())
        return;
    // Only sideways movement counts toward the 6 pixels. Once passed, the threshold stays passed
    // until the next press, so coming back near the start does not matter.
    if (!m_pastThreshold && std::abs(x - m_pressX) < 6)
        return;
    m_pastThreshold = true;
    if (!m_list->IsSelectionComplete())
        return;
    // Only whole bars may move; a selection holding cells starts its drag with support 0.
    const bool move = m_list->CanDragSelectionBars(kTracksNoKeys) && !m_list->GetSelection().HasCellSelected();
    window->SetDragSupport(move ? 1 : 0);
    window->StartDrag(m_list->CreateSelectionDragObject(false, false, false));
    m_grabFrameOffset = 0;
}

void TL_TracksControl::DragOverTracks(int x, int y, Flags flags, bool internal)
{
    TL_BasicWindow* window = GetBasicWindow();
    const int cw = std::max(1, m_cellWidth);
    const int n = Rows();
    const int c = x / cw;
    // A drag that began here keeps to its grabbed row, so moving the mouse up or down does not
    // change the target row.
    const int r = internal ? m_grabRow : y / kTrackRow;
    TL_DragObject* object = window->GetDragObject();
    const int maxFrames = m_list->GetMaxNumberOfFrames();
    if (object && x >= 0 && y >= 0 && r >= 0 && r < n && c >= 0 && c < GetWidth() / cw - 1 && maxFrames >= 0) {
        // Turns the mouse cell into the top left corner of the dragged block, held inside the
        // list: grabbed 2 frames in and hovering at frame 1, the block starts at 0.
        const int row = std::clamp(r - m_grabRowOffset, 0, n - 1);
        const int frame = std::clamp(Frame(c) - m_grabFrameOffset, 0, std::max(0, maxFrames - 1));
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        if (m_list->TestExternalMoveOnTrack(*object, mode, row, flags, frame, internal)) {
            NotifyListeners(0);
            window->SetDragSupport(TracksDragSupport(mode));
            return;
        }
    }
    // No valid target or a refusal by the list: the drop mark goes away and the window is told
    // that nothing is supported here.
    m_list->ClearExternalMoveOnLayer();
    NotifyListeners(0);
    window->SetDragSupport(0);
}

void TL_TracksControl::DropOnTracks(int x, int y, Flags flags, bool internal)
{
    TL_BasicWindow* window = GetBasicWindow();
    const int cw = std::max(1, m_cellWidth);
    const int n = Rows();
    TL_DragObject* object = window->GetDragObject();
    DD_DropMode mode = window->GetDropMode() ? *window->GetDropMode() : DD_DropMode::DrawingTimingOnly();
    const int c = x / cw;
    const int r = internal ? m_grabRow : y / kTrackRow;
    const int k = object ? m_list->GetDragObjectNumberOfFrames(*object) : 0;
    // Content longer than the list's maximum number of frames is not dropped.
    if (object && x >= 0 && y >= 0 && c < GetWidth() / cw && r >= 0 && r < n && m_list->GetMaxNumberOfFrames() >= k) {
        const int row = std::clamp(r - m_grabRowOffset, 0, n - 1);
        const int frame = std::clamp(Frame(c) - m_grabFrameOffset, 0, std::max(0, m_list->GetMaxNumberOfFrames() - 1));
        // Read before the move, which may change the selection. Dropping at frame 18 from a start
        // of 10 passes 8 as the shift.
        const int start = m_list->GetSelectionStartFrame();
        m_list->ExternalMoveOnTrack(*object, mode, row, flags, frame, frame - start, internal);
        // The list is marked first, so that the paint caused by the invalidated track finds it due
        // for a rebuild.
        m_list->MarkForUpdate(true);
        InvalidateTrack(row, frame, frame + k);
    }
    m_list->ClearExternalMoveOnLayer();
}

// Finishes what the press or drag began: a drop, a stretch, a rectangle, or a plain click when no
// drag object was made.
void TL_TracksControl::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    const int cw = std::max(1, m_cellWidth);
    if (m_dragOver && m_list && GetBasicWindow()) {
        // Cleared before the drop, so moves that arrive later are no longer taken as drag moves.
        m_dragOver = false;
        DropOnTracks(x, y, flags, capture == this);
    } else if (capture == this && m_list) {
        TL_BasicWindow* window = GetBasicWindow();
        if (m_stretching) {
            const int frame = Frame(x / cw);
            if (m_handle)
                m_list->DropHandle(frame, m_stretchFlags);
            else if (m_fromStart)
                m_list->DropStretchSelectionFromStart(frame, m_stretchFlags, m_childRange);
            else
                m_list->DropStretchSelectionFromEnd(frame, m_stretchFlags, m_childRange);
            m_stretching = false;
            NotifyListeners(0);
        } else if (m_rectangle) {
            const int n = Rows();
            const int r = std::clamp(y / kTrackRow, 0, std::max(0, n - 1));
            const int c = std::clamp(x / cw, 0, std::max(0, (GetWidth() - 1) / cw));
            // RectangleMove has already handled its last cell, so only a release in another one
            // selects and notifies again.
            if (n > 0 && (r != m_rectangleRow || c != m_pressColumn)) {
                SelectCells(m_anchorRow, Frame(m_anchorColumn), r, Frame(c));
                m_list->NotifySelectionListeners();
            }
            m_rectangle = false;
        } else if (!(window && window->GetDragObject())) {
            const int r = y / kTrackRow;
            if (y >= 0 && r < Rows() && !m_selectedAtPress) {
                TL_Layer* layer = m_list->GetLayer(r);
                TL_Selection selection = m_list->GetSelection();
                if (flags.IsCommandPressed()) {
                    // The last selected row cannot be clicked away with Command; at least two must
                    // be selected.
                    if (selection.GetNumberOfLayers() >= 2 && selection.IsLayerIncluded(r)) {
                        selection.RemoveLayer(r);
                        layer->SetSelectedMode(false);
                        m_list->SetSelection(selection);
                        RefreshRow(r);
                        m_list->NotifySelectionListeners();
                    }
                } else if (!flags.IsShiftPressed()) {
                    // A click inside a larger selection narrows it here, as the press left it
                    // alone for a possible drag: to the row in the old mode and on effect rows,
                    // otherwise to one cell. With Option held outside those cases it stays.
                    if (IsOldSelectionMode() || layer->GetLayerType() == eEffectLayer) {
                        SelectOnly(r);
                    } else if (!flags.IsAlternatePressed()) {
                        const int f = Frame(x / cw);
                        SelectCells(r, f, r, f);
                        SetIteratorFrame(f);
                        m_list->NotifySelectionListeners();
                        m_pressColumn = x / cw;
                        m_rectangleRow = r;
                    }
                }
            }
        }
    }
    // Reset after every release, including drops and those without capture, so the next click
    // starts fresh.
    m_selectedAtPress = false;
    m_pressX = 0;
    m_pressY = 0;
}

// In the newer mode a plain click picks a cell, and the double click widens that to the whole row.
void TL_TracksControl::OnLeftDoubleClick(int, int y, Flags flags)
{
    if (!m_list || IsOldSelectionMode() || flags.IsAlternatePressed())
        return;
    const int r = y / kTrackRow;
    if (y >= 0 && r < Rows())
        SelectOnly(r);
}

void TL_TracksControl::OnRightButtonDown(int, int y, Flags)
{
    if (!m_list)
        return;
    const int r = y / kTrackRow;
    if (y < 0 || r >= Rows()) {
        ClearSelection();
        return;
    }
    TL_Selection selection = m_list->GetSelection();
    // A row that is already selected keeps the whole selection, so a menu opened there can act on
    // all of it.
    if (!selection.GotoLayer(r))
        SelectOnly(r);
}

// Sets m_dragOver before passing the move on, which sends it to DragOverTracks. For a drag that
// did not start here the grab offsets are zeroed, so the cell under the mouse is itself the
// target.
void TL_TracksControl::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_dragOver = true;
    if (capture != this) {
        m_grabFrameOffset = 0;
        m_grabRowOffset = 0;
        m_pressColumn = 0;
    }
    OnMouseMove(x, y, flags, capture);
}

void TL_TracksControl::OnPauseMouseOperation(TL_VisualControl*)
{
    if (m_list)
        m_list->ClearExternalMoveOnLayer();
    NotifyListeners(0);
    // Moves count as hovering or as the press's own work again until the drag comes back.
    m_dragOver = false;
}

void TL_TracksControl::FillMenu(TL_Menu& menu, int, int)
{
    if (m_list)
        m_list->FillMenuForTrackSelection(menu);
}

void TL_TracksControl::ExecuteMenuCommand(int command)
{
    TL_BasicWindow* window = GetBasicWindow();
    // Listeners hear only of commands the list has carried out.
    if (m_list && window && m_list->ExecuteMenuCommand(command, *window))
        NotifyListeners(0);
}

void TL_TracksControl::OnExternalDrop(unsigned long kinds)
{
    TL_BasicWindow* window = GetBasicWindow();
    // The selected content is deleted only when this control still holds the capture, so a drag
    // begun elsewhere removes nothing here, and only when kinds is exactly 1.
    if (m_list && window && window->GetCaptureControl() == this && kinds == 1)
        m_list->DeleteSelectionContent(false);
}
