#pragma once

// GR_PenStyleManager: the brush and the eraser each keep their own pen, one
// of them current at a time. The manager switches between them and keeps
// them in step with the edits announced through GR_GlobalPenStyleObservable.

#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"

class GR_PenStyleManager : public GR_PenStyleObserverInterface
{
public:
    // Uses the global observable unless given another (tests).
    explicit GR_PenStyleManager(GR_PenStyleObservable* observable = nullptr);
    ~GR_PenStyleManager() override;
    GR_PenStyleManager(GR_PenStyleManager const&) = delete;
    GR_PenStyleManager& operator=(GR_PenStyleManager const&) = delete;

    bool isBrushPenStyle(CPenStyle const& pen) const;
    bool isEraserPenStyle(CPenStyle const& pen) const;
    // Widths 3 to 12, smoothness 2, the eraser a copy of the brush, the
    // brush current; registers with the observable the first time.
    void InitPenStyles();
    void switchToBrushStyle();
    void switchToEraserStyle();
    // The pen-style editor's eraser pen as a project is attached; the
    // current pen follows when the eraser is current.
    void SetEraserPenStyle(CPenStyle const& pen);
    // After the pen was deleted from the project's list.
    void styleWasDelete(CPenStyle const& pen);
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;

    CPenStyle const& GetBrushPen() const { return m_brush; }
    CPenStyle const& GetEraserPen() const { return m_eraser; }
    CPenStyle const& GetActivePen() const { return m_active; }
    bool IsBrushMode() const { return m_brushMode; }

private:
    void Notify(std::int32_t kind, bool firstApply);

    GR_PenStyleObservable* m_observable;
    CPenStyle m_brush;
    CPenStyle m_eraser;
    CPenStyle m_active;
    bool m_currentIsBrush = false;
    bool m_currentIsEraser = false;
    bool m_brushMode = false;
    bool m_registered = false;
};

extern GR_PenStyleManager GR_GlobalPenStyleManager;
