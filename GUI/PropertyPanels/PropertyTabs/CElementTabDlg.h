#pragma once

// CElementTabDlg: the property tab of an element (a vector, bitmap, page or
// media-link level): its name, timing and type, its position, rotation,
// skew and scales at the current frame (a typed value keys an animated one
// there, sets the static part of one that is not), its pivots in the
// user's units, its proportional-scaling,
// deformable and oriented-to-path switches, and the button that opens its
// velocity curve. Every committed field is one undoable element command;
// the tab never writes the element itself and refreshes from the command's
// notification.
//
// The cycle every property tab follows: the panel loads the form (the
// widget factory makes the tab by class name), calls FinishCreate, then
// Initialize(doc); while visible the tab refreshes on cursor and scene
// notifications, showing model values with signals blocked so that showing
// never commits. Leaving a numeric field or pressing Return commits it when
// its value moved by more than a thousandth.

#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_PropertyPanel.h"

#include <vector>

class AS_BaseLevelElement;
class CAnimationSetObj;
namespace PT {
enum class Channel;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CElementTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CElementTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    // The values shown are those of the current frame.
    void RefreshForFrameChange() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    // save: every field's text into its value object; else the reverse.
    void UpdateData(bool save);
    // Whether the named field now holds another value than its value object did.
    bool IsDataChanged(const char* fieldName);
    void UpdateFieldUnits();

    AS_BaseLevelElement* GetElement() const { return m_element; }

public slots:
    void OnDeformableToggled(bool on);
    void OnPropScaling(bool on);
    void OnSelchangeElemType(int index);
    void OnRotationOrientedToPath();

private:
    struct Field
    {
        const char* name;
        GUT_NumericalData* value;
        QLineEdit* edit;
    };
    Field* FindField(const QString& name);
    // The element the cursor shows, if it is still the one the tab holds.
    bool HoldsCurrentElement();
    void Commit(int kind, double x, double y, double z, double value, bool flag, int type);
    void CommitChannel(PT::Channel channel, int staticKind, double value);

    CAnimationSetObj* m_animationSet = nullptr;
    AS_BaseLevelElement* m_element = nullptr;
    GUT_Coordinate m_offsetNS, m_offsetFB, m_offsetEW, m_rotPivotEW, m_rotPivotNS, m_scalePivotEW, m_scalePivotNS;
    GUT_Angle m_rotation, m_skew;
    GUT_Number m_scaleEW, m_scaleNS;
    std::vector<Field> m_fields;
    QLabel* m_name = nullptr;
    QLabel* m_startFrame = nullptr;
    QLabel* m_duration = nullptr;
    QCheckBox* m_propScale = nullptr;
    QComboBox* m_elementType = nullptr;
    QToolButton* m_editVelocity = nullptr;
    QCheckBox* m_isDeformable = nullptr; // may be absent from the form
    QCheckBox* m_orientRotation = nullptr;
};
