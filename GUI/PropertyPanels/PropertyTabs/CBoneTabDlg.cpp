/*
 * Shows the resting data of the current bone in a form and turns edits of it into commands on the
 * animation set. Refresh copies the bone's data into unit-aware values, and UpdateData carries
 * those values to the line edits or reads the typed text back. When an edit loses focus,
 * HoldsCurrentBone checks the target, IsDataChanged parses the text, and a command is built from
 * the result. Nothing is committed until SetWorkingDoc has supplied an animation set and Refresh
 * has found a bone. World units and degrees are used towards the bone, whatever units the user
 * sees.
 */
#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"

#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CBoneTabDlg::CBoneTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CBoneTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CBoneTabDlg"), [](QWidget* parent, const QString& name) {
        // The temporary byte array lives until the constructor has returned, so the pointer stays
        // valid throughout that call.
        return new CBoneTabDlg(parent, name.toUtf8().constData());
    });
}

void CBoneTabDlg::FinishCreate()
{
    PT::ShowPicture(PT::Child<QLabel>(this, "NS"), "icons/effects/Y_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "EW"), "icons/effects/X_axis.png");
    // The table holds the addresses of the member pointers, so the loop below fills the members
    // themselves. The names must match the ones tested in ValueOf and OnEditLostFocus.
    const struct
    {
        QLineEdit** edit;
        const char* name;
    } fields[] = {{&m_positionXEdit, "m_elemPositionX"},
                  {&m_positionYEdit, "m_elemPositionY"},
                  {&m_lengthEdit, "m_elemLength"},
                  {&m_rotationEdit, "m_elemRotation"}};
    for (const auto& field : fields)
        *field.edit = PT::NumericField(this, field.name);
    if (m_positionXEdit) {
        m_positionX.SetUnit(UT_Coordinate::eHorizontalFields);
        m_positionX.InputValue(UT_String("0.00"));
    }
    if (m_positionYEdit) {
        m_positionY.SetUnit(UT_Coordinate::eVerticalFields);
        m_positionY.InputValue(UT_String("0.00"));
    }
    if (m_lengthEdit) {
        m_length.SetUnit(UT_Coordinate::eHorizontalFields);
        m_length.InputValue(UT_String("0.00"));
    }
    if (m_rotationEdit) {
        m_rotation.SetUnit(UT_Angle::eDegrees);
        m_rotation.InputValue(UT_String("0.00"));
        // UpdateFieldUnits leaves this flag alone, so the rotation shows its unit even when the
        // preference hides units for lengths.
        m_rotation.ShowUnit(true);
    }
    // The items are added before the signal is connected, because filling an empty combo box makes
    // index 0 current and would already call the slot. The item data, 1 or 2, is what the bone
    // stores as its influence type, not the index.
    if ((m_influence = PT::Child<QComboBox>(this, "m_elemInfluence"))) {
        m_influence->clear();
        m_influence->addItem(tr("Infinite"), 1);
        m_influence->addItem(tr("Elliptical"), 2);
        // Unlike the other tabs' combo boxes this one commits only a change.
        connect(m_influence, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CBoneTabDlg::OnInfluenceChanged);
    }
    m_name = PT::Child<QLabel>(this, "m_elemName");
    m_startFrame = PT::Child<QLabel>(this, "m_elemStartFrame");
    m_duration = PT::Child<QLabel>(this, "m_elemDuration");
    m_functionEditor = PT::Child<QToolButton>(this, "m_btnFunctionEditor");
    PT::BindAction(m_functionEditor, "OpenFunctionEditor");
    UI_DialogController::CorrectCustomFont(this);
    // Runs last so that the preferences replace the starting units set above.
    UpdateFieldUnits();
}

void CBoneTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}

// Applies the display preferences to the values only; the edits show the result after the next
// UpdateData(false). Coordinate settings 0 to 2 are cast straight to a unit, 3 picks a field unit
// by axis with the length counted horizontally, and any other setting leaves the units as they
// were.
void CBoneTabDlg::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    for (GUT_Coordinate* length : {&m_positionX, &m_positionY, &m_length})
        length->ShowUnit(prefs->showUnits);
    m_rotation.SetUnit(prefs->angleUnit ? UT_Angle::eRadians : UT_Angle::eDegrees);
    const int unit = prefs->coordinateUnit;
    if (unit >= 0 && unit <= 2) {
        for (GUT_Coordinate* length : {&m_positionX, &m_positionY, &m_length})
            length->SetUnit(UT_Coordinate::Units(unit));
    } else if (unit == 3) {
        m_positionX.SetUnit(UT_Coordinate::eHorizontalFields);
        m_length.SetUnit(UT_Coordinate::eHorizontalFields);
        m_positionY.SetUnit(UT_Coordinate::eVerticalFields);
    }
}

// Without a current bone this returns early and leaves both m_bone and the display untouched,
// which HoldsCurrentBone has to allow for.
void CBoneTabDlg::Refresh()
{
    AS_BoneLevelObj* bone = PT::Cursor().GetCurrentBoneLevelPtr();
    if (!bone)
        return;
    m_bone = bone;
    UpdateFieldUnits();
    QString name = bone->GetDecoratedLevelName().ToQString();
    AS_SPCompositionOrder* order = PT::Cursor().GetCompositionOrder();
    if (order && order->IsNoteLevel(order->GetIdxFromLevelId(bone->GetLevelId())))
        name = tr("Annotation") + QStringLiteral(" - ") + name;
    PT::ShowLabel(m_name, name);
    // Frames are counted from zero in the scene and from one on screen, so a first frame of 0 is
    // shown as 1.
    PT::ShowLabel(m_startFrame, QString::number(bone->FirstFrame() + 1));
    PT::ShowLabel(m_duration, QString::number(bone->Range()));
    const AS_CommonBoneLevel::AttributeData rest = bone->GetRestingData();
    m_rotation.SetValue(rest.rotation, UT_Angle::eDegrees);
    m_positionX.SetValue(rest.positionX, UT_Coordinate::eWorldUnits);
    m_positionY.SetValue(rest.positionY, UT_Coordinate::eWorldUnits);
    m_length.SetValue(rest.length, UT_Coordinate::eWorldUnits);
    if (m_influence) {
        // Setting the index would otherwise call OnInfluenceChanged and run a command merely for
        // displaying a bone. A type that is not in the list gives index -1, which clears the
        // selection.
        const bool was = m_influence->blockSignals(true);
        m_influence->setCurrentIndex(m_influence->findData(bone->GetRestingInfluenceType(), Qt::UserRole));
        m_influence->blockSignals(was);
    }
    UpdateData(false);
    bool firstDrawing = false;
    const bool linked = SP_Utils::HasPivotLinkedParent(order, bone, firstDrawing);
    // A linked bone has its rotation and position locked, while its length stays editable.
    for (QLineEdit* locked : {m_rotationEdit, m_positionXEdit, m_positionYEdit})
        if (locked)
            locked->setEnabled(!linked);
}

// With save set, every existing edit is parsed, not just the one that was changed; otherwise the
// values are written to the edits. Missing widgets are skipped.
void CBoneTabDlg::UpdateData(bool save)
{
    const std::pair<QLineEdit*, GUT_NumericalData*> fields[] = {{m_positionXEdit, &m_positionX},
                                                                {m_positionYEdit, &m_positionY},
                                                                {m_lengthEdit, &m_length},
                                                                {m_rotationEdit, &m_rotation}};
    for (const auto& [edit, value] : fields) {
        if (!edit)
            continue;
        if (save)
            value->InputValue(UT_String(edit->text()));
        else
            PT::ShowValue(edit, *value);
    }
}

GUT_NumericalData* CBoneTabDlg::ValueOf(const QString& name)
{
    if (name == QLatin1String("m_elemPositionX"))
        return &m_positionX;
    if (name == QLatin1String("m_elemPositionY"))
        return &m_positionY;
    if (name == QLatin1String("m_elemLength"))
        return &m_length;
    if (name == QLatin1String("m_elemRotation"))
        return &m_rotation;
    return nullptr;
}

// Parses the form as a side effect, so it can be asked only once per edit: with 2 held and 3
// typed, the first call compares 2 with 3 and returns true, while a second would compare 3 with 3.
// An unknown name returns false before anything is parsed.
bool CBoneTabDlg::IsDataChanged(const char* fieldName)
{
    GUT_NumericalData* value = ValueOf(QString::fromLatin1(fieldName));
    if (!value)
        return false;
    const double before = PT::Shown(value);
    UpdateData(true);
    const double after = PT::Shown(value);
    return PT::Differs(before, after) || (after == 0.0 && before != 0.0);
}

// Must be passed before m_bone is dereferenced, since the pointer is only compared here and may be
// stale.
bool CBoneTabDlg::HoldsCurrentBone()
{
    if (!m_animationSet || !m_bone)
        return false;
    // A command run meanwhile may have removed the bone the tab held.
    if (m_bone != PT::Cursor().GetCurrentBoneLevelPtr()) {
        // Cleared first because Refresh keeps the old pointer when there is no current bone. If
        // there is one, Refresh adopts it, yet the result is still false, as the pending input was
        // meant for the previous bone.
        m_bone = nullptr;
        Refresh();
        return false;
    }
    return true;
}

void CBoneTabDlg::OnEditLostFocus()
{
    // The edit is identified through sender(), so this works only when called by a signal from a
    // line edit.
    const auto* edit = qobject_cast<const QLineEdit*>(sender());
    if (!edit || !HoldsCurrentBone())
        return;
    const QByteArray name = edit->objectName().toLatin1();
    if (!IsDataChanged(name.constData())) {
        // Writes the held values back, so that the text returns to its normal format.
        UpdateData(false);
        return;
    }
    const AS_CommonBoneLevel::AttributeData rest = m_bone->GetRestingData();
    DC_UpdateBoneCommand::stBoneData_t data;
    DC_UpdateBoneCommand::enBoneDataType kind = DC_UpdateBoneCommand::eRestingPosition;
    if (name == "m_elemRotation") {
        kind = DC_UpdateBoneCommand::eRestingRotation;
        data.m_restingValue = m_rotation.GetValue(UT_Angle::eDegrees);
    } else if (name == "m_elemPositionX") {
        // A position command carries both coordinates. The one not edited comes from the bone
        // itself rather than from its displayed text, so it is passed on unaltered.
        data.m_restingX = m_positionX.GetValue(UT_Coordinate::eWorldUnits);
        data.m_restingY = rest.positionY;
    } else if (name == "m_elemPositionY") {
        data.m_restingX = rest.positionX;
        data.m_restingY = m_positionY.GetValue(UT_Coordinate::eWorldUnits);
    } else {
        // Only the length is left here, because IsDataChanged has already turned away names that
        // ValueOf does not know.
        kind = DC_UpdateBoneCommand::eRestingLength;
        data.m_restingValue = m_length.GetValue(UT_Coordinate::eWorldUnits);
    }
    DC_UpdateBoneCommand command(m_animationSet, m_bone->GetLevelId(), kind, data, PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

void CBoneTabDlg::OnInfluenceChanged(int i_index)
{
    // A negative index means that the selection was cleared, which is no choice to commit.
    if (!m_influence || i_index < 0 || !HoldsCurrentBone())
        return;
    UpdateData(true);
    DC_UpdateBoneCommand::stBoneData_t data;
    // Translates the index into the stored type: index 1, Elliptical, yields 2.
    data.m_influenceType = m_influence->itemData(i_index, Qt::UserRole).toInt();
    DC_UpdateBoneCommand command(m_animationSet, m_bone->GetLevelId(), DC_UpdateBoneCommand::eInfluenceType, data,
                                 PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}
