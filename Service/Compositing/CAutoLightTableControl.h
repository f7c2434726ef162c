#pragma once

// CAutoLightTableControl: the automatic light table of the drawing views.
// It draws the other levels of the scene at the current frame behind the
// level being drawn, washed out so that they read as reference. During
// playback it draws the levels of the current selection, unwashed, so the
// view plays the whole picture. The views own it and hand it their canvas.

class CCanvas;
class CGraphicOps;

class CAutoLightTableControl
{
public:
    // The light table's wash toward white ("enableALTShade").
    static constexpr float kWash = 0.6f;

    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

    void Draw(CGraphicOps& ops);

private:
    CCanvas* m_canvas = nullptr;
};
