/*
 * Draws a sound element's clips as boxes along a frame ruler, and turns mouse work on them into
 * selection, edge or clip drags and pointer scrubbing. The level view owns the ruler and one child
 * box per clip; a box keeps only its clip index and asks the level view for frames, times and
 * waveform, which come from the shared model. While a drag is running, frames come from the drag
 * operation instead, so the boxes follow the mouse before the model changes. Mouse down starts a
 * drag and its pulse, each pulse moves it, and mouse up ends it. Model frames count from 0 with an
 * exclusive stop, while ruler values and the playback pointer count from 1.
 */
#include "GUI/SoundEditor/SE_SoundLevelView.h"

#include "GUI/SoundEditor/SE_Ruler.h"
#include "GUI/SoundEditor/SE_SoundDragOperations.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include <exception>

namespace {

// Packs red into the lowest byte and blue into the third, so LevelRgb(255, 255, 0) gives 0x00FFFF.
constexpr unsigned long LevelRgb(int r, int g, int b)
{
    return unsigned(r) | (unsigned(g) << 8) | (unsigned(b) << 16);
}

// Vertical offset of the clip boxes in the level view. It is applied once when a box is made;
// later layout changes only x and size.
constexpr int kClipTop = 23;

} // namespace

SE_SoundLevelView::SE_SoundLevelView(SE_SoundLevelDlgData* data, int height)
    : m_data(data)
    , m_clipHeight(height)
{
    // The height passed in still includes the ruler here; OnCreateInit takes the ruler's share
    // off.
    SetViewId(kId);
}

SE_SoundLevelView::~SE_SoundLevelView()
{
    StopFramePlayer();
    // An unfinished drag goes without writing to the model.
    m_drag.reset();
    if (m_data)
        m_data->RemoveObserver(this);
}

void SE_SoundLevelView::SizeImage()
{
    // The image runs 100 frames past the last stop, leaving room to drag clips to the right: with
    // a last stop of 50 and 8 pixels per frame it is 150 * 8 = 1200 pixels wide. The ruler gets
    // the same width and scale so that its values stay above the boxes.
    const float ppf = m_data->GetPixelPerFrame();
    const long L = m_data->GetLastStopFrame();
    const int W = int(float(L + 100) * ppf);
    ResizeImageTo(W, GetImageSize().y);
    SetScrollUnit(UT_Point(std::max(20, int(ppf)), 0));
    if (m_ruler) {
        m_ruler->ResizeViewTo(W, m_ruler->GetViewSize().y);
        m_ruler->SetRulerData(0, float(L + 100), ppf, 1, 0);
    }
}

void SE_SoundLevelView::OnCreateInit()
{
    m_ruler = new SE_Ruler(m_data);
    m_ruler->SetSuperView(this);
    m_ruler->CreateInit();
    m_data->AddObserver(this);
    SizeImage();
    // Both ends are shifted by one from model frames to ruler values.
    m_data->SetRange(float(m_data->GetFirstStartFrame() + 1), float(m_data->GetLastStopFrame() + 1));
    m_ruler->EnableRange(true);
    // Must come before ReInitDisplay, because each box takes its height when constructed. The
    // subtraction is not repeatable, so this method may run only once per view.
    m_clipHeight -= SE_Ruler::kHeight;
    ReInitDisplay();
}

void SE_SoundLevelView::UpdateDisplay()
{
    // The image keeps its width during a drag; StopDrag calls this again once m_drag is empty and
    // the new extent is taken over then.
    if (!m_drag)
        SizeImage();
    if (auto const* subs = GetSubViews()) {
        const std::vector<SE_View*> views = *subs;
        for (SE_View* v : views)
            if (auto* box = dynamic_cast<SE_WaveViewForSoundLevel*>(v))
                box->UpdateDisplay();
    }
}

void SE_SoundLevelView::ReInitDisplay()
{
    // Rebuilds the boxes from the model, keeping the ruler. The list is copied because deleting a
    // view can change the superview's list during the loop.
    if (auto const* subs = GetSubViews()) {
        const std::vector<SE_View*> views = *subs;
        for (SE_View* v : views)
            if (v != m_ruler)
                delete v;
    }
    for (int i = 0; i < m_data->GetNbOfBuffer(); ++i) {
        auto* box = new SE_WaveViewForSoundLevel(m_clipHeight);
        box->CreateInit();
        box->SetSuperView(this);
        box->MoveViewBy(0, kClipTop);
        // Comes last because the box lays itself out here, which needs its superview and keeps the
        // y position set just before.
        box->SetDisplayData(i);
    }
}

// Widens the playback range to cover the clips and never narrows it. With a range of 3 to 20 and
// clips covering ruler values 1 to 15, the result is 1 to 20.
void SE_SoundLevelView::ExtendPlaybackRange()
{
    float s = 0, e = 0;
    m_data->GetRange(s, e);
    const float s2 = std::min(s, float(m_data->GetFirstStartFrame() + 1));
    const float e2 = std::max(e, float(m_data->GetLastStopFrame() + 1));
    if (s2 != s || e2 != e) {
        m_data->SetRange(s2, e2);
        if (m_ruler)
            m_ruler->EnableRange(true);
    }
}

void SE_SoundLevelView::OnUpdateSoundData(SE_UpdateData const& data)
{
    // Compares the whole flag value, so the layout is redone only for an update that carries
    // eFrames and nothing else.
    if (data.m_flags == SE_UpdateData::eFrames)
        UpdateDisplay();
}

void SE_SoundLevelView::SetSelection(long clip)
{
    m_data->SetSelection(int(clip));
}

// Returns the mouth code of a 0-based frame, or 0 when the frame has no lip-sync entry or its data
// can't be read.
int SE_SoundLevelView::MouthAt(long frame) const
{
    UT_String name;
    int code = 0;
    if (!m_data->LipSyncExistAtFrame(frame) || !m_data->GetLipSyncInfo(frame, name, code))
        return 0;
    return code;
}

void SE_SoundLevelView::GetStartAndStopTime(long clip, float& start, float& stop) const
{
    start = m_data->GetStartTime(int(clip));
    stop = m_data->GetStopTime(int(clip));
}

void SE_SoundLevelView::GetStartAndStopFrame(long clip, long& start, long& stop) const
{
    // The drag operation answers for every clip asked about, not just the grabbed one, so all
    // boxes show the state of the running drag.
    if (m_drag) {
        m_drag->GetStartAndStopFrame(clip, start, stop);
        return;
    }
    start = m_data->GetStartFrame(int(clip));
    stop = m_data->GetStopFrame(int(clip));
}

void SE_SoundLevelView::DrawWave(long clip, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& origin,
                                 UT_Point const& size, float from, float to) const
{
    m_data->DrawWave(int(clip), dc, pixelsPerSecond, origin, size, from, to, 0, false);
}

// Moves the pointer to a 1-based frame and scrolls as the mode asks; values below 1 become 1. The
// editor is told only when the frame really changes.
void SE_SoundLevelView::SetPlaybackPointer(int p, PointerScrollType how)
{
    const int pc = std::max(1, p);
    const float ppf = m_data->GetPixelPerFrame();
    // Centre of the frame's column: frame 5 at 8 pixels per frame gives x = 44.
    const int x = int((float(pc) + 0.5f) * ppf);
    const int ix = GetImagePosition().x;
    const int fw = GetViewSize().x;
    bool scrolled = false;
    // Scrolls by the distance the pointer travels, so the pointer stays at the same place in the
    // window while the image moves beneath it.
    if (how == PointerScrollKeep) {
        const int x0 = int((float(m_pointer) + 0.5f) * ppf);
        if (x != x0)
            scrolled = ScrollPinnedImageBy(x - x0, 0);
    } else if (x >= ix && x <= ix + fw) {
        scrolled = AutoScrollImage(UT_Point(x - ix, 0));
    } else if (x > ix + fw) {
        // Past the right edge, reveal mode brings the pointer just to that edge; otherwise the
        // image jumps so that the pointer is at the left edge, with the following frames in view.
        scrolled = ScrollPinnedImageTo(how == PointerScrollReveal ? x - fw : x, 0);
    } else {
        scrolled = ScrollPinnedImageTo(x, 0);
    }
    if (pc != m_pointer) {
        m_pointer = pc;
        if (!scrolled)
            Refresh(false);
        if (m_editor)
            m_editor->SetFramePointer();
    }
    // A scroll moves the whole image, so a full refresh replaces the light one that is enough for
    // a pointer move.
    if (scrolled)
        Refresh(true);
}

void SE_SoundLevelView::Draw(PL_DeviceContext& dc, bool incremental)
{
    // An incremental pass skips the clips and ruler and redraws only the pointer.
    if (!incremental)
        SE_View::Draw(dc, false);
    if (!IsVisible() || m_pointer < 0)
        return;
    if (!m_data) {
        m_pointer = -1;
        return;
    }
    FocusDraw(dc);
    m_pointerDisplay.DrawPointer(dc, 1, GetViewSize().y - 1, int((float(m_pointer) + 0.5f) * GetPixelPerFrame()),
                                 incremental);
}

void SE_SoundLevelView::ResizeImageBy(int dx, int dy)
{
    SE_View::ResizeImageBy(dx, dy);
}

void SE_SoundLevelView::MouseDown(int x, int y)
{
    // Mouse positions arrive relative to the window; adding the image position gives the image
    // coordinates that the ruler and boxes use.
    const int ix = x + GetImagePosition().x;
    SE_View* sub = FindEnabledView(ix, y + GetImagePosition().y);
    if (m_ruler && sub == m_ruler) {
        const int px = m_ruler->GetValuePosition(float(m_pointer) + 0.5f);
        // Less than 12 pixels from the pointer counts as grabbing it. This test comes before the
        // range ends, so the pointer wins where they overlap.
        if (px - 12 < ix && ix < px + 12) {
            m_dragging = true;
            StartScrubbing();
            StartPulse();
            // The player exists only if scrubbing is enabled and could start; without it the
            // pointer still drags, silently. Playback frames count from 0, hence the minus one.
            if (m_framePlayer)
                m_framePlayer->DoFrameMode(m_pointer - 1, float(m_data->GetFrameRate()));
            SE_View::sLastViewClicked = this;
            return;
        }
        float s = 0, e = 0;
        m_data->GetRange(s, e);
        // A click well away from both range ends moves the pointer there. Nearer clicks fall
        // through to the base class, as do clicks on the boxes.
        if (std::abs(ix - m_ruler->GetValuePosition(s)) >= 12 && std::abs(ix - m_ruler->GetValuePosition(e)) >= 12) {
            SetPlaybackPointer(int(m_ruler->CalcValue(ix)), PointerScrollReveal);
            SE_View::sLastViewClicked = this;
            return;
        }
    }
    SE_View::MouseDown(x, y);
}

void SE_SoundLevelView::StartScrubbing()
{
    if (!m_data->ScrubbingEnabled())
        return;
    StopFramePlayer();
    // A failure to open playback is swallowed and leaves no player, so the drag goes on without
    // sound.
    try {
        auto* mixer = new MMX_SoundTrackDataIterator(true, 22050, 16, 2, int(m_data->GetFrameRate()), true);
        if (AS_SoundCol* clips = m_data->InitLevelPlayBack())
            mixer->AddBuffers(*clips);
        m_framePlayer.reset(MMX_SoundPlayer::CreateSoundPlayer(mixer));
        m_framePlayer->StartFrameMode();
    } catch (std::exception const&) {
        m_framePlayer.reset();
    }
}

void SE_SoundLevelView::StopFramePlayer()
{
    if (!m_framePlayer)
        return;
    // Also runs from the destructor, so an exception must not escape; the player is released
    // either way.
    try {
        m_framePlayer->StopFrameMode();
    } catch (std::exception const&) {
    }
    m_framePlayer.reset();
}

// Polls the cursor while a pointer or clip drag is running. With neither active it switches the
// pulse and the frame player off itself.
void SE_SoundLevelView::OnPulse()
{
    UT_Point p;
    if (!GetCursorPosition(p))
        return;
    CWnd2ViewPoint(p);
    if (m_dragging && m_ruler) {
        const int v = int(m_ruler->CalcValue(p.x));
        // Sound and pointer react only when the cursor reaches another frame, so holding still
        // does not replay the same one.
        if (v != m_pointer) {
            if (m_framePlayer)
                m_framePlayer->DoFrameMode(v - 1, float(m_data->GetFrameRate()));
            SetPlaybackPointer(v, PointerScrollReveal);
        }
        return;
    }
    if (m_drag && m_ruler) {
        const float ppf = GetPixelPerFrame();
        // Takes off the grab offset, then adds half a frame so the value rounds to the nearest
        // frame instead of down. The clip therefore steps after half a frame of movement.
        const long f = long(m_ruler->CalcValue(int(ppf * 0.5f + float(p.x - m_grabOffset))));
        m_drag->MouseDragged(f);
        UpdateDisplay();
        Refresh(true);
        if (AutoScrollImage(UT_Point(p.x - GetImagePosition().x, p.y - GetImagePosition().y)))
            Refresh(true);
        return;
    }
    StopPulse();
    StopFramePlayer();
}

void SE_SoundLevelView::OnMouseUp(int, int)
{
    m_dragging = false;
    StopPulse();
    StopFramePlayer();
}

void SE_SoundLevelView::StartDrag(drag_type type, long clip, int x)
{
    if (!m_ruler)
        return;
    const float ppf = GetPixelPerFrame();
    // The ruler value under x, less one, is the 0-based frame that was grabbed. The offset keeps
    // the distance from that frame to the cursor, so the clip does not jump on the first pulse. On
    // a ruler starting at x 0 with 8 pixels per frame, x = 50 gives frame 5 and offset 10; the
    // next pulse computes 4 + 50 - 10 = 44, again frame 5.
    const long f = long(m_ruler->CalcValue(x) - 1);
    m_grabOffset = int(float(x) - float(f) * ppf);
    switch (type) {
    case DragClip:
        m_drag = std::make_unique<SE_SoundLevelDragClip>(m_data, clip, f);
        break;
    case DragStopFrame:
        // The stop is exclusive, one past the grabbed frame. For a clip with frames 5 to 10
        // grabbed at x = 85, the frame is 9 and the offset drops from 13 to 5, so a pulse yields
        // 84 / 8, which is stop frame 10.
        m_grabOffset -= int(ppf);
        m_drag = std::make_unique<SE_SoundLevelDragStopFrame>(m_data, clip, f);
        break;
    case DragStartFrame:
        m_drag = std::make_unique<SE_SoundLevelDragStartFrame>(m_data, clip, f);
        break;
    }
    StartPulse();
}

void SE_SoundLevelView::StopDrag()
{
    StopPulse();
    if (!m_drag)
        return;
    // m_drag is emptied before MouseUp runs, so a layout update from then on reads frames from the
    // model and may resize the image.
    std::unique_ptr<SE_SoundLevelDragOperation> drag = std::move(m_drag);
    drag->MouseUp();
    UpdateDisplay();
    Refresh(true);
}

// ---------------------------------------------------------------------------

SE_WaveViewForSoundLevel::SE_WaveViewForSoundLevel(int height)
    : m_clipHeight(height)
{
    SetViewId(0);
}

SE_SoundLevelView* SE_WaveViewForSoundLevel::Level() const
{
    return dynamic_cast<SE_SoundLevelView*>(GetSuperView());
}

void SE_WaveViewForSoundLevel::SetDisplayData(long clip)
{
    // The view id is the clip index plus one; 0 marks a box that has no clip yet, and such a box
    // neither lays out, draws nor takes clicks.
    SetViewId(int(clip) + 1);
    UpdateDisplay();
}

void SE_WaveViewForSoundLevel::UpdateDisplay()
{
    SE_SoundLevelView* level = Level();
    if (!level || GetViewId() == 0)
        return;
    long s = 0, e = 0;
    level->GetStartAndStopFrame(Clip(), s, e);
    const float ppf = level->GetPixelPerFrame();
    // The extra frame lines the box up with the 1-based ruler. Frames 5 to 10 at 8 pixels per
    // frame give x = 48 and width 40.
    MoveViewTo(int(float(s + 1) * ppf), GetViewPosition().y);
    ResizeViewTo(int(float(e - s) * ppf), m_clipHeight);
}

void SE_WaveViewForSoundLevel::OnDraw(PL_DeviceContext& dc)
{
    SE_SoundLevelView* level = Level();
    if (!level || GetViewId() == 0)
        return;
    const bool selected = level->BufferIsSelected(Clip());
    if (selected) {
        // The selection fill goes first so the waveform, mouths and frame labels stay visible on
        // top.
        dc.ChangeBrush(level->GetQuorvaneSoundColor());
        dc.FillRect(UT_Rect(0, 1, GetViewSize().x - 1, GetViewSize().y - 2));
    }
    DrawWave(dc);
    long s = 0, e = 0;
    level->GetStartAndStopFrame(Clip(), s, e);
    DrawMouths(dc, s, e);
    DrawStartFrame(dc, selected, s);
    DrawStopFrame(dc, selected, e);
}

// Draws the clip's sound once per loop, side by side, skipping passes outside the area being
// repainted.
void SE_WaveViewForSoundLevel::DrawWave(PL_DeviceContext& dc)
{
    SE_SoundLevelView* level = Level();
    UT_Rect clip;
    if (!dc.GetClipRect(clip))
        return;
    const float left = float(std::max(0, clip.left));
    const float right = float(std::min(clip.right, GetViewSize().x));
    const float pps = float(level->GetFrameRate()) * level->GetPixelPerFrame();
    float S = 0, E = 0;
    level->GetStartAndStopTime(Clip(), S, E);
    const long n = level->GetLooping(Clip());
    if (n <= 0 || pps <= 0)
        return;
    const float P = (E - S) * pps;
    float x = 0;
    for (long i = 0; i < n; ++i) {
        // Taken before x may be moved to the visible edge, so the following pass still starts
        // where this one ends.
        const float next = x + P;
        if (x < right && next > left) {
            float from = S;
            if (x < left) {
                // Starts inside the sound when the pass begins left of the visible part. At 240
                // pixels per second, with a 2 second sound from time 0 and left = 600, the second
                // pass starts at 480 and draws from 0.5 seconds.
                from = S + (left - float(i) * P) / pps;
                x = left;
            }
            const int width = int(right - x);
            if (width > 0)
                level->DrawWave(Clip(), dc, pps, UT_Point(int(x), 0), UT_Point(width, GetViewSize().y - 1), from, E);
        }
        x = float(int(next));
    }
}

void SE_WaveViewForSoundLevel::DrawMouths(PL_DeviceContext& dc, long s, long e)
{
    SE_SoundLevelView* level = Level();
    const float ppf = level->GetPixelPerFrame();
    int fontHeight = 0, descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    const int widest = dc.GetTextSize(UT_String("W"));
    // Letters are left out altogether when a frame is narrower than a W or the box is lower than
    // three text lines, since they would run together or cover the wave.
    if (ppf < float(widest) || GetViewSize().y < 3 * fontHeight)
        return;
    const int baseline = GetViewSize().y - descent - 4;
    for (long f = s; f < e; ++f) {
        const int code = level->MouthAt(f);
        if (code < 1)
            continue;
        // Codes 1 to 7 become A to G, so 3 gives C; 8 and above show X.
        const UT_String letter(QString(code >= 8 ? QLatin1Char('X') : QChar('A' + code - 1)));
        const int x = int(float(f - s) * ppf + (ppf - float(dc.GetTextSize(letter))) / 2.0f);
        dc.DrawText(letter, UT_Point(x, baseline), 0);
    }
}

void SE_WaveViewForSoundLevel::DrawStartFrame(PL_DeviceContext& dc, bool selected, long s)
{
    dc.ChangeBrush(selected ? LevelRgb(0, 255, 0) : LevelRgb(200, 200, 200));
    const UT_String text(QString::number(s + 1));
    const int tw = dc.GetTextSize(text);
    int fontHeight = 0, descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    const int fh = fontHeight + 4;
    const int h = GetViewSize().y;
    // In a low box the label moves outside, left of the start edge, to keep the wave free. With a
    // text width of 14 this happens below a height of 36.
    UT_Rect label = h < 2 * tw + 8 ? UT_Rect(-tw - 4, 6, -1, fh + 5) : UT_Rect(1, 6, tw + 4, fh + 5);
    dc.FillRect(UT_Rect(0, 0, 1, h - 1));
    dc.FillRect(label);
    dc.DrawText(text, UT_Point(label.left + 2, fh + 4 - descent), 0);
}

void SE_WaveViewForSoundLevel::DrawStopFrame(PL_DeviceContext& dc, bool selected, long e)
{
    dc.ChangeBrush(selected ? LevelRgb(255, 255, 0) : LevelRgb(200, 200, 200));
    // Shows the ruler value at the box's right edge, so an exclusive stop of 10 reads 11.
    const UT_String text(QString::number(e + 1));
    const int tw = dc.GetTextSize(text);
    int fontHeight = 0, descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    const int fh = fontHeight + 4;
    const int h = GetViewSize().y;
    const int w = GetViewSize().x;
    const int t = tw + 4;
    // The same height test as for the start label, but the label goes to the right of the box.
    UT_Rect label = h < 2 * t ? UT_Rect(w, 6, w + t - 1, fh + 5) : UT_Rect(w - t, 6, w - 1, fh + 5);
    dc.FillRect(UT_Rect(w - 2, 0, w - 1, h - 1));
    dc.FillRect(label);
    dc.DrawText(text, UT_Point(label.left + 2, fh + 4 - descent), 0);
}

void SE_WaveViewForSoundLevel::OnMouseDown(int x, int)
{
    SE_SoundLevelView* level = Level();
    if (!level || SE_View::sClickCount != 1 || GetViewId() == 0)
        return;
    // Selects before dragging, so the grabbed clip is also the selected one.
    level->SetSelection(Clip());
    const int w = GetViewSize().x;
    // The start edge is tested first and wins in narrow boxes. With a width of 40, x up to 7 drags
    // the start, 8 to 32 the clip and 33 on the stop; a box 10 wide has no middle zone at all.
    const auto type = x <= 7 ? SE_SoundLevelView::DragStartFrame
                             : (x <= w - 8 ? SE_SoundLevelView::DragClip : SE_SoundLevelView::DragStopFrame);
    level->StartDrag(type, Clip(), x + GetViewPosition().x);
}

void SE_WaveViewForSoundLevel::OnMouseUp(int, int)
{
    if (SE_SoundLevelView* level = Level())
        level->StopDrag();
}

bool SE_WaveViewForSoundLevel::OnAdjustCursor(int x, int)
{
    SE_SoundLevelView* level = Level();
    if (!level || level->InDrag() || !level->BufferIsSelected(Clip()))
        return false;
    // Matches the edge zones of OnMouseDown, so the cursor changes exactly where a press would
    // drag an edge, though only on the selected clip.
    if (x < 8 || x > GetViewSize().x - 8) {
        ChangeCursor(7);
        return true;
    }
    return false;
}
