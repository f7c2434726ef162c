/*
 * Puts a frame ruler above a scrollable area of tracks and keeps the two aligned in scroll
 * position, cell width, content width and current frame. The parts report to OnNotified, which
 * copies a change from one to the others and then tells this view's own listeners where it
 * concerns them. Mouse and menu calls are handed down in each part's own coordinates. Listeners
 * get code 0 for a change to read back, code 1 just before painting, and the ruler's codes
 * unchanged. The ruler and the tracks share one frame-to-column mapper and are given the same
 * width, so a column lines up in both.
 */
#include "GUI/TimelineControls/TL_TracksView.h"

#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_LayerList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cassert>

namespace {

// Qt looks the text up under the context "TL_TracksView" and returns the source text itself when
// no translation is installed, so the context string must match the one in the translation files.
UT_String TracksText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_TracksView", text));
}

// Only the label is translated; the action string stays the same in every language.
TL_SimpleMenuItem TracksItem(const char* action, const char* label)
{
    TL_SimpleMenuItem item{UT_String(action)};
    item.m_text = TracksText(label);
    return item;
}

// The split button's icon, shared by every view for the whole run.
TL_Bitmap& OtherViewBitmap()
{
    // Buttons are given the address of this bitmap, so it has to outlive them; a function static
    // does, and is built on the first call.
    static TL_Bitmap bitmap;
    return bitmap;
}

} // namespace

// The split button exists only when asked for. Its pointer stays null otherwise, which is why
// every other method tests it before use.
TL_TracksView::TL_TracksView(bool withSplitButton)
    : m_ruler(nullptr)
    , m_rulerViewport(nullptr)
    , m_tracks(nullptr, 0)
    , m_scroll(nullptr)
    , m_zoom(nullptr)
    , m_currentFrameItem(TracksItem("interactiveplaybackChangecurrentframe", "Change Current Frame..."))
    , m_rangeMenu(TracksText("Playback Range"))
    , m_freeRange(TracksItem("playbackrangeFree", "Free"))
    , m_fittedRange(TracksItem("playbackrangeAutomaticfit", "Automatic Fit"))
    , m_startFrameItem(TracksItem("changeplaybackstartframe", "Change Playback Start Frame..."))
    , m_endFrameItem(TracksItem("changeplaybackendframe", "Change Playback End Frame..."))
    , m_waveformsItem(TracksItem("showsoundwaveforms", "Sound Waveforms"))
    , m_playSoundItem(TracksItem("SoundPlaybackSP", "Play Sound"))
    , m_scrubbingItem(TracksItem("SoundScrubbingSP", "Sound Scrubbing"))
{
    m_rangeMenu.AddItem(m_fittedRange);
    m_rangeMenu.AddItem(m_freeRange);
    m_ruler.SetMapper(&m_mapper);
    m_tracks.SetMapper(&m_mapper);
    m_ruler.SetSize(m_tracks.GetWidth(), kRulerHeight);
    // The tracks are built with a cell width of 0 and take the real one from the ruler here.
    m_tracks.SetCellWidth(m_ruler.GetCellWidth());
    m_tracks.AddListener(*this);
    m_ruler.AddListener(*this);
    m_rulerViewport.AddListener(*this);
    m_scroll.AddListener(*this);
    m_zoom.AddListener(*this);
    m_rulerViewport.SetReference(&m_ruler);
    m_scroll.SetReference(&m_tracks);
    m_scroll.SetLeftBottomControl(&m_zoom);
    m_zoom.SetCellWidth(m_ruler.GetCellWidth());
    if (withSplitButton) {
        m_splitButton = std::make_unique<TL_ImageButton>(nullptr);
        m_splitButton->AddListener(*this);
    }
    // Automatic fit is the initial choice. The two range items act as a pair, and each method that
    // changes one check mark sets the other to the opposite.
    m_fittedRange.m_checked = true;
}

TL_TracksView::~TL_TracksView() = default;

// Layout that needs the window waits until here: the parts are attached to it first, then placed,
// with the tracks directly below the ruler. Scroll steps are one cell across and one layer down.
void TL_TracksView::SetImplementation(TL_WindowImplementation* implementation)
{
    TL_BasicWindow::SetImplementation(implementation);
    m_scroll.SetBasicWindow(this);
    m_ruler.SetBasicWindow(this);
    m_rulerViewport.SetBasicWindow(this);
    if (m_splitButton)
        m_splitButton->SetBasicWindow(this);
    m_scroll.SetPosition(0, kRulerHeight);
    m_scroll.SetXScrollIncrement(m_ruler.GetCellWidth());
    m_scroll.SetYScrollIncrement(TL_Layer::GetLayerHeight());
    m_ruler.SetPosition(0, 0);
    m_rulerViewport.SetPosition(0, 0);
    // The bitmap is created through the window implementation, so nothing is made when that is
    // null.
    if (m_splitButton && Implementation()) {
        OtherViewBitmap() = CreateBitmap(TL_BitmapImplementation::eSeparateView);
        m_splitButton->SetBitmap(&OtherViewBitmap());
    }
}

void TL_TracksView::SetLayerList(TL_LayerList* list)
{
    m_tracks.SetLayerList(list);
    // Without a list, or with a negative count, the ruler gets 0.
    m_ruler.SetLastFrame(list ? std::max(0, list->GetNumberOfFrames(true)) : 0);
}

void TL_TracksView::SetCurrentFrame(int frame, bool refresh)
{
    // Both parts hold their own copy of the current frame, so they must be set together. The width
    // follows because it depends on the minimal widths of both.
    m_ruler.SetCurrentFrame(frame, refresh);
    m_tracks.SetCurrentFrame(frame, refresh);
    UpdateControlsWidth();
}

// Sets this end of the range alone. Unlike ChangePlaybackStartFrame, it does not move the end
// frame when the start passes it, so the caller has to keep the two in order.
void TL_TracksView::SetStartFrameRange(int frame, bool refresh)
{
    m_ruler.SetStartFrameRange(frame);
    UpdateControlsWidth();
    if (refresh)
        m_rulerViewport.Refresh();
}

void TL_TracksView::SetEndFrameRange(int frame, bool refresh)
{
    m_ruler.SetEndFrameRange(frame);
    UpdateControlsWidth();
    if (refresh)
        m_rulerViewport.Refresh();
}

// Sets the mode without notifying listeners; PlaybackRangeFree and PlaybackRangeAutomaticFit are
// the menu versions that do notify.
void TL_TracksView::SetPlaybackRangeFree(bool free, bool refresh)
{
    m_freeRange.m_checked = free;
    m_fittedRange.m_checked = !free;
    m_ruler.SetPlaybackRangeFree(free);
    if (refresh)
        m_rulerViewport.Refresh();
}

void TL_TracksView::SetYScrollPosition(int y, bool refresh)
{
    // Recorded before the scroller moves, so that a notification sent during the move finds the
    // position unchanged in OnNotified and is not passed to listeners.
    m_lastYPosition = y;
    m_scroll.SetYScrollPosition(y);
    if (refresh)
        m_scroll.RefreshScrollablePortion();
}

bool TL_TracksView::GetExtraTracksViewButtonState() const
{
    // In a build without asserts, a view that has no button answers false.
    assert(m_splitButton && "only the main tracks view has the split button");
    return m_splitButton && m_splitButton->GetState();
}

// Takes the widest of the ruler's need, the visible portion and the tracks' need, and limits it to
// the columns of the longest allowed timeline.
int TL_TracksView::ComputeContentWidth() const
{
    // Keeps the remainder below from dividing by zero.
    const int cw = std::max(1, m_ruler.GetCellWidth());
    int wanted = std::max({m_ruler.GetMinimalWidth(), m_scroll.GetPortionWidth(), m_tracks.GetMinimalWidth()});
    // Ends on a whole column and leaves spare room past the content: with cells of 10, a width of
    // 95 becomes 100, while 100 becomes 110.
    wanted = wanted + cw - wanted % cw;
    TL_LayerList* list = GetLayerList();
    if (!list)
        return wanted;
    // Columns count from 0, so the last frame's column plus one is the number of columns.
    const int full = (m_mapper.GetMappedIndex(list->GetMaxNumberOfFrames() - 1) + 1) * cw;
    return std::min(full, wanted);
}

// Returns true only if the width changed. Nothing is repainted here; callers use the result to
// decide whether to refresh.
bool TL_TracksView::UpdateControlsWidth()
{
    const int width = ComputeContentWidth();
    if (width == m_tracks.GetWidth())
        return false;
    m_tracks.SetSize(width, m_tracks.GetHeight());
    m_scroll.UpdateFromContentSize();
    m_ruler.SetSize(width, kRulerHeight);
    return true;
}

// Applies the zoom control's cell width and frames per cell while keeping the current frame at the
// same place on screen, as far as the scroll limits allow.
void TL_TracksView::UpdateCellWidth()
{
    const int frame = m_ruler.GetCurrentFrame();
    // The old column, cell width and scroll position have to be read before the mapper and the
    // ruler change, since the new scroll position is worked out from them.
    const int c0 = m_mapper.GetMappedIndex(frame);
    const int w0 = m_ruler.GetCellWidth();
    const int x0 = m_rulerViewport.GetXPortionPosition();
    const int cw = m_zoom.GetCellWidth();
    m_mapper.SetFramesPerCell(m_zoom.GetFramesPerCell());
    m_ruler.SetCellWidth(cw);
    m_tracks.SetCellWidth(cw);
    // Must follow the new cell width, which the computation reads from the ruler.
    const int width = ComputeContentWidth();
    m_tracks.SetSize(width, m_tracks.GetHeight());
    m_ruler.SetSize(width, kRulerHeight);
    // Shifts the scroll by as much as the frame's left edge moved. With column 20, cells growing
    // from 10 to 20 and a scroll of 150, the edge moves from 200 to 400 and the scroll becomes
    // 350; the frame stays 50 from the left.
    int x = x0 + m_mapper.GetMappedIndex(frame) * cw - c0 * w0;
    x = std::max(x, 0);
    x = std::min(x, std::max(0, m_ruler.GetWidth() - m_rulerViewport.GetWidth()));
    // The viewport takes the position before the scroller does, so a notification from the
    // scroller finds both equal and copies nothing back.
    m_rulerViewport.SetXPortionPosition(x);
    m_rulerViewport.Refresh();
    m_scroll.UpdateFromContentSize();
    m_scroll.SetXScrollPosition(x);
    m_scroll.RefreshScrollablePortion();
    m_scroll.SetXScrollIncrement(cw);
}

// Central exchange between the parts, chosen by sender. The code matters only for the ruler.
void TL_TracksView::OnNotified(TL_Notifier* sender, int code)
{
    if (sender == &m_tracks) {
        if (UpdateControlsWidth())
            m_rulerViewport.Refresh();
        m_scroll.RefreshScrollablePortion();
        NotifyListeners(0);
    } else if (sender == &m_zoom) {
        UpdateCellWidth();
    } else if (sender == &m_ruler) {
        if (code == TL_DragSelector::kMoved) {
            m_tracks.SetCurrentFrame(m_ruler.GetCurrentFrame(), true);
            if (UpdateControlsWidth()) {
                m_rulerViewport.Refresh();
                m_scroll.RefreshScrollablePortion();
            }
        }
        // The code is passed on as received, so listeners can tell a moved marker from other ruler
        // changes.
        NotifyListeners(code);
    } else if (sender == &m_rulerViewport) {
        m_scroll.SetXScrollPosition(m_rulerViewport.GetXPortionPosition());
        UpdateControlsWidth();
        m_tracks.Refresh();
    } else if (sender == &m_scroll) {
        // Copying only a difference stops the viewport and the scroller from setting each other in
        // turn.
        if (m_scroll.GetXScrollPosition() != m_rulerViewport.GetXPortionPosition()) {
            m_rulerViewport.SetXPortionPosition(m_scroll.GetXScrollPosition());
            m_rulerViewport.Refresh();
        }
        if (m_scroll.IsInAutomaticScroll()) {
            UpdateControlsWidth();
            m_rulerViewport.Refresh();
        }
        // Listeners hear of vertical movement only; horizontal scrolling is settled between the
        // ruler and the tracks. The new position is stored before notifying, so a nested call does
        // not report it twice.
        if (m_scroll.GetYScrollPosition() == m_lastYPosition)
            return;
        m_lastYPosition = m_scroll.GetYScrollPosition();
        NotifyListeners(0);
    } else if (m_splitButton && sender == m_splitButton.get()) {
        NotifyListeners(0);
    }
}

void TL_TracksView::OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect& r)
{
    // Sent before anything is drawn, so listeners can still bring the view up to date for this
    // paint.
    NotifyListeners(1);
    TL_BasicWindow::OnPaint(toolbox, r);
    if (r.bottom > kRulerHeight) {
        // Cuts the ruler's strip off the dirty area and shifts the rest into the scroller's
        // coordinates. If the ruler were 20 high, an area from 10 to 100 would make the scroller
        // draw 80 rows from its own 0.
        const int top = std::max(r.top, kRulerHeight);
        m_scroll.Draw(toolbox, 0, 0, r.left - m_scroll.GetPositionX(), top - kRulerHeight, r.right - r.left,
                      r.bottom - top);
    }
    if (r.top < kRulerHeight) {
        const int viewportWidth = m_rulerViewport.GetWidth();
        if (r.left < viewportWidth)
            m_rulerViewport.Draw(toolbox, 0, 0, 0, 0, viewportWidth, kRulerHeight);
        // The corner right of the viewport holds the button, or a plain raised box in views
        // without one, so the strip is filled either way.
        if (r.right > viewportWidth) {
            if (m_splitButton)
                m_splitButton->Draw(toolbox, 0, 0, 0, 0, m_splitButton->GetWidth(), m_splitButton->GetHeight());
            else
                toolbox->DrawBox(viewportWidth, 0, GetWidth() - viewportWidth, kRulerHeight, toolbox->GetHilightColor(),
                                 toolbox->GetFaceColor(), toolbox->GetDarkShadowColor(), true, true, true, true, 0);
        }
    }
}

void TL_TracksView::OnSizeChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    // The scroller and the viewport are sized first because the content size below is computed
    // from the scroller's visible portion.
    m_scroll.SetSize(W, H - kRulerHeight);
    m_rulerViewport.SetSize(W - kSplitButtonWidth, kRulerHeight);
    const int width = ComputeContentWidth();
    const int height = std::max(m_scroll.GetPortionHeight(), m_tracks.GetMinimalHeight());
    m_tracks.SetSize(width, height);
    // The vertical position is kept only while the content is taller than the space below the
    // ruler; otherwise it returns to the top.
    const int y = H - kRulerHeight < height ? m_scroll.GetYScrollPosition() : 0;
    m_lastYPosition = y;
    m_scroll.SetYScrollPosition(y);
    m_scroll.RefreshScrollablePortion();
    m_scroll.UpdateFromContentSize();
    m_ruler.SetSize(width, kRulerHeight);
    if (m_splitButton) {
        m_splitButton->SetPosition(m_rulerViewport.GetWidth(), 0);
        m_splitButton->SetSize(kSplitButtonWidth, kRulerHeight);
    }
}

// Returns the control that captures the mouse, or null. Below the ruler the scroller decides;
// within the strip the viewport is asked first and the button only if the viewport declines.
TL_VisualControl* TL_TracksView::OnLeftButtonDown(int x, int y, Flags flags)
{
    if (y >= kRulerHeight)
        return m_scroll.OnLeftButtonDown(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
    if (TL_VisualControl* capture = m_rulerViewport.OnLeftButtonDown(x, y, flags))
        return capture;
    if (m_splitButton)
        return m_splitButton->OnLeftButtonDown(x - m_splitButton->GetPositionX(), y - m_splitButton->GetPositionY(),
                                               flags);
    return nullptr;
}

// All parts receive the press wherever it falls, each in its own coordinates. The viewport sits at
// 0, 0 and needs no shift.
void TL_TracksView::OnRightButtonDown(int x, int y, Flags flags)
{
    m_rulerViewport.OnRightButtonDown(x, y, flags);
    if (m_splitButton)
        m_splitButton->OnRightButtonDown(x - m_splitButton->GetPositionX(), y - m_splitButton->GetPositionY(), flags);
    m_scroll.OnRightButtonDown(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
}

void TL_TracksView::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_rulerViewport.OnLeftButtonUp(x, y, flags, capture);
    m_scroll.OnLeftButtonUp(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_rulerViewport.OnMouseTimer(x, y, flags, capture);
    m_scroll.OnMouseTimer(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnLeftDoubleClick(int x, int y, Flags flags)
{
    if (y < kRulerHeight) {
        m_rulerViewport.OnLeftDoubleClick(x, y, flags);
        if (m_splitButton)
            m_splitButton->OnLeftDoubleClick(x - m_splitButton->GetPositionX(), y, flags);
        return;
    }
    m_scroll.OnLeftDoubleClick(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags);
}

void TL_TracksView::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    // No tip appears while a control holds the mouse or something is being dragged.
    if (!capture && !GetDragObject() && x >= m_rulerViewport.GetWidth() && y < kRulerHeight) {
        const UT_String tip = TracksText("Split");
        ShowToolTip(&tip);
    }
    m_rulerViewport.OnMouseMove(x, y, flags, capture);
    m_scroll.OnMouseMove(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnMouseWheel(int x, int y, int delta, int orientation, Flags flags)
{
    // Without the command key the wheel has no effect here.
    if (flags.IsCommandPressed())
        m_scroll.OnMouseWheel(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), delta, orientation, flags);
}

void TL_TracksView::OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_scroll.OnContinueMouseOperation(x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY(), flags, capture);
}

void TL_TracksView::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_scroll.OnPauseMouseOperation(capture);
}

void TL_TracksView::OnExternalDrop(unsigned long kinds)
{
    m_scroll.OnExternalDrop(kinds);
}

void TL_TracksView::ExecuteMenuCommand(int command)
{
    m_scroll.ExecuteMenuCommand(command);
}

// The playback and sound entries appear only when a list is set and no layer is selected; the
// scroller's own entries are added in either case.
void TL_TracksView::FillMenu(TL_Menu& menu, int x, int y)
{
    TL_LayerList* list = GetLayerList();
    if (list && list->GetSelection().GetNumberOfLayers() == 0) {
        menu.AddItem(m_currentFrameItem);
        menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
        menu.AddItem(m_rangeMenu);
        menu.AddItem(m_startFrameItem);
        menu.AddItem(m_endFrameItem);
        menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
        menu.AddItem(m_waveformsItem);
        menu.AddItem(m_playSoundItem);
        menu.AddItem(m_scrubbingItem);
    }
    m_scroll.FillMenu(menu, x - m_scroll.GetPositionX(), y - m_scroll.GetPositionY());
}

void TL_TracksView::PlaybackRangeFree()
{
    m_freeRange.m_checked = true;
    m_fittedRange.m_checked = false;
    m_ruler.SetPlaybackRangeFree(true);
    m_rulerViewport.Refresh();
    NotifyListeners(0);
}

// Takes the range from the list's effective start and length.
void TL_TracksView::PlaybackRangeAutomaticFit()
{
    m_fittedRange.m_checked = true;
    m_freeRange.m_checked = false;
    TL_LayerList* list = GetLayerList();
    const int start = list ? list->GetEffectiveStartFrame() : 0;
    const int count = list ? list->GetEffectiveNumberOfFrames(true) : 0;
    m_ruler.SetStartFrameRange(start);
    // The end frame is inclusive: start 5 with 10 frames ends at 14. An empty list counts as one
    // frame, so the end never falls before the start.
    m_ruler.SetEndFrameRange(start + std::max(count, 1) - 1);
    m_ruler.SetPlaybackRangeFree(false);
    m_rulerViewport.Refresh();
    NotifyListeners(0);
}

void TL_TracksView::ChangePlaybackStartFrame()
{
    TL_LayerList* list = GetLayerList();
    // Users count frames from 1 and the code from 0, so one is added for the dialog and taken off
    // its result. The dialog starts from the current frame.
    int value = m_ruler.GetCurrentFrame() + 1;
    if (!list || !ShowIntegerInputDialog(TracksText("Change the Playback Start Frame"),
                                         TracksText("Enter the New Start Frame:"), 1, list->GetMaxNumberOfFrames(),
                                         value))
        return;
    const int frame = value - 1;
    m_ruler.SetStartFrameRange(frame);
    // A start beyond the end pulls the end along, leaving a range of one frame: start 30 with end
    // 20 gives 30 to 30.
    if (m_ruler.GetEndFrameRange() < frame)
        m_ruler.SetEndFrameRange(frame);
    m_rulerViewport.Refresh();
    NotifyListeners(0);
}

void TL_TracksView::ChangePlaybackEndFrame()
{
    TL_LayerList* list = GetLayerList();
    int value = m_ruler.GetCurrentFrame() + 1;
    if (!list || !ShowIntegerInputDialog(TracksText("Change the Playback End Frame"),
                                         TracksText("Enter the New End Frame:"), 1, list->GetMaxNumberOfFrames(),
                                         value))
        return;
    const int frame = value - 1;
    m_ruler.SetEndFrameRange(frame);
    // The mirror case: an end before the start pulls the start back to it.
    if (frame < m_ruler.GetStartFrameRange())
        m_ruler.SetStartFrameRange(frame);
    UpdateControlsWidth();
    m_rulerViewport.Refresh();
    m_scroll.RefreshScrollablePortion();
    NotifyListeners(0);
}

void TL_TracksView::ChangeCurrentFrame()
{
    TL_LayerList* list = GetLayerList();
    int value = m_ruler.GetCurrentFrame() + 1;
    if (!list || !ShowIntegerInputDialog(TracksText("Change the Current Frame"),
                                         TracksText("Enter the New Current Frame:"), 1, list->GetMaxNumberOfFrames(),
                                         value))
        return;
    const int frame = value - 1;
    // Tracks, ruler and width are all updated before listeners are told, so they read the new
    // frame from any of them.
    m_tracks.SetCurrentFrame(frame, true);
    m_ruler.SetCurrentFrame(frame, true);
    UpdateControlsWidth();
    NotifyListeners(0);
    // The scene follows, as it does for a drag of the marker.
    NotifyListeners(TL_DragSelector::kMoved);
}
