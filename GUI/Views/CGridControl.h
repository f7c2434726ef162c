#pragma once

// CGridControl: the guide grid of a canvas view: a square grid of light and
// dark lines (the normal grid) or a field chart of 12 or 16 fields with
// optional TV-safe and wide-screen ratio lines, drawn under or over the
// view's content. Each grid is built once into a retained canvas object
// under the control's id (per level of detail for the field chart) and
// rebuilt only when a setting that shapes it changes.

#include "Service/Canvas/VS_CanvasObjId.h"

class CCanvas;
class CGraphicOps;
class GUT_CmdUI;

class CGridControl
{
public:
    enum Kind { eNormal = 0, eField = 1 };

    CGridControl();
    virtual ~CGridControl();
    CGridControl(CGridControl const&) = delete;
    CGridControl& operator=(CGridControl const&) = delete;

    // Only asked to redraw after a command.
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }
    void SetWorldSize(int size);
    int GetWorldSize() const { return m_worldSize; }
    // 4/3 for the field chart, 1 for the normal grid.
    double GetAspectRatio() const;

    void DrawUnderlay(CGraphicOps& ops);
    void DrawOverlay(CGraphicOps& ops);

    bool IsVisible() const { return m_visible; }
    bool IsOverlay() const { return m_overlay != 0; }
    int GetKind() const { return m_kind; }
    int GetFieldCount() const { return m_fields; }
    bool IsBuilt() const { return m_built; }
    VS_CanvasObjId GetCanvasObjId() const { return m_id; }

    void OnNormalGrid();
    void On12FieldGrid();
    void On16FieldGrid();
    void OnTVSafety();
    void OnRatioField();
    void OnOverlayGrid();
    void OnShowHideGrid();
    void OnUpdateNormalGrid(GUT_CmdUI* cmd) const;
    void OnUpdate12FieldGrid(GUT_CmdUI* cmd) const;
    void OnUpdate16FieldGrid(GUT_CmdUI* cmd) const;
    void OnUpdateTVSafety(GUT_CmdUI* cmd) const;
    void OnUpdateRatioField(GUT_CmdUI* cmd) const;
    void OnUpdateOverlayGrid(GUT_CmdUI* cmd) const;
    void OnUpdateOverlayGridMenu(GUT_CmdUI* cmd) const;
    void OnUpdateShowHideGrid(GUT_CmdUI* cmd) const;
    void OnUpdateShowHideGridMenu(GUT_CmdUI* cmd) const;

    // The level-of-detail key of the field chart at a discretisation scale.
    static int FieldLevelOfDetail(double scale);

private:
    void Draw(CGraphicOps& ops);
    // Draws the retained grid of that key, building it first when missing.
    void DrawRetained(CGraphicOps& ops, float key, bool field);
    void BuildPixelGrid(CGraphicOps& ops);
    void BuildFieldGrid(CGraphicOps& ops, double scale);
    void Changed(bool reshaped);

    CCanvas* m_canvas = nullptr;
    int m_fields = 12;
    int m_worldSize = 1;
    bool m_visible;
    int m_overlay = 0;
    int m_kind = eField;
    bool m_tvSafe = false;
    bool m_ratioField = false;
    float m_tvSafeMargin = 0.2f;
    float m_ratio = 1.777777f;
    VS_CanvasObjId m_id;
    bool m_built = false;
};
