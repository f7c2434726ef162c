/*
 * Shows the offsets, resolution and field of view of the current camera and commits edits of them
 * as undoable commands. Refresh loads the camera into unit-aware values, and UpdateData moves
 * these to and from the line edits. An edited offset becomes a move command, whereas an edited
 * angle and a switch between the constant and curve modes both go through CommitFieldOfView. Each
 * handler first calls HoldsCurrentCamera, which needs an animation set from SetWorkingDoc and a
 * camera from Refresh.
 */
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"

#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CCameraTabDlg::CCameraTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CCameraTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CCameraTabDlg"), [](QWidget* parent, const QString& name) {
        return new CCameraTabDlg(parent, name.toUtf8().constData());
    });
}

void CCameraTabDlg::FinishCreate()
{
    PT::ShowPicture(PT::Child<QLabel>(this, "NS"), "icons/effects/Y_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "EW"), "icons/effects/X_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "FB"), "icons/effects/Z_axis.png");
    m_offsetNSEdit = PT::NumericField(this, "offsetNS");
    m_offsetEWEdit = PT::NumericField(this, "offsetEW");
    m_offsetFBEdit = PT::NumericField(this, "offsetFB");
    m_staticFOVEdit = PT::NumericField(this, "staticFOV");
    // The group ids carry meaning: 0 is the constant field of view and 1 the curve, and both
    // Refresh and OnChangeFOVType rely on that. The group is a child of the box, which deletes it.
    // Without the box m_modeGroup is not set here, so Refresh tests it.
    if (auto* box = PT::Child<QWidget>(this, "buttonGroup")) {
        m_modeGroup = new QButtonGroup(box);
        if (auto* fixed = PT::Child<QRadioButton>(box, "radioButton1"))
            m_modeGroup->addButton(fixed, 0);
        if (auto* curve = PT::Child<QRadioButton>(box, "radioButton2"))
            m_modeGroup->addButton(curve, 1);
        // idClicked reports clicks and not setChecked calls, so checking a button from code does
        // not start a command.
        connect(m_modeGroup, &QButtonGroup::idClicked, this, &CCameraTabDlg::OnChangeFOVType);
    }
    m_offsetEW.SetUnit(UT_Coordinate::eHorizontalFields);
    m_offsetNS.SetUnit(UT_Coordinate::eVerticalFields);
    m_offsetFB.SetUnit(UT_Coordinate::eDepthFields);
    for (GUT_Coordinate* offset : {&m_offsetEW, &m_offsetNS, &m_offsetFB})
        offset->InputValue(UT_String("0.00"));
    m_fieldOfView.SetUnit(UT_Angle::eDegrees);
    m_fieldOfView.InputValue(UT_String("0.00"));
    // Replaces the starting units with the preferred ones, and so has to precede the UpdateData
    // call that displays the values.
    UpdateFieldUnits();
    // The angle keeps its unit visible; the showUnits preference governs the offsets alone.
    m_fieldOfView.ShowUnit(true);
    UpdateData(false);
    UI_DialogController::CorrectCustomFont(this);
}

void CCameraTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}

// Changes how the values are expressed without rewriting the edits, so a caller follows it with
// UpdateData(false). Setting 3 gives each axis its own field unit, and a coordinate or angle
// setting outside the handled numbers keeps the present unit.
void CCameraTabDlg::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    for (GUT_Coordinate* offset : {&m_offsetEW, &m_offsetNS, &m_offsetFB})
        offset->ShowUnit(prefs->showUnits);
    const int unit = prefs->coordinateUnit;
    if (unit >= 0 && unit <= 2) {
        for (GUT_Coordinate* offset : {&m_offsetEW, &m_offsetNS, &m_offsetFB})
            offset->SetUnit(UT_Coordinate::Units(unit));
    } else if (unit == 3) {
        m_offsetEW.SetUnit(UT_Coordinate::eHorizontalFields);
        m_offsetNS.SetUnit(UT_Coordinate::eVerticalFields);
        m_offsetFB.SetUnit(UT_Coordinate::eDepthFields);
    }
    if (prefs->angleUnit == 1)
        m_fieldOfView.SetUnit(UT_Angle::eRadians);
    else if (prefs->angleUnit == 0)
        m_fieldOfView.SetUnit(UT_Angle::eDegrees);
}

void CCameraTabDlg::SetResolution(int width, int height)
{
    if (auto* label = PT::Child<QLabel>(this, "resolution"))
        label->setText(tr("%1 x %2").arg(width).arg(height));
}

void CCameraTabDlg::SetName(const UT_String& name)
{
    if (auto* label = PT::Child<QLabel>(this, "name"))
        label->setText(name.ToQString());
}

// Without a current camera the old contents and m_camera stay as they are.
void CCameraTabDlg::Refresh()
{
    AS_CameraLevelObj* camera = PT::Cursor().GetCurrentCameraLevelPtr();
    if (!camera)
        return;
    m_camera = camera;
    UpdateFieldUnits();
    SetName(camera->GetDecoratedLevelName());
    SetResolution(int(camera->GetWidth()), int(camera->GetHeight()));
    // The camera supplies world units and degrees; the values convert them to the display units
    // chosen just above.
    m_offsetEW.SetValue(camera->GetPositionEW(), UT_Coordinate::eWorldUnits);
    m_offsetNS.SetValue(camera->GetPositionNS(), UT_Coordinate::eWorldUnits);
    m_offsetFB.SetValue(camera->GetPositionFB(), UT_Coordinate::eWorldUnits);
    m_fieldOfView.SetValue(camera->GetStaticFOV(), UT_Angle::eDegrees);
    if (m_modeGroup)
        PT::ShowChecked(m_modeGroup->button(camera->IsConstantFOV() ? 0 : 1), true);
    UpdateData(false);
    // The angle can be typed only in constant mode, since otherwise the curve determines it.
    if (m_staticFOVEdit)
        m_staticFOVEdit->setEnabled(camera->IsConstantFOV());
}

// Saving parses all four edits at once, so a handler can read any of the values afterwards.
void CCameraTabDlg::UpdateData(bool save)
{
    const std::pair<QLineEdit*, GUT_NumericalData*> fields[] = {{m_offsetEWEdit, &m_offsetEW},
                                                                {m_offsetNSEdit, &m_offsetNS},
                                                                {m_offsetFBEdit, &m_offsetFB},
                                                                {m_staticFOVEdit, &m_fieldOfView}};
    for (const auto& [edit, value] : fields) {
        if (!edit)
            continue;
        if (save)
            value->InputValue(UT_String(edit->text()));
        else
            PT::ShowValue(edit, *value);
    }
}

// The names are the object names given to the edits in FinishCreate, and the two lists must stay
// in step.
GUT_NumericalData* CCameraTabDlg::ValueOf(const QString& name)
{
    if (name == QLatin1String("offsetNS"))
        return &m_offsetNS;
    if (name == QLatin1String("offsetEW"))
        return &m_offsetEW;
    if (name == QLatin1String("offsetFB"))
        return &m_offsetFB;
    if (name == QLatin1String("staticFOV"))
        return &m_fieldOfView;
    return nullptr;
}

// The old number has to be taken before UpdateData(true) overwrites it, so a repeated call finds
// no change. The extra test on zero lets a typed 0 replace a nonzero value even where PT::Differs
// treats the two as equal.
bool CCameraTabDlg::IsDataChanged(const char* fieldName)
{
    GUT_NumericalData* value = ValueOf(QString::fromLatin1(fieldName));
    if (!value)
        return false;
    const double before = PT::Shown(value);
    UpdateData(true);
    const double after = PT::Shown(value);
    return PT::Differs(before, after) || (after == 0.0 && before != 0.0);
}

// Compares the held pointer without dereferencing it, so it may be called with a camera that no
// longer exists.
bool CCameraTabDlg::HoldsCurrentCamera()
{
    if (!m_animationSet || !m_camera)
        return false;
    // A command run meanwhile may have removed the camera the tab held.
    if (m_camera != PT::Cursor().GetCurrentCameraLevelPtr()) {
        // Refresh returns early when no camera is current, so the pointer is dropped beforehand.
        // When another camera is current it gets loaded, but the caller still stops, because the
        // input belonged to the former one.
        m_camera = nullptr;
        Refresh();
        return false;
    }
    return true;
}

// Requires that HoldsCurrentCamera has just returned true, as both pointers are used unchecked.
// The mode, the angle and a copy of any existing curve travel together in one command. A null
// label selects the command's own label.
void CCameraTabDlg::CommitFieldOfView(bool staticFlag, double degrees, const UT_String* label)
{
    DC_UpdateCameraCommand::stCAMERA_DATA_t data;
    data.m_flag1 = staticFlag;
    data.m_value4 = degrees;
    // The command takes the copy over.
    if (CFunctionBase* curve = m_camera->GetFOV())
        data.m_function = curve->Duplicate(true).release();
    DC_UpdateCameraCommand command(m_animationSet, m_camera->GetLevelId(), DC_UpdateCameraCommand::eFieldOfView, data,
                                   PT::SceneId(m_animationSet));
    // Without an undo manager the command is not executed.
    if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager())
        undo->ExecuteBorrowed(command, label ? *label : command.GetLabel());
}

void CCameraTabDlg::OnEditLostFocus()
{
    const auto* edit = qobject_cast<const QLineEdit*>(sender());
    if (!edit || !HoldsCurrentCamera())
        return;
    const QByteArray name = edit->objectName().toLatin1();
    if (!IsDataChanged(name.constData())) {
        // An unchanged edit is redrawn from its value, which tidies whatever formatting was typed.
        UpdateData(false);
        return;
    }
    if (name == "staticFOV") {
        // Passes the present mode along, so that editing the angle does not switch it.
        CommitFieldOfView(m_camera->IsConstantFOV(), m_fieldOfView.GetValue(UT_Angle::eDegrees), nullptr);
        return;
    }
    // A move sets all three axes, so the data starts from the camera's own position and just the
    // edited axis is replaced. From 1, 2, 3 with a north-south entry worth 5 world units, the
    // command receives 1, 5, 3.
    DC_UpdateCameraCommand::stCAMERA_DATA_t data;
    data.m_value1 = m_camera->GetPositionEW();
    data.m_value2 = m_camera->GetPositionNS();
    data.m_value3 = m_camera->GetPositionFB();
    if (name == "offsetEW")
        data.m_value1 = m_offsetEW.GetValue(UT_Coordinate::eWorldUnits);
    else if (name == "offsetNS")
        data.m_value2 = m_offsetNS.GetValue(UT_Coordinate::eWorldUnits);
    else
        data.m_value3 = m_offsetFB.GetValue(UT_Coordinate::eWorldUnits);
    DC_UpdateCameraCommand command(m_animationSet, m_camera->GetLevelId(), DC_UpdateCameraCommand::eMove, data,
                                   PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

void CCameraTabDlg::OnChangeFOVType(int id)
{
    if (!HoldsCurrentCamera())
        return;
    const bool wasStatic = m_camera->IsConstantFOV();
    // Leaves when the clicked mode is already active. On a constant camera, id 0 gives true ==
    // true and returns, while id 1 gives false == true and goes on.
    if ((id == 0) == wasStatic)
        return;
    if (m_staticFOVEdit)
        m_staticFOVEdit->setEnabled(id == 0);
    // Takes in the text now in the edits, so the command uses the angle on display.
    UpdateData(true);
    // This label replaces the command's own, so the undo entry names the mode switch and not an
    // edit of the angle.
    const UT_String label(tr("Camera Mode"));
    CommitFieldOfView(id == 0, m_fieldOfView.GetValue(UT_Angle::eDegrees), &label);
}
