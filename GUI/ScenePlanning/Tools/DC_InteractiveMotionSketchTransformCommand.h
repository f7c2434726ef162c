#pragma once

// DC_InteractiveMotionSketchTransformCommand: the transform command of the
// motion-sketch tool. While the user drags, a clock runs the scene's frames
// forward at the frame rate scaled by the user speed; every move is a sample
// kept in the frame the clock shows (the first in each frame) and shown
// live at the start frame; the release writes one key a sampled frame into
// every selected peg's functions, undone as one "Transform" step. The
// recording is announced through signals the tool manager listens to.

#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class CAnimationSetObj;
class DC_InteractiveMotionSketchTransformCommandPrivate;

class DC_InteractiveMotionSketchTransformCommand : public QObject, public DC_InteractiveTransformCommand
{
    Q_OBJECT

public:
    DC_InteractiveMotionSketchTransformCommand();
    ~DC_InteractiveMotionSketchTransformCommand() override;

    UT_Command* Execute() override { return nullptr; }
    void Initialize() override;
    void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth) override;
    bool IsInInteractiveMode() override;
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                        bool skewOnly, VS_Vector position) override;
    void ApplyTransform(SP_ToolContext&, VS_Matrix&, bool, bool, bool, UT_ComplexCommand*, bool) override {}
    void Draw(CGraphicOps& ops) override;

    int GetStartFrame() const;
    int GetCurrentFrame() const;
    float GetRate() const;
    int GetTimerInterval() const;
    std::vector<int> GetSampleFrames() const;
    // The recording clock in milliseconds since the start; the default reads
    // a QElapsedTimer. Tests put their own clock here.
    void SetClock(std::function<double()> elapsedMilliseconds);
    // The project whose frame rate the recording follows (the current
    // project when none is given).
    void SetAnimationSet(CAnimationSetObj* set);

signals:
    void captureStart();
    void captureEnd();
    void captureFrameChanged(int frame);

public slots:
    void onTimer();

private:
    void FrameClock();
    void ApplyTransformOnPeg(SP_ToolContext& context, int frame, VS_Matrix const& matrix, bool flipX, bool flipY,
                             bool allowDepth, bool skewOnly);
    void BackupCurrentPegProperties(SP_ToolContext* context);

    std::unique_ptr<DC_InteractiveMotionSketchTransformCommandPrivate> d;
};
