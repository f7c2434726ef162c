#pragma once

// CCameraTabDlg: the property tab of the scene's camera: its name and
// resolution, its offsets along the three axes, and its field of view,
// fixed or following the camera's curve. Each edit is one undoable camera
// command. A new value of exactly zero always counts as a change.

#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_PropertyPanel.h"

class AS_CameraLevelObj;
class CAnimationSetObj;
class QButtonGroup;
class QLineEdit;

class CCameraTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CCameraTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    void UpdateData(bool save);
    bool IsDataChanged(const char* fieldName);
    void UpdateFieldUnits();
    void SetResolution(int width, int height);
    void SetName(const UT_String& name);

    AS_CameraLevelObj* GetCamera() const { return m_camera; }

public slots:
    void OnChangeFOVType(int id);

private:
    bool HoldsCurrentCamera();
    GUT_NumericalData* ValueOf(const QString& name);
    // A field-of-view change carrying a copy of the camera's curve.
    void CommitFieldOfView(bool staticFlag, double degrees, const UT_String* label);

    CAnimationSetObj* m_animationSet = nullptr;
    AS_CameraLevelObj* m_camera = nullptr;
    GUT_Coordinate m_offsetEW, m_offsetFB, m_offsetNS;
    GUT_Angle m_fieldOfView;
    QLineEdit* m_offsetNSEdit = nullptr;
    QLineEdit* m_offsetEWEdit = nullptr;
    QLineEdit* m_offsetFBEdit = nullptr;
    QLineEdit* m_staticFOVEdit = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
};
