#pragma once

// CBoneTabDlg: the property tab of a bone: its name and timing, and its
// resting set-up (the position of its base, its length, its rotation and
// the kind of its influence region), with the button that opens the
// function editor. Each edit is one undoable bone command. A new value of
// exactly zero always counts as a change, so a tiny resting value can be
// cleared.

#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_PropertyPanel.h"

class AS_BoneLevelObj;
class CAnimationSetObj;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CBoneTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CBoneTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    void UpdateData(bool save);
    bool IsDataChanged(const char* fieldName);
    void UpdateFieldUnits();

    AS_BoneLevelObj* GetBone() const { return m_bone; }

public slots:
    void OnInfluenceChanged(int i_index);

private:
    bool HoldsCurrentBone();
    GUT_NumericalData* ValueOf(const QString& name);

    CAnimationSetObj* m_animationSet = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
    GUT_Coordinate m_positionX, m_positionY, m_length;
    GUT_Angle m_rotation;
    QLabel* m_name = nullptr;
    QLabel* m_startFrame = nullptr;
    QLabel* m_duration = nullptr;
    QLineEdit* m_positionXEdit = nullptr;
    QLineEdit* m_positionYEdit = nullptr;
    QLineEdit* m_lengthEdit = nullptr;
    QLineEdit* m_rotationEdit = nullptr;
    QComboBox* m_influence = nullptr;
    QToolButton* m_functionEditor = nullptr;
};
