#pragma once

// CPegTabDlg: the property tab of a peg: its name, timing and looping, its
// rotation, skew and scales at the current frame (a typed value keys an
// animated one there, sets the static part of one that is not), whether
// scaling keeps proportions and
// whether the pivot applies to scaling, a constant depth for its motion
// path, rotation along the path, and the button that opens its velocity
// curve. Each edit is one undoable peg command; it follows the cycle of
// the element tab, except that angles are compared in degrees and scales
// unclamped. The skeleton tab grows it.

#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_PropertyPanel.h"

class AS_PegLevelBase;
class CAnimationSetObj;
namespace PT {
enum class Channel;
}
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CPegTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CPegTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    // The values shown are those of the current frame.
    void RefreshForFrameChange() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    void UpdateData(bool save);
    bool IsDataChanged(const char* fieldName);
    void UpdateFieldUnits();

    AS_PegLevelBase* GetPeg() const { return m_peg; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

public slots:
    void OnPropScaling(bool on);
    void OnGroupOnExport(bool on);
    void OnAddCompositeForGroup(bool on);
    void OnEditLostFocus() override;
    void OnChangeScaleNS(const QString& text);
    void OnTogglePivotAppliesToScaling(int id);
    void OnConstantZ();
    void OnRotationOrientedToPath();

protected:
    // Whether the tab holds the cursor's current peg and a project to change.
    bool HoldsCurrentPeg();

private:
    void Commit(int kind, double value, bool flag);
    void CommitChannel(PT::Channel channel, int staticKind, double value);

    CAnimationSetObj* m_animationSet = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    GUT_Angle m_rotation, m_skew;
    GUT_Number m_scaleEW, m_scaleNS;
    int m_startFrame = 0;
    int m_duration = 0;
    QLineEdit* m_scaleNSEdit = nullptr;
    QLineEdit* m_scaleEWEdit = nullptr;
    QLineEdit* m_rotationEdit = nullptr;
    QLineEdit* m_skewEdit = nullptr;
    QCheckBox* m_propScale = nullptr;
    QCheckBox* m_constantZ = nullptr;
    QButtonGroup* m_pivotGroup = nullptr;
    QCheckBox* m_orientRotation = nullptr;
    QToolButton* m_editVelocity = nullptr;
};
