#pragma once

// What the shell's camera stories look at: the Camera View's picture once
// every queued build of a bent drawing is drawn, a drag in it, and the
// frame the software renderer draws for an export, with the map from world
// points to its pixels.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Views/CCanvasView.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct ShellFrame
{
    QImage image;
    // A world point (at its depth) to the frame's pixels.
    std::function<QPointF(float, float, float)> at;
};

// The scene's frame at the project's camera size, as an export renders it.
inline ShellFrame ShellRenderFrame(CAnimationSetObj& set, CDopeSheetObj* scene, int frame)
{
    struct Renderer
    {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
        VS_FrameRenderer renderer;
    };
    auto held = std::make_shared<Renderer>();
    held->renderer.Setup(true, unsigned(set.GetCameraWidth()), unsigned(set.GetCameraHeight()), &held->canvas,
                         nullptr, &held->adaptor, 32);
    held->renderer.SetRenderScene(scene);
    ShellFrame out;
    EXPECT_TRUE(held->renderer.Render(frame, nullptr, nullptr));
    if (held->canvas.GetImage())
        out.image = held->canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
    out.at = [held](float x, float y, float z) {
        VS_Vector d;
        held->renderer.GetGraphicOps()->WorldToDevice(VS_Vector(x, y, z), d);
        return QPointF(d.x, d.y);
    };
    return out;
}

// What the view shows once every bent drawing waiting for its mesh has been
// built and drawn.
inline QImage ShellShownSettled(CCanvasView& view, QWidget* widget)
{
    view.InvalidateCanvas();
    QImage shown = shell_view::Shown(widget);
    GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
    for (int turn = 0; turn < 20 && !queue->IsEmpty(); ++turn) {
        RunUntil([queue] { return queue->IsEmpty(); }, 2000);
        shown = shell_view::Shown(widget);
    }
    return shown;
}

// A left-button drag in the view, in steps.
inline void ShellDrag(QWidget* widget, QPoint from, QPoint to, int steps)
{
    shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}
