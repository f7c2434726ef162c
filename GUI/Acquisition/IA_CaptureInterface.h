#pragma once

// IA_CaptureInterface: what the capture widget sees of the scene: it hands
// over each captured image, asks for the onion-skin picture and names the
// level that picture comes from. The signals tell the capture window when
// the scene's levels or the current drawing changed, when playback starts
// or stops, and when a capture brought no image.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QImage>
#include <QObject>

class IA_CaptureInterface : public QObject
{
    Q_OBJECT

public:
    IA_CaptureInterface() = default;

    virtual void captured(QImage const& image) = 0;
    virtual QImage getReferenceDrawing() = 0;
    virtual void SetCurrentDecoratedLevelName(UT_String const& name) = 0;

signals:
    void refDopeSheetChanged();
    void refDrawingChanged();
    void playbackStopped();
    void playbackStarted();
    void NoConnection();
};
