#pragma once

// CViewArea: the graph of the function-curve editor. It shows one function
// of the edited element (a scalar function, or one coordinate of a motion
// path) as a curve over frames with its key points, the handles of the
// selected key, an optional grid and the frame indicator; it picks and
// drags keys and handles, zooms and pans. World x is a scene frame (a key
// at function frame f stands at start frame + f), world y a value in the
// display unit.

#include "GUI/PropertyPanels/FunctionEditor/NUI_FECommon.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class C3DFunction;
class CDiscretizedCurve;
class QMenu;
class CFunctionBase;
class CFunctionEditor2;
class CRuler;
class QRubberBand;

class CViewArea : public QWidget
{
    Q_OBJECT

public:
    enum SelectionType : int { eSelNone = 0, eSelKeyPoint = 1, eSelFrame = 2, eSelControlPoint = 3 };

    CViewArea(CRuler* ruler, CFunctionEditor2* editor, const char* name = nullptr);
    ~CViewArea() override;

    void SetAdapter(CFunctionBase* function) { m_function = function; }
    CFunctionBase* GetAdapter() const { return m_function; }
    void SetStartFrame(int frame) { m_startFrame = frame; }
    int GetStartFrame() const { return m_startFrame; }
    void InitArea(bool keepSelection);
    void Set1DEditor(bool oneDimensional);
    bool Is1DEditor() const { return m_oneDimensional; }
    void SetGrid(bool on);
    bool GetGrid() const { return m_grid; }
    void Refresh();
    void SetConversionParameter(bool on, short functionUnit, short displayUnit);
    void SetUseAngleForConversion(bool angle) { m_angleConversion = angle; }
    void SetAngleStep(bool on) { m_angleStep = on; }
    bool GetAngleStep() const { return m_angleStep; }
    double FtoD(double v) const;
    double DtoF(double v) const;
    void SetPegOffset(double offset);
    double GetPegOffset() const { return m_pegOffset; }
    void AddPegOffset() {}
    void RemovePegOffset() {}
    void SetNegPosLabel(bool on, const UT_String& negative, const UT_String& positive);
    void ActivateHRuler(const UT_String& title);
    void ActivateVRuler(const UT_String& title);

    void SetWindowPosition(double x0, double y0, double w, double h);
    void GetWindowPosition(double& x0, double& y0, double& w, double& h) const;
    void SetScale(double sx, double sy);
    void GetScale(double& sx, double& sy) const;
    void SetTranslate(double tx, double ty);
    void GetTranslate(double& tx, double& ty) const;
    void AdjustWindowPosition();
    void ResetZoom();
    void ResetCenter();
    void ResetTransform();
    void ResetTransform(double& x0, double& y0, double& w, double& h);
    void computeMatrices();
    // False, the outputs untouched, when no function is shown or its curve
    // has no sample.
    bool findFunctionBBox(double& minFrame, double& maxFrame, double& minValue, double& maxValue);
    void GetPixelStats(int& width, int& height, double& frameSpan, double& valueSpan) const;
    double GetHorizontalStep() const { return m_hStep; }
    double GetVerticalStep() const { return m_vStep; }
    const QRect& GetPlotArea() const { return m_plotArea; }

    // World (frame, display value) to widget pixels and back.
    QPointF WorldToPixel(double frame, double value) const;
    QPointF PixelToWorld(double px, double py) const;

    // Selection and tools.
    int GetSelectionType() const { return m_selectionType; }
    int GetAbsoluteFrameNumber() const { return m_absoluteFrame; }
    int GetRelativeFrameNumber() const { return m_absoluteFrame - m_startFrame; }
    int GetPointNumber() const { return m_pointNumber; }
    int GetControlPointNumber() const { return m_controlPointNumber; }
    bool GetKeyHit() const { return m_keyHit; }
    void SetSelection(double frame, double value, bool useValue);
    void SetTool(NUI_FECommon::enFEDTools_t tool);
    NUI_FECommon::enFEDTools_t GetTool() const { return m_tool; }
    void Zoom(bool zoomOut, bool keepCentre);
    void CenterOnMouse();
    void EndInteractiveMode();
    bool InMoveMode() const { return m_moveMode; }
    bool InDuplicateMode() const { return m_duplicateMode; }
    bool InTimingMode() const { return m_timingMode; }

    // Hit tests, in widget pixels; tolerance in pixels.
    int hitTestKeyPoint(const QPointF& pointer, double tolerance, bool& keyHit) const;
    int hitTestControlPoint(const QPoint& pointer);
    // The cursor the tool and modifiers ask for now.
    int CursorFor(unsigned modifierBits) const;

    // The graph's context menu: adding keys beside the selected frame and
    // making keys uniform, routed from the focus to the editor.
    QMenu* ContextMenu();

signals:
    void ViewAreaSelChanged(uint kind);
    void ViewAreaExpand();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int hitTest(const QPointF& pointer, double tolerance, bool preferKeys, int& frame);
    void CheckSelection(const QPointF& pointer, double tolerance, bool preferKeys, bool keepDragged);
    void CheckSelectionModifier(unsigned modifierBits);
    void StartInteractiveMode(bool& flag, bool withFrames);
    void RestoreSnapshot();
    void handleArrowTool(double x, double v, unsigned modifierBits);
    void handleRubberBandZoomTool(bool updateOnly, const QPoint& pointer, unsigned modifierBits);
    void handleGrabberTool(int x, int y);
    void UpdateCursor(unsigned modifierBits);
    void findBestHAxisStep();
    void findBestVAxisStep();
    QSize getTextExtentOfValue(double value) const;
    void RefreshAll();
    bool IsPathAdapter() const;
    bool KeyLockedInTime(int index) const;

    void DrawGrid(QPainter& painter);
    void DrawFrameIndicator(QPainter& painter);
    void DrawCurve(QPainter& painter);
    void DrawHandles(QPainter& painter);
    void DrawKeyPoints(QPainter& painter);

    NUI_FECommon::enFEDTools_t m_tool = NUI_FECommon::eFEDSelect;
    CFunctionEditor2* m_editor;
    bool m_oneDimensional = false;
    bool m_grid = false;
    bool m_dragged = false;
    bool m_mouseInside = false;
    bool m_buttonDown = false;
    bool m_zoomClick = false;
    bool m_conversion = false;
    bool m_angleConversion = false;
    bool m_negPosLabel = false;
    bool m_selecting = false;
    bool m_angleStep = false;
    bool m_keyHit = false;
    short m_functionUnit = 0;
    short m_displayUnit = 0;
    int m_absoluteFrame = -1;
    int m_pointNumber = -1;
    int m_startFrame = 0;
    int m_controlPointNumber = -1;
    QRect m_plotArea;
    QRect m_bandRect;
    QPoint m_anchor;
    QRubberBand* m_band = nullptr;
    int m_selectionType = eSelNone;
    CFunctionBase* m_function = nullptr;
    std::unique_ptr<CDiscretizedCurve> m_curve;
    bool m_moveMode = false;
    bool m_duplicateMode = false;
    bool m_timingMode = false;
    int m_modeFrame = -1;
    int m_modeStartFrame = 0;
    std::unique_ptr<CFunctionBase> m_scalarSnapshot;
    std::unique_ptr<C3DFunction> m_pathSnapshot;
    UT_String m_negativeLabel;
    UT_String m_positiveLabel;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_w = 1.0;
    double m_h = 1.0;
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_tx = 0.0;
    double m_ty = 0.0;
    double m_hStep = 0.0;
    double m_vStep = 0.0;
    double m_pegOffset = 0.0;
    VS_Matrix m_worldToPixel;
    VS_Matrix m_pixelToWorld;
    QPoint m_lastMouse;
    CRuler* m_ruler;
    QMenu* m_menu = nullptr;
};
