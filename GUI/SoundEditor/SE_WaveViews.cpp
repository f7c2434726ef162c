/*
 * Shows a sound clip as a waveform with its loops, volume envelope and start and stop marks,
 * inside a scrolling view with a ruler and a playback pointer. A press in the waveform picks one
 * drag operation and starts pulses; each pulse feeds the mouse position to that operation and
 * repaints, and the release finishes and drops it. While a drag exists, the times, stop frame and
 * envelope are read from it instead of from the dialog data, so drawing and sizing follow the
 * mouse. Drawing and hit testing compute the same rectangles and lane formulas, so a change to one
 * has to be made in the other.
 */
#include "GUI/SoundEditor/SE_WaveViews.h"

#include "GUI/SoundEditor/SE_Ruler.h"
#include "GUI/SoundEditor/SE_SoundDragOperations.h"
#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

// Red sits in the lowest byte, unlike Qt's QRgb: WaveRgb(255, 0, 0) is 0xFF and WaveRgb(0, 0, 255)
// is 0xFF0000.
constexpr unsigned long WaveRgb(int r, int g, int b)
{
    return unsigned(r) | (unsigned(g) << 8) | (unsigned(b) << 16);
}

// The grab distance for every handle and edge here: up to 7 pixels to either side.
bool Near(int a, int b)
{
    return std::abs(a - b) < 8;
}

bool NearPoint(int x, int y, UT_Point const& p)
{
    return Near(x, p.x) && Near(y, p.y);
}

} // namespace

// ---------------------------------------------------------------------------

SE_PlaybackPointerDisplay::SE_PlaybackPointerDisplay(bool withHead)
    : m_withHead(withHead)
{}

SE_PlaybackPointerDisplay::~SE_PlaybackPointerDisplay() = default;

// Moves the pointer without repainting the waveform: the strip saved at the last position is put
// back, the pixels under the new position are saved, then the pointer is drawn over them. The
// restore has to come before the copy, or the old pointer would be saved as background when the
// two positions overlap. Pass restore as false after a full repaint, when the saved strip is out
// of date.
void SE_PlaybackPointerDisplay::DrawPointer(PL_DeviceContext& dc, int top, int bottom, int x, bool restore)
{
    // The strip covers the pointer and s pixels on each side: x - 3 to x + 3 with the head, x - 1
    // to x + 1 without it.
    const int w = m_withHead ? 7 : 3;
    const int s = m_withHead ? 3 : 1;
    const int h = std::max(1, bottom - top);
    if (!m_strip)
        m_strip = std::make_unique<QPixmap>(w, h);
    QPainter* painter = dc.GetPainter();
    const UT_Point o = dc.GetOrigin();
    if (painter && restore && m_lastX != -1)
        painter->drawPixmap(m_lastX - s + o.x, top + o.y, *m_strip);
    if (painter) {
        const QRect under(x - s + o.x, top + o.y, w, h);
        if (auto* pixmap = dynamic_cast<QPixmap*>(painter->device()))
            *m_strip = pixmap->copy(under);
        else if (auto* image = dynamic_cast<QImage*>(painter->device()))
            *m_strip = QPixmap::fromImage(image->copy(under));
    }
    dc.ChangePen(WaveRgb(255, 0, 0), 1);
    if (m_withHead) {
        dc.ChangeBrush(WaveRgb(255, 0, 0));
        dc.FillPolygon({UT_Point(x - s, top), UT_Point(x - s, top + 20), UT_Point(x, top + s + 20),
                        UT_Point(x + s, top + 20), UT_Point(x + s, top)});
    }
    dc.MoveTo(UT_Point(x, top));
    dc.LineTo(UT_Point(x, bottom - 1));
    m_lastX = x;
}

// ---------------------------------------------------------------------------

SE_WaveViewWithSel::SE_WaveViewWithSel()
{
    SetViewId(0);
}

SE_WaveViewWithSel::~SE_WaveViewWithSel() = default;

// The precondition of the Current... getters, MarkerX and the drawing helpers, which use m_data
// and the selection index without testing them. The entry points ask this first.
bool SE_WaveViewWithSel::HasClip() const
{
    return m_data && m_data->GetSelection() >= 0 && m_data->GetSelection() < m_data->GetNbOfBuffer();
}

float SE_WaveViewWithSel::CurrentStart() const
{
    return m_drag ? m_drag->GetCurrentStartTime() : m_data->GetStartTime(m_data->GetSelection());
}

float SE_WaveViewWithSel::CurrentStop() const
{
    return m_drag ? m_drag->GetCurrentStopTime() : m_data->GetStopTime(m_data->GetSelection());
}

long SE_WaveViewWithSel::CurrentStopFrame() const
{
    return m_drag ? m_drag->GetCurrentStopFrame() : m_data->GetStopFrame(m_data->GetSelection());
}

bool SE_WaveViewWithSel::CurrentEnvelope(SE_EnvelopeDesc& envelope) const
{
    if (m_drag)
        return m_drag->GetCurrentEnvelope(envelope);
    return m_data->GetEnvelope(m_data->GetSelection(), envelope);
}

// Gives the first pass and the whole looped stretch in view pixels, both empty without a clip.
// With start 1 s, stop 2 s, 3 loops and 100 pixels per second, oneLoop runs from 100 to 201 and
// allLoops from 100 to 401.
void SE_WaveViewWithSel::CalcSelRect(UT_Rect& oneLoop, UT_Rect& allLoops, float pps) const
{
    oneLoop = allLoops = UT_Rect();
    if (!HasClip())
        return;
    const float start = CurrentStart();
    const float stop = CurrentStop();
    const long loops = m_data->GetLooping(m_data->GetSelection());
    const int h = GetViewSize().y;
    oneLoop = UT_Rect(int(start * pps), 8, int(stop * pps + 1), h - 7);
    allLoops = UT_Rect(int(start * pps), 8, int((float(loops) * (stop - start) + start) * pps + 1), h - 7);
}

// Places the stop frame by its distance from the start frame, so r.left has to be the clip's
// start. 22050 frames at a rate of 44100 and 100 pixels per second lie 50 pixels to its right. The
// lower bound of 1 on the rate prevents a division by zero.
int SE_WaveViewWithSel::MarkerX(UT_Rect const& r, float pps) const
{
    const int sel = m_data->GetSelection();
    const float rate = float(std::max(1L, m_data->GetFrameRate()));
    return r.left + int(pps * float(CurrentStopFrame() - m_data->GetStartFrame(sel)) / rate);
}

// The sound's length with the selected part counted once per loop, rounded up to a tenth of a
// second. A 5 s sound with a 1 s selection looped 3 times needs 3 + 4 = 7 s.
float SE_WaveViewWithSel::GetNbOfSecondWidth() const
{
    if (!HasClip())
        return 0;
    const int sel = m_data->GetSelection();
    const float length = CurrentStop() - CurrentStart();
    const float duration = m_data->GetDuration(sel);
    const float loops = float(m_data->GetLooping(sel));
    return std::ceil((loops * length + (duration - length)) * 10.0f) / 10.0f;
}

void SE_WaveViewWithSel::UpdateDisplaySize(int height)
{
    if (!HasClip())
        return;
    const int superWidth = GetSuperView() ? GetSuperView()->GetViewSize().x : 0;
    // Half a second of room is left after the end, and the view is at least as wide as its
    // superview.
    ResizeViewTo(std::max(superWidth, int((GetNbOfSecondWidth() + 0.5f) * m_data->GetPixelPerSecond())), height);
}

// The order is the stacking order: backgrounds first, then the wave, the envelope and its handles,
// and the frame labels on top.
void SE_WaveViewWithSel::OnDraw(PL_DeviceContext& dc)
{
    if (!HasClip())
        return;
    const float pps = m_data->GetPixelPerSecond();
    UT_Rect one, all;
    CalcSelRect(one, all, pps);
    dc.ChangeBrush(m_data->GetQuorvaneSoundColor());
    dc.FillRect(UT_Rect(one.left, one.top, one.right - 1, one.bottom - 1));
    // Past the stop frame the clip is not heard: that stretch is grey, so a
    // shortened clip reads as cut, not squeezed.
    const int marker = MarkerX(all, pps);
    if (marker < all.right - 1) {
        dc.ChangeBrush(WaveRgb(215, 215, 215));
        dc.FillRect(UT_Rect(std::max(marker, one.left), one.top, all.right - 1, one.bottom - 1));
    }
    DrawWave(dc, pps);
    DrawEnvelope(dc, all, pps);
    DrawStartFrame(dc, all);
    DrawStopFrame(dc, all, pps);
}

// Lays the sound out as heard, limited to the clip rectangle: from 0 to the end of the first pass
// in black, the further passes in grey, then the rest of the sound in black, moved right by the
// added passes. For a 5 s sound looped 3 times from 1 s to 2 s at 100 pixels per second these are
// 0 to 200, 200 to 400 and 400 to 700.
void SE_WaveViewWithSel::DrawWave(PL_DeviceContext& dc, float pps)
{
    UT_Rect clip;
    if (!dc.GetClipRect(clip) || pps <= 0)
        return;
    const int sel = m_data->GetSelection();
    const int h = GetViewSize().y;
    float left = float(std::max(0, clip.left));
    const float right = float(std::min(clip.right, GetViewSize().x));
    const float D = m_data->GetDuration(sel);
    const float S = CurrentStart();
    const float E = CurrentStop();
    const float L = E - S;
    const long n = m_data->GetLooping(sel);
    constexpr unsigned long black = 0;
    constexpr unsigned long grey = WaveRgb(150, 150, 150);
    // x and width are pixels in the view, from and to are seconds in the sound itself; the two
    // differ once a loop has been passed.
    auto piece = [&](float x, float width, float from, float to, unsigned long colour) {
        m_data->DrawWave(sel, dc, pps, UT_Point(int(x), 0), UT_Point(int(width), h), from, to, colour, true);
    };
    // With no repeat, the layout and the sound have the same time axis, so one piece is enough.
    if (n < 2) {
        if (right > 0 && D * pps > left) {
            float from = 0;
            if (left > 0)
                from = left / pps;
            else
                left = 0;
            const int width = int(right - left);
            if (width >= 1)
                piece(left, float(width), from, D, black);
        }
        return;
    }
    if (right > 0 && left < E * pps) {
        float from = 0;
        float x = left;
        if (left > 0)
            from = left / pps;
        else
            x = 0;
        if (right - x > 0)
            piece(x, right - x, from, E, black);
    }
    float x = E * pps;
    float next = x;
    for (long i = 1; i < n; ++i) {
        next = x + L * pps;
        if (x < right && next > left) {
            float from = S;
            float at = x;
            if (x < left) {
                // Turns the left clip edge back into a time within the sound. With the figures
                // above, an edge at 350 falls in pass i = 2 and gives 3.5 - 2 = 1.5 s.
                from = left / pps - float(i) * L;
                at = left;
            }
            if (int(right - at) > 0)
                piece(at, right - at, from, E, grey);
        }
        x = next;
    }
    // After the loop, next is the right end of the last pass, where the remainder begins. T is the
    // time added by the repeats: a left edge at 500 reads the sound from 5 - 2 = 3 s.
    if (D > E && next < right) {
        const float T = float(n - 1) * L;
        if ((D + T) * pps > left) {
            float from = E;
            if (next < left) {
                from = left / pps - T;
                next = left;
            }
            const int width = int(right - next);
            if (width >= 1)
                piece(next, float(width), from, D, black);
        }
    }
}

// Draws two lanes, level0 above and level1 below, first the lines and then the handles so that
// these stay on top.
void SE_WaveViewWithSel::DrawEnvelope(PL_DeviceContext& dc, UT_Rect const& r, float pps)
{
    const unsigned long blue = WaveRgb(0, 0, 255);
    dc.ChangePen(blue, 1);
    const int c = (r.top + r.bottom) / 2;
    const int H = (r.bottom - 8 - r.top) / 2;
    SE_EnvelopeDesc envelope;
    CurrentEnvelope(envelope);
    auto handle = [&](UT_Point const& p) {
        dc.ChangeBrush(WaveRgb(255, 255, 255));
        dc.FillRect(UT_Rect(p.x - 4, p.y - 4, p.x + 4, p.y + 4));
        dc.FrameRect(UT_Rect(p.x - 4, p.y - 4, p.x + 4, p.y + 4));
    };
    // In both lanes level 1 is H pixels above level 0. For r.top 8 and r.bottom 208, c is 108 and
    // H is 96, so the upper lane spans 8 to 104 and the lower one 112 to 208, with 8 pixels
    // between them. OnAdjustCursor and OnMouseDown repeat these formulas.
    auto yLeft = [&](float level) { return int(float(c - 4) - level * float(H)); };
    auto yRight = [&](float level) { return int(float(r.bottom) - level * float(H)); };
    // An envelope without points is shown as full level throughout, with one handle per lane at
    // the left end.
    if (envelope.m_points.empty()) {
        dc.MoveTo(UT_Point(r.left, yLeft(1)));
        dc.LineTo(UT_Point(r.right, yLeft(1)));
        dc.MoveTo(UT_Point(r.left, yRight(1)));
        dc.LineTo(UT_Point(r.right, yRight(1)));
        handle(UT_Point(r.left, yLeft(1)));
        handle(UT_Point(r.left, yRight(1)));
        return;
    }
    for (int lane = 0; lane < 2; ++lane) {
        auto y = [&](SE_EnvelopeDesc::TimeAndLevels const& p) {
            return lane == 0 ? yLeft(p.level0) : yRight(p.level1);
        };
        // The level of the first point also holds before it, and that of the last point holds up
        // to the right edge.
        dc.MoveTo(UT_Point(r.left, y(envelope.m_points.front())));
        int lastX = r.left, lastY = 0;
        for (auto const& p : envelope.m_points) {
            lastX = int(float(r.left) + p.time * pps);
            lastY = y(p);
            dc.LineTo(UT_Point(lastX, lastY));
        }
        if (lastX < r.right)
            dc.LineTo(UT_Point(r.right, lastY));
    }
    for (auto const& p : envelope.m_points) {
        const int x = int(float(r.left) + p.time * pps);
        handle(UT_Point(x, yLeft(p.level0)));
        handle(UT_Point(x, yRight(p.level1)));
    }
    dc.ChangePen(blue, 1);
}

void SE_WaveViewWithSel::DrawStartFrame(PL_DeviceContext& dc, UT_Rect const& r)
{
    dc.ChangeBrush(WaveRgb(0, 255, 0));
    // Frames are stored counting from 0 and shown counting from 1; the stop label does the same.
    const UT_String text(QString::number(m_data->GetStartFrame(m_data->GetSelection()) + 1));
    const int tw = dc.GetTextSize(text);
    int fontHeight = 0, descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    const int fh = fontHeight + 4;
    dc.FillRect(UT_Rect(r.left, 8, r.left + 1, GetViewSize().y - 1));
    const int labelLeft = r.left + 1;
    dc.FillRect(UT_Rect(labelLeft, 8, r.left + tw + 4, fh + 7));
    dc.DrawText(text, UT_Point(labelLeft + 2, fh - descent + 6), 0);
}

void SE_WaveViewWithSel::DrawStopFrame(PL_DeviceContext& dc, UT_Rect const& r, float pps)
{
    dc.ChangeBrush(WaveRgb(255, 255, 0));
    const UT_String text(QString::number(CurrentStopFrame() + 1));
    const int tw = dc.GetTextSize(text);
    int fontHeight = 0, descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    const int fh = fontHeight + 4;
    const int x = MarkerX(r, pps);
    dc.FillRect(UT_Rect(x - 2, 8, x - 1, GetViewSize().y - 1));
    // The stop label lies to the left of its line and the start label to the right of its own, so
    // both point into the clip.
    const int labelLeft = x - tw - 4;
    dc.FillRect(UT_Rect(labelLeft, 8, x - 1, fh + 7));
    dc.DrawText(text, UT_Point(labelLeft + 2, fh - descent + 6), 0);
}

// Shows the resize cursor over the clip's edges and the stop marker. Envelope handles are tested
// first and answer false, so a handle lying near an edge does not get the resize cursor.
bool SE_WaveViewWithSel::OnAdjustCursor(int x, int y)
{
    if (!HasClip() || m_drag)
        return false;
    const float pps = m_data->GetPixelPerSecond();
    UT_Rect one, all;
    CalcSelRect(one, all, pps);
    const int c = (all.top + all.bottom) / 2;
    const int H = (all.bottom - 8 - all.top) / 2;
    SE_EnvelopeDesc envelope;
    CurrentEnvelope(envelope);
    for (auto const& p : envelope.m_points) {
        const int px = int(float(all.left) + p.time * pps);
        if (NearPoint(x, y, UT_Point(px, int(float(c - 4) - p.level0 * float(H)))) ||
            NearPoint(x, y, UT_Point(px, int(float(all.bottom) - p.level1 * float(H)))))
            return false;
    }
    auto resize = [this] {
        ChangeCursor(7);
        return true;
    };
    if (Near(x, one.left)) {
        // Without points, the two handles drawn at level 1 sit exactly on the left edge and have
        // to be excluded here.
        if (envelope.m_points.empty() &&
            (NearPoint(x, y, UT_Point(all.left, (c - 4) - H)) || NearPoint(x, y, UT_Point(all.left, all.bottom - H))))
            return false;
        return resize();
    }
    if (Near(x, one.right))
        return resize();
    if (Near(x, MarkerX(all, pps)))
        return resize();
    return false;
}

// Starts at most one drag per press. The targets overlap, so the order of the tests decides: stop
// marker, envelope handles, clip edges, envelope lines, and last the body of the first pass. A
// press while a drag is running is ignored.
void SE_WaveViewWithSel::OnMouseDown(int x, int y)
{
    if (!HasClip() || m_drag)
        return;
    const int sel = m_data->GetSelection();
    const float pps = m_data->GetPixelPerSecond();
    UT_Rect one, R;
    CalcSelRect(one, R, pps);
    const int c = (R.top + R.bottom) / 2;
    const int H = (R.bottom - 8 - R.top) / 2;
    SE_EnvelopeDesc envelope;
    CurrentEnvelope(envelope);
    const UT_Point press(x, y);
    auto yLeft = [&](float level) { return int(float(c - 4) - level * float(H)); };
    auto yRight = [&](float level) { return int(float(R.bottom) - level * float(H)); };
    // Takes ownership of the operation. From here on the Current... getters answer from it, and
    // OnPulse drives it.
    auto start = [&](SE_SoundBufferDragOperation* drag) {
        m_drag.reset(drag);
        StartPulse();
    };
    // An index of -1 is passed when the press hit no existing envelope point, either on a line
    // between points or on a handle of an empty envelope.
    auto envelopeDrag = [&](int index, bool left) {
        start(new SE_SoundBufferDragEnvelopePoint(m_data, sel, press, index, left, R));
    };
    using Times = SE_SoundBufferDragStartStopTime;
    enum
    {
        eNothing,
        eMarker,
        eNewLeft,
        eStopEdge
    } remembered = eNothing;
    if (Near(x, MarkerX(R, pps)))
        remembered = eMarker;
    if (remembered == eNothing) {
        if (!envelope.m_points.empty()) {
            for (std::size_t i = 0; i < envelope.m_points.size(); ++i) {
                auto const& p = envelope.m_points[i];
                const int px = int(float(R.left) + p.time * pps);
                if (NearPoint(x, y, UT_Point(px, yLeft(p.level0)))) {
                    envelopeDrag(int(i), true);
                    return;
                }
                if (NearPoint(x, y, UT_Point(px, yRight(p.level1)))) {
                    envelopeDrag(int(i), false);
                    return;
                }
            }
        } else {
            // These handles lie on the left edge, so a hit has to be settled before the edge test
            // below, which would otherwise start a start-time drag.
            if (NearPoint(x, y, UT_Point(R.left, yLeft(1))))
                remembered = eNewLeft;
            if (NearPoint(x, y, UT_Point(R.left, yRight(1)))) {
                envelopeDrag(-1, false);
                return;
            }
        }
    }
    if (remembered == eNothing) {
        if (Near(x, one.right))
            remembered = eStopEdge;
        if (Near(x, one.left)) {
            // On a narrow selection both edges can be in reach. With edges at 100 and 108, a press
            // at 104 is near both, so the operation starts undecided.
            start(new Times(m_data, sel, press, remembered == eStopEdge ? Times::eUndecided : Times::eStartTime));
            return;
        }
    }
    // Rebuilds each lane's line as DrawEnvelope draws it, with its level ends, and tests the
    // height at the mouse's x.
    if (remembered == eNothing) {
        for (int lane = 0; lane < 2; ++lane) {
            auto levelY = [&](SE_EnvelopeDesc::TimeAndLevels const& p) {
                return lane == 0 ? yLeft(p.level0) : yRight(p.level1);
            };
            std::vector<UT_Point> line;
            if (envelope.m_points.empty()) {
                line = {UT_Point(R.left, lane == 0 ? yLeft(1) : yRight(1))};
            } else {
                line.push_back(UT_Point(R.left, levelY(envelope.m_points.front())));
                for (auto const& p : envelope.m_points)
                    line.push_back(UT_Point(int(float(R.left) + p.time * pps), levelY(p)));
            }
            line.push_back(UT_Point(R.right, line.back().y));
            for (std::size_t k = 1; k < line.size(); ++k) {
                UT_Point const& a = line[k - 1];
                UT_Point const& b = line[k];
                // The strict comparison also skips segments of no width, so the division below
                // never has a zero divisor. Between (100,8) and (200,58), x = 150 gives ly = 33,
                // and a press from y = 26 to 40 hits.
                if (a.x < x && x < b.x) {
                    const int ly = int(float(a.y) + float(x - a.x) * float(b.y - a.y) / float(b.x - a.x));
                    if (std::abs(y - ly) < 8) {
                        envelopeDrag(-1, lane == 0);
                        return;
                    }
                }
            }
        }
    }
    switch (remembered) {
    case eNothing:
        // Only the first pass can be grabbed as a whole; a press on the grey repeats away from
        // other targets starts nothing.
        if (one.left <= x && x <= one.right && one.top <= y && y <= one.bottom)
            start(new Times(m_data, sel, press, Times::eBoth));
        break;
    case eMarker:
        start(new SE_SoundBufferDragStopFrame(m_data, sel));
        break;
    case eNewLeft:
        envelopeDrag(-1, true);
        break;
    case eStopEdge:
        start(new Times(m_data, sel, press, Times::eStopTime));
        break;
    }
}

// One step of a drag: the operation gets the mouse in view coordinates, then the width is
// recomputed, since the drag may have changed the clip's length, and the view is repainted.
void SE_WaveViewWithSel::OnPulse()
{
    UT_Point p;
    if (!GetCursorPosition(p))
        return;
    CWnd2ViewPoint(p);
    // A pulse without a drag has nothing to follow, so the view ends the pulses itself.
    if (!m_drag) {
        StopPulse();
        return;
    }
    m_drag->MouseDragged(p);
    UpdateDisplaySize(GetViewSize().y);
    Refresh(true);
    if (SE_View* super = GetSuperView()) {
        // Converts to the superview's frame, which AutoScrollImage expects. With this view at 0
        // and the superview's image scrolled by 800, p.x = 950 becomes 150.
        const UT_Point q(p.x + GetViewPosition().x - super->GetImagePosition().x,
                         p.y + GetViewPosition().y - super->GetImagePosition().y);
        if (super->AutoScrollImage(q))
            Refresh(true);
    }
}

void SE_WaveViewWithSel::OnMouseUp(int, int)
{
    StopPulse();
    if (!m_drag)
        return;
    // m_drag is emptied before the operation finishes, so the width and the repaint below are
    // based on the dialog data again.
    std::unique_ptr<SE_SoundBufferDragOperation> drag = std::move(m_drag);
    drag->MouseUp();
    UpdateDisplaySize(GetViewSize().y);
    Refresh(true);
}

// ---------------------------------------------------------------------------

SE_SingleWaveView::SE_SingleWaveView(int height)
    : m_waveHeight(height)
{
    SetViewId(kId);
}

// A scrub may still be playing when the view goes away, so it is stopped while the members still
// exist.
SE_SingleWaveView::~SE_SingleWaveView()
{
    StopScrub();
}

// Builds the two sub-views. They belong to the view tree once SetSuperView has run; m_ruler and
// m_wave are only kept for direct access.
void SE_SingleWaveView::OnCreateInit()
{
    m_ruler = new SE_Ruler(nullptr);
    m_ruler->SetSuperView(this);
    m_ruler->CreateInit();
    m_wave = new SE_WaveViewWithSel();
    m_wave->SetSuperView(this);
    m_wave->CreateInit();
    m_wave->MoveViewBy(0, 23);
    m_wave->SetDisplayData(nullptr);
    // Until here m_waveHeight is the height for ruler and wave together, afterwards that of the
    // wave alone. Running this twice would take the ruler's height off twice.
    m_waveHeight -= SE_Ruler::kHeight;
    m_wave->UpdateDisplaySize(m_waveHeight);
    SetScrollUnit(UT_Point(20, 0));
}

// Switches to other data, or to none with null. The pointer is removed, as its time belonged to
// the previous sound, and the image goes back to its start.
void SE_SingleWaveView::SetDisplayData(SE_SoundLevelDlgData* data)
{
    m_data = data;
    m_pointer = -1;
    if (m_wave) {
        m_wave->SetDisplayData(data);
        m_wave->UpdateDisplaySize(m_waveHeight);
    }
    ScrollImageTo(0, 0);
}

float SE_SingleWaveView::GetNbOfSecondWidth() const
{
    return m_wave ? m_wave->GetNbOfSecondWidth() : 0.0f;
}

void SE_SingleWaveView::UpdateDisplay()
{
    if (m_data && m_ruler && m_wave) {
        const float pps = m_data->GetPixelPerSecond();
        const float seconds = m_wave->GetNbOfSecondWidth();
        m_ruler->SetRulerData(0, float(m_data->GetLastStopFrame() + 100), pps / 1000.0f, 0.001f, 3);
        // The same half second of room as in UpdateDisplaySize, so the scrollable image and the
        // wave view agree on the width.
        ResizeImageTo(int((seconds + 0.5f) * pps), GetImageSize().y);
    }
    if (m_wave)
        m_wave->UpdateDisplaySize(m_waveHeight);
}

// The ruler follows the image in width only. It is made in OnCreateInit, so it may still be null
// here.
void SE_SingleWaveView::ResizeImageBy(int dx, int dy)
{
    SE_View::ResizeImageBy(dx, dy);
    if (m_ruler)
        m_ruler->ResizeViewBy(dx, 0);
}

// Sets the pointer to t seconds on the looped time axis and scrolls as asked; -1 removes it. The
// time is held between the start and the end of the last pass: with a selection from 1 s to 2 s
// and 3 loops, t = 5 becomes 4.
void SE_SingleWaveView::SetPlaybackPointer(float t, PointerScrollType how)
{
    if (t == -1 || !m_data || m_data->GetSelection() < 0) {
        m_pointer = -1;
        Refresh(true);
        return;
    }
    const int sel = m_data->GetSelection();
    const float S = m_data->GetStartTime(sel);
    const float E = m_data->GetStopTime(sel);
    const float n = float(m_data->GetLooping(sel));
    const float tc = std::min(std::max(t, S), S + n * (E - S));
    const float pps = m_data->GetPixelPerSecond();
    const int x = int(tc * pps);
    const int ix = GetImagePosition().x;
    const int fw = GetViewSize().x;
    bool scrolled = false;
    // Scrolls by as many pixels as the pointer moves, so the pointer keeps its place on the screen
    // while the wave passes under it.
    if (how == PointerScrollKeep) {
        const int x0 = int(pps * m_pointer);
        if (x != x0) {
            ScrollPinnedImageBy(x - x0, 0);
            scrolled = true;
        }
    } else if (x >= ix && x <= ix + fw) {
        scrolled = AutoScrollImage(UT_Point(x - ix, 0));
    } else if (x > ix + fw) {
        // Reveal brings the pointer to the right edge of the frame, the other mode turns the page
        // so that it lands on the left edge. For a frame 300 wide and x = 700 the targets are 400
        // and 700.
        ScrollPinnedImageTo(how == PointerScrollReveal ? x - fw : x, 0);
        scrolled = true;
    } else {
        ScrollPinnedImageTo(x, 0);
        scrolled = true;
    }
    if (tc != m_pointer) {
        m_pointer = tc;
        // Without a scroll the wave itself has not moved, so a partial refresh is enough. If
        // neither the pointer nor the image moved, nothing is repainted.
        if (!scrolled) {
            Refresh(false);
            return;
        }
    }
    if (scrolled)
        Refresh(true);
}

// t counts from the selection's start, not from the start of the sound; the callers subtract the
// start time. A scrub still running is stopped first.
void SE_SingleWaveView::StartScrubbing(float t)
{
    if (!m_data || !m_data->ScrubbingEnabled())
        return;
    StopScrub();
    try {
        SE_SoundBufferIntrf* buffer = m_data->GetSoundBuffer(m_data->GetSelection());
        auto* stream = new MMX_SoundBufferDataIterator(buffer, -1);
        m_scrub.reset(MMX_SoundPlayer::CreateSoundPlayer(stream));
        m_scrub->StartScrubbing(t, 2.0f);
    } catch (std::exception const&) {
        // A failure to open the sound only costs the audio: m_scrub stays empty, OnPulse tests it,
        // and the pointer can still be dragged.
        m_scrub.reset();
    }
}

// May be called at any time, also with no scrub running. Standard exceptions are held back, so the
// player is released regardless and none of them leaves the destructor.
void SE_SingleWaveView::StopScrub()
{
    if (!m_scrub)
        return;
    try {
        m_scrub->StopScrubbing();
    } catch (std::exception const&) {
    }
    m_scrub.reset();
}

// Handles presses on the ruler itself and passes the others to the base class, which reaches the
// waveform.
void SE_SingleWaveView::MouseDown(int x, int y)
{
    if (!m_data || m_data->GetSelection() < 0)
        return;
    const int ix = x + GetImagePosition().x;
    SE_View* sub = FindEnabledView(ix, y + GetImagePosition().y);
    // FindEnabledView may return null, which would equal a null m_ruler; the second test keeps
    // that case away from the ruler code below.
    if (sub != m_ruler || !m_ruler) {
        SE_View::MouseDown(x, y);
        return;
    }
    const int px = m_ruler->GetValuePosition(m_pointer);
    // A press within 11 pixels of the pointer grabs it and starts scrubbing; elsewhere on the
    // ruler the pointer jumps to the press.
    if (px - 12 < ix && ix < px + 12) {
        m_dragging = true;
        StartScrubbing(m_pointer - m_data->GetStartTime(m_data->GetSelection()));
        StartPulse();
    } else {
        SetPlaybackPointer(m_ruler->CalcValue(ix), PointerScrollReveal);
    }
    // This path does not go through SE_View::MouseDown, so the view records itself as the one
    // clicked.
    SE_View::sLastViewClicked = this;
}

// Follows the mouse while the pointer is dragged. The player gets the time from the selection's
// start, the pointer the time on the ruler, and Reveal scrolls when the mouse leaves the frame.
void SE_SingleWaveView::OnPulse()
{
    if (!m_dragging) {
        StopPulse();
        StopScrub();
        return;
    }
    UT_Point p;
    if (!GetCursorPosition(p) || !m_ruler || !m_data)
        return;
    CWnd2ViewPoint(p);
    const float t = m_ruler->CalcValue(p.x);
    if (m_scrub)
        m_scrub->DoScrubbing(t - m_data->GetStartTime(m_data->GetSelection()));
    SetPlaybackPointer(t, PointerScrollReveal);
}

void SE_SingleWaveView::OnMouseUp(int, int)
{
    m_dragging = false;
    StopPulse();
    StopScrub();
}

// A full draw paints the tree and puts the pointer on top. An incremental one leaves the tree
// alone and relies on the pointer display to restore what was under the old position.
void SE_SingleWaveView::Draw(PL_DeviceContext& dc, bool incremental)
{
    if (!incremental)
        SE_View::Draw(dc, false);
    if (IsVisible() && m_pointer >= 0 && m_data) {
        // The pointer's x is in image coordinates, so the origin has to be set for this view
        // first.
        FocusDraw(dc);
        m_pointerDisplay.DrawPointer(dc, 1, GetViewSize().y - 1, int(m_pointer * m_data->GetPixelPerSecond()),
                                     incremental);
    }
}
