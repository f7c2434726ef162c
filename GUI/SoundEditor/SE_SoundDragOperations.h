#pragma once

// The sound editor's mouse drags, each alive from the press to the release.
// Buffer drags edit one clip inside its sound (start/stop time, stop frame,
// an envelope point) from wave-view pixels; level drags move a clip's edges
// or the whole clip along the element's frames. While dragging the views
// draw the drag's values; only MouseUp writes to the model, so a drag
// destroyed without it leaves the clips untouched.

#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <vector>

class SE_SoundLevelDlgData;

// Places a dragged span among the others, pushing them aside so nothing
// overlaps, choosing the slot that disturbs the user's placement (a thousand
// times dearer) and the other spans least.
class SpanLayout
{
public:
    struct Span
    {
        int m_start = 0;
        int m_length = 0;
        int End() const { return m_start + m_length; }
        bool operator==(Span const&) const = default;
    };

    // others: ascending, not overlapping each other.
    static void ArrangeSpan(std::vector<Span>& others, Span& dragged);
    static int CalcWeight(std::vector<Span> const& candidate, Span const& placed, std::vector<Span> const& unmoved,
                          Span const& requested);
};

class SE_SoundBufferDragOperation
{
public:
    SE_SoundBufferDragOperation(SE_SoundLevelDlgData* model, long clip)
        : m_model(model)
        , m_clip(clip)
    {}
    virtual ~SE_SoundBufferDragOperation() = default;
    SE_SoundBufferDragOperation(SE_SoundBufferDragOperation const&) = delete;
    SE_SoundBufferDragOperation& operator=(SE_SoundBufferDragOperation const&) = delete;

    // Points in wave-view image pixels: x / pixels per second is a time in the sound.
    virtual void MouseDragged(UT_Point const& point) = 0;
    virtual void MouseUp() = 0;
    virtual float GetCurrentStopTime() const;
    virtual float GetCurrentStartTime() const;
    virtual long GetCurrentStopFrame() const;
    virtual bool GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const;

protected:
    int Clip() const { return int(m_clip); }
    SE_SoundLevelDlgData* m_model;
    long m_clip;
};

class SE_SoundBufferDragStartStopTime : public SE_SoundBufferDragOperation
{
public:
    enum Drag_Type
    {
        eStartTime = 0,
        eStopTime = 1,
        eUndecided = 2, // the first movement decides
        eBoth = 3, // the stretch slides through the sound
    };
    SE_SoundBufferDragStartStopTime(SE_SoundLevelDlgData* model, long clip, UT_Point const& press, Drag_Type type);

    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    float GetCurrentStopTime() const override { return m_stop; }
    float GetCurrentStartTime() const override { return m_start; }
    Drag_Type GetType() const { return m_type; }

private:
    Drag_Type m_type;
    float m_pressTime;
    float m_start;
    float m_stop;
};

class SE_SoundBufferDragStopFrame : public SE_SoundBufferDragOperation
{
public:
    SE_SoundBufferDragStopFrame(SE_SoundLevelDlgData* model, long clip);

    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    long GetCurrentStopFrame() const override { return m_stopFrame; }

private:
    long m_stopFrame;
};

class SE_SoundBufferDragEnvelopePoint : public SE_SoundBufferDragOperation
{
public:
    // pointIndex -1: the press adds a point at its time.
    SE_SoundBufferDragEnvelopePoint(SE_SoundLevelDlgData* model, long clip, UT_Point const& press, int pointIndex,
                                    bool left, UT_Rect const& lane);

    void MouseDragged(UT_Point const& point) override;
    void MouseUp() override;
    bool GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const override;
    int GetPointIndex() const { return m_index; }

private:
    SE_EnvelopeDesc m_envelope;
    SE_EnvelopeDesc m_startEnvelope;
    bool m_left;
    float m_pressTime;
    int m_index;
    UT_Rect m_lane;
};

class SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragOperation(SE_SoundLevelDlgData* model, long clip)
        : m_model(model)
        , m_clip(clip)
    {}
    virtual ~SE_SoundLevelDragOperation() = default;
    SE_SoundLevelDragOperation(SE_SoundLevelDragOperation const&) = delete;
    SE_SoundLevelDragOperation& operator=(SE_SoundLevelDragOperation const&) = delete;

    // Frames of the element from 0.
    virtual void MouseDragged(long frame) = 0;
    virtual void MouseUp() = 0;
    // Where clip index is drawn while dragging.
    virtual void GetStartAndStopFrame(long index, long& start, long& stop) const = 0;

protected:
    int Clip() const { return int(m_clip); }
    SE_SoundLevelDlgData* m_model;
    long m_clip;
};

class SE_SoundLevelDragStartFrame : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragStartFrame(SE_SoundLevelDlgData* model, long clip, long frame);
    void MouseDragged(long frame) override;
    void MouseUp() override;
    void GetStartAndStopFrame(long index, long& start, long& stop) const override;

private:
    long m_startFrame;
};

class SE_SoundLevelDragStopFrame : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragStopFrame(SE_SoundLevelDlgData* model, long clip, long frame);
    void MouseDragged(long frame) override;
    void MouseUp() override;
    void GetStartAndStopFrame(long index, long& start, long& stop) const override;

private:
    long m_stopFrame;
};

class SE_SoundLevelDragClip : public SE_SoundLevelDragOperation
{
public:
    SE_SoundLevelDragClip(SE_SoundLevelDlgData* model, long clip, long pressFrame);
    void MouseDragged(long frame) override;
    // Moves every clip whose arranged start differs, in one step.
    void MouseUp() override;
    void GetStartAndStopFrame(long index, long& start, long& stop) const override;

private:
    void InitSpanList(long start);

    long m_grabOffset;
    std::vector<SpanLayout::Span> m_others;
    SpanLayout::Span m_dragged;
};
