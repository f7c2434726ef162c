#pragma once

// CSplineTabDlg: the property tab of the selected control point of a peg's
// motion path: its frame and position, the peg's rotation, pivot and scales
// at that frame, the point's tension, continuity and bias as fields and as
// sliders, and whether it is locked in time and keeps a constant interval.
// Typed values, boxes and the add-point dialog each make one undo step. A
// slider drag changes the model directly as a live preview and becomes one
// step at its release; with Shift held the drag acts on every point of the
// path. Previous, next and remove go through the application's named
// actions.

#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunctionPoint;
class C3DPoint;
class CAnimationSetObj;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QSlider;
class QToolButton;

class CSplineTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    using PointKind = DC_UpdateSplinePointCommand::enSplinePointDataType;
    using PointData = DC_UpdateSplinePointCommand::splinePointData_t;

    CSplineTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    void UpdateData(bool save);
    bool IsDataChanged(const char* fieldName);
    void UpdateFieldUnits();

    // `frame` counts from 1.
    void SetFrame(double frame);
    void SetName(const UT_String& name);
    void SetTension(float value);
    void SetContinuity(float value);
    void SetBias(float value);
    void SetLockInTime(bool locked);
    void SetConstantKeyframe(bool constant);

    // Warns E1130 below the minimum and E1131 above the maximum.
    bool IsValidEntry(float value, float minimum, float maximum);
    // Selects the control point nearest to the scene frame (counting from 0).
    void SetNewFrame(double frame);
    short AddControlPoint(C3DPoint& position, double frame, bool keyFrame);
    void LockInTime(short pointNumber, double frame, bool lock);
    void CheckForMultiPointSlider(PointKind kind);
    void OnReleaseSlider(PointKind& kind, PointData& data);

    // The slider position of a parameter value, and back.
    static int SliderPosition(float value);
    static float SliderValue(int position);

    bool IsMultiPoint() const { return m_multiPoint; }
    bool IsPressed() const { return m_pressed; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

public slots:
    void OnAddControlPoint();
    void OnRemoveControlPoint();
    void OnNextControlPoint();
    void OnPreviousControlPoint();
    void OnLockInTime(bool on);
    void OnConstantKeyFrame(bool on);
    void OnTensionSliderPressed();
    void OnTensionSliderMoved(int position);
    void OnTensionSliderChange(int position);
    void OnTensionSliderReleased();
    void OnContinuitySliderPressed();
    void OnContinuitySliderMoved(int position);
    void OnContinuitySliderChange(int position);
    void OnContinuitySliderReleased();
    void OnBiasSliderPressed();
    void OnBiasSliderMoved(int position);
    void OnBiasSliderChange(int position);
    void OnBiasSliderReleased();
    void OnEditLostFocus() override;

protected:
    // A drag cut short by hiding the tab leaves no preview in the path.
    void hideEvent(QHideEvent* event) override;

private:
    // The three shape parameters in the order tension, continuity, bias.
    enum Shape { eTensionShape = 0, eContinuityShape = 1, eBiasShape = 2 };

    AS_PegLevelBase* Peg();
    C3DFunctionPoint* SelectedPoint();
    // The peg and its selected point, or false after a refresh when the tab no
    // longer holds the cursor's current peg.
    bool HoldsPoint();
    void ShowShape(Shape shape, float value);
    void SetPointShape(C3DFunctionPoint* point, Shape shape, float value);
    void SetPathShape(Shape shape, float value);
    void SliderMoved(Shape shape, int position);
    void SliderChange(Shape shape, int position);
    void SliderReleased(Shape shape);
    void CommitSlider(Shape shape);
    void AnnouncePathChange();
    void AnnounceSelection();
    void RunPointCommand(PointKind kind, bool allPoints, const PointData& data);
    void RunSplineCommand(DC_UpdateSplineCommand::enSplineDataType kind,
                          const DC_UpdateSplineCommand::unSplineData_t& data);
    void ActivateNamedAction(const char* id);
    void CommitShapeField(Shape shape);
    void SliderPressed(Shape shape);
    // Puts back what a drag that never reached its release previewed in the
    // path, and clears the drag.
    void AbandonDrag();

    CAnimationSetObj* m_animationSet = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    GUT_Coordinate m_pointEW, m_pointFB, m_pointNS, m_pivotNS, m_pivotEW;
    GUT_Angle m_rotation;
    GUT_Number m_scaleEW, m_scaleNS, m_tension, m_continuity, m_bias;
    UT_String m_frameText;
    float m_current[3] = {-2.0f, -2.0f, -2.0f};
    float m_beforeDrag[3] = {-2.0f, -2.0f, -2.0f};
    bool m_multiPoint = false;
    std::vector<DC_UpdateSplinePointCommand::singleSplinePointData_t> m_savedPoints;
    bool m_pressed = false;
    // What the drag in progress acts on, by id: the peg may be gone by the
    // time the drag is abandoned.
    int m_dragShape = -1;
    std::int32_t m_dragLevelId = -1;
    short m_dragPointNumber = -1;

    QLineEdit* m_offsetNSEdit = nullptr;
    QLineEdit* m_offsetEWEdit = nullptr;
    QLineEdit* m_offsetFBEdit = nullptr;
    QLineEdit* m_pivotNSEdit = nullptr;
    QLineEdit* m_pivotEWEdit = nullptr;
    QLineEdit* m_scaleNSEdit = nullptr;
    QLineEdit* m_scaleEWEdit = nullptr;
    QLineEdit* m_rotationEdit = nullptr;
    QLineEdit* m_shapeEdit[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_frameEdit = nullptr;
    QToolButton* m_addPoint = nullptr;
    QToolButton* m_removePoint = nullptr;
    QToolButton* m_nextPoint = nullptr;
    QToolButton* m_previousPoint = nullptr;
    QCheckBox* m_lockInTime = nullptr;
    QCheckBox* m_constantKeyFrame = nullptr;
    QSlider* m_slider[3] = {nullptr, nullptr, nullptr};
};
