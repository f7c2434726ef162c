#pragma once

// What the scene-planning tools ask of the timeline window: deleting and
// selecting its cells and following a motion-sketch recording. The
// timeline controls implement it.

class GUT_CmdUI;

class TL_TimelineCommHandlerQTIntr
{
public:
    virtual ~TL_TimelineCommHandlerQTIntr() = default;
    virtual void OnDelete() = 0;
    virtual bool IsDeletePossible() = 0;
    virtual void OnSelectAll() = 0;
    virtual void OnDeselectAll() = 0;
    virtual void OnUpdateDeselectAll(GUT_CmdUI* cmdUI) = 0;
    virtual void OnMotionCaptureStart() = 0;
    virtual void OnMotionCaptureEnd() = 0;
    virtual void OnMotionCaptureFrame(int frame) = 0;
};
