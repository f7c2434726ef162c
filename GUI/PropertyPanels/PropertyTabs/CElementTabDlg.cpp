/*
 * Shows the current element at the current frame and turns each edit into a command run on the
 * animation set. Refresh copies the element into the value objects and then into the line edits;
 * an edit goes the other way, through IsDataChanged and then Commit, CommitChannel or a position
 * key. FinishCreate must run first, because it fills the table that ties each line edit to its
 * value object. Every handler that commits first asks HoldsCurrentElement, since the held pointer
 * can go stale between refreshes.
 */
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"

#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Tells a coordinate from the other value types by its dynamic type. IsDataChanged uses it, with a
// like test for angles, to single out the scales.
bool IsLength(const GUT_NumericalData* value)
{
    return dynamic_cast<const GUT_Coordinate*>(value);
}

} // namespace

CElementTabDlg::CElementTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CElementTabDlg::RegisterWidget()
{
    // The string is the class name by which the factory finds this creator. The UTF-8 copy of the
    // name lives only to the end of the return expression, so the pointer is good during
    // construction and no longer.
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CElementTabDlg"), [](QWidget* parent, const QString& name) {
        return new CElementTabDlg(parent, name.toUtf8().constData());
    });
}

void CElementTabDlg::FinishCreate()
{
    m_name = PT::Child<QLabel>(this, "elementName");
    m_startFrame = PT::Child<QLabel>(this, "elementStartFrame");
    m_duration = PT::Child<QLabel>(this, "elementDuration");
    m_propScale = PT::Child<QCheckBox>(this, "propScale");
    m_elementType = PT::Child<QComboBox>(this, "elementType");
    m_editVelocity = PT::Child<QToolButton>(this, "m_btnEditVelocity");
    m_isDeformable = PT::Child<QCheckBox>(this, "isDeformable");
    m_orientRotation = PT::Child<QCheckBox>(this, "orientRotation");

    // Each name is both the key for FindField and the object name that OnEditLostFocus gets back
    // from the sender, so the names here, in the form and in that method must agree. The value
    // pointers refer to members of this tab.
    m_fields = {
        {"rotation", &m_rotation, nullptr},         {"skew", &m_skew, nullptr},
        {"offsetNS", &m_offsetNS, nullptr},         {"offsetEW", &m_offsetEW, nullptr},
        {"offsetFB", &m_offsetFB, nullptr},         {"rotPivotNS", &m_rotPivotNS, nullptr},
        {"rotPivotEW", &m_rotPivotEW, nullptr},     {"scalePivotNS", &m_scalePivotNS, nullptr},
        {"scalePivotEW", &m_scalePivotEW, nullptr}, {"scaleNS", &m_scaleNS, nullptr},
        {"scaleEW", &m_scaleEW, nullptr},
    };
    // An edit may stay null here; UpdateData and Refresh check for that before they use one.
    for (Field& field : m_fields)
        field.edit = PT::NumericField(this, field.name);

    if (m_propScale) {
        // Qt runs slots in connection order, so the commit comes first and the east-west scale
        // edit is enabled or disabled after it.
        connect(m_propScale, &QCheckBox::toggled, this, &CElementTabDlg::OnPropScaling);
        if (QLineEdit* scaleEW = FindField("scaleEW")->edit)
            connect(m_propScale, &QCheckBox::toggled, scaleEW, &QWidget::setDisabled);
    }
    if (m_isDeformable)
        connect(m_isDeformable, &QCheckBox::toggled, this, &CElementTabDlg::OnDeformableToggled);
    // The activated signal comes only from a user's choice, so the setCurrentIndex call in Refresh
    // does not commit a type.
    if (m_elementType)
        connect(m_elementType, QOverload<int>::of(&QComboBox::activated), this, &CElementTabDlg::OnSelchangeElemType);
    if (m_orientRotation)
        connect(m_orientRotation, &QCheckBox::toggled, this, &CElementTabDlg::OnRotationOrientedToPath);

    PT::ShowPicture(PT::Child<QLabel>(this, "NS"), "icons/effects/Y_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "EW"), "icons/effects/X_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "FB"), "icons/effects/Z_axis.png");
    PT::BindAction(m_editVelocity, "EditVelocityCurve");

    // These starting units stay in force when the coordinate preference is outside 0 to 3, because
    // UpdateFieldUnits then leaves the units alone.
    for (GUT_Coordinate* ew : {&m_offsetEW, &m_rotPivotEW, &m_scalePivotEW})
        ew->SetUnit(UT_Coordinate::eHorizontalFields);
    for (GUT_Coordinate* ns : {&m_offsetNS, &m_rotPivotNS, &m_scalePivotNS})
        ns->SetUnit(UT_Coordinate::eVerticalFields);
    m_offsetFB.SetUnit(UT_Coordinate::eDepthFields);
    for (GUT_Angle* angle : {&m_rotation, &m_skew}) {
        angle->SetUnit(UT_Angle::eDegrees);
        angle->ShowUnit(true);
    }
    for (GUT_Number* scale : {&m_scaleEW, &m_scaleNS})
        scale->SetUnit(UT_Number::ePercent);
    for (Field& field : m_fields)
        field.value->InputValue(UT_String("0.00"));
    UI_DialogController::CorrectCustomFont(this);
    UpdateFieldUnits();
}

// With no document the animation set becomes null, and HoldsCurrentElement then refuses every
// commit.
void CElementTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}

void CElementTabDlg::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    const GUT_Coordinate* ew[] = {&m_offsetEW, &m_rotPivotEW, &m_scalePivotEW};
    const GUT_Coordinate* ns[] = {&m_offsetNS, &m_rotPivotNS, &m_scalePivotNS};
    for (GUT_Coordinate* length :
         {&m_offsetNS, &m_offsetFB, &m_offsetEW, &m_rotPivotEW, &m_rotPivotNS, &m_scalePivotEW, &m_scalePivotNS}) {
        length->ShowUnit(prefs->showUnits);
        const int unit = prefs->coordinateUnit;
        // Preferences 0 to 2 are used directly as unit values, so their numbering must stay in
        // step with UT_Coordinate::Units.
        if (unit >= 0 && unit <= 2) {
            length->SetUnit(UT_Coordinate::Units(unit));
        } else if (unit == 3) {
            // Preference 3 gives each axis its own field unit: rotPivotEW gets horizontal fields,
            // rotPivotNS vertical ones, and offsetFB, being in neither list, depth fields.
            const bool isEW = std::find(std::begin(ew), std::end(ew), length) != std::end(ew);
            const bool isNS = std::find(std::begin(ns), std::end(ns), length) != std::end(ns);
            length->SetUnit(isEW   ? UT_Coordinate::eHorizontalFields
                            : isNS ? UT_Coordinate::eVerticalFields
                                   : UT_Coordinate::eDepthFields);
        }
    }
    for (GUT_Angle* angle : {&m_rotation, &m_skew})
        angle->SetUnit(prefs->angleUnit ? UT_Angle::eRadians : UT_Angle::eDegrees);
}

// Returns null for an unknown name, and for any name before FinishCreate has filled the table.
// Callers that use the result unchecked pass names from that table and run after it is filled.
CElementTabDlg::Field* CElementTabDlg::FindField(const QString& name)
{
    for (Field& field : m_fields)
        if (name == QLatin1String(field.name))
            return &field;
    return nullptr;
}

void CElementTabDlg::UpdateData(bool save)
{
    for (Field& field : m_fields) {
        if (!field.edit)
            continue;
        if (save)
            field.value->InputValue(UT_String(field.edit->text()));
        else
            PT::ShowValue(field.edit, *field.value);
    }
}

// Compares the named value before and after reading the form. The read covers all fields, not just
// the named one, so afterwards the value objects hold what was typed, ready for the caller to
// commit or to write back.
bool CElementTabDlg::IsDataChanged(const char* fieldName)
{
    Field* field = FindField(QString::fromLatin1(fieldName));
    if (!field)
        return false;
    const double before = PT::Shown(field->value);
    UpdateData(true);
    double after = PT::Shown(field->value);
    // Only scales are clamped, and only for the comparison. The value object keeps the number as
    // typed, which is why OnEditLostFocus clamps again when it commits.
    if (!IsLength(field->value) && !dynamic_cast<const GUT_Angle*>(field->value))
        after = PT::ClampScale(after);
    return PT::Differs(before, after);
}

// Loads the tab from the element under the cursor. With no current element it returns early and
// leaves both the held pointer and the shown values as they were.
void CElementTabDlg::Refresh()
{
    AS_BaseLevelElement* element = PT::Cursor().GetCurrentBaseLevelElementPtr();
    if (!element)
        return;
    m_element = element;
    // Units are set before the values are shown, so that UpdateData(false) below writes the text
    // in the units now preferred.
    UpdateFieldUnits();

    QString name = element->GetDecoratedLevelName().ToQString();
    AS_SPCompositionOrder* order = PT::Cursor().GetCompositionOrder();
    if (order && order->IsNoteLevel(order->GetIdxFromLevelId(element->GetLevelId())))
        name = tr("Annotation") + QStringLiteral(" - ") + name;
    if (m_name)
        m_name->setText(name);
    // Frames count from zero in the model and from one in the tab: a first frame of 0 is shown as
    // 1. The duration is a count and is shown unchanged.
    if (m_startFrame)
        m_startFrame->setText(QString::number(element->FirstFrame() + 1));
    if (m_duration)
        m_duration->setText(QString::number(element->Range()));
    if (m_elementType)
        m_elementType->setCurrentIndex(int(element->GetElementType()));
    PT::ShowChecked(m_isDeformable, element->IsDeformable());
    const bool proportional = element->GetProportionalScaling();
    PT::ShowChecked(m_propScale, proportional);

    // The element as it stands at the current frame, its curves with its
    // statics.
    const int frame = PT::Cursor().GetCurrentFrame();
    // Values go in with their model unit, degrees or world units, whatever unit the field
    // displays. The commits read them back in the same units.
    m_rotation.SetValue(PT::AtFrame(*element, PT::Channel::eRotation, frame), UT_Angle::eDegrees);
    m_skew.SetValue(PT::AtFrame(*element, PT::Channel::eSkew, frame), UT_Angle::eDegrees);
    double x = 0, y = 0, z = 0;
    PT::PositionAtFrame(*element, frame, x, y, z);
    m_offsetEW.SetValue(x, UT_Coordinate::eWorldUnits);
    m_offsetNS.SetValue(y, UT_Coordinate::eWorldUnits);
    m_offsetFB.SetValue(z, UT_Coordinate::eWorldUnits);
    m_rotPivotEW.SetValue(element->GetRotationPivot().x, UT_Coordinate::eWorldUnits);
    m_rotPivotNS.SetValue(element->GetRotationPivot().y, UT_Coordinate::eWorldUnits);
    m_scalePivotEW.SetValue(element->GetScalePivot().x, UT_Coordinate::eWorldUnits);
    m_scalePivotNS.SetValue(element->GetScalePivot().y, UT_Coordinate::eWorldUnits);
    m_scaleNS.SetValue(PT::AtFrame(*element, PT::Channel::eScaleNS, frame));
    m_scaleEW.SetValue(PT::AtFrame(*element, PT::Channel::eScaleEW, frame));
    UpdateData(false);

    bool firstDrawing = false;
    // A pivot-linked parent locks the position, rotation, skew and north-south scale, as well as
    // the two switches below. The pivot fields are not in the list and stay as they are.
    const bool linked = SP_Utils::HasPivotLinkedParent(order, element, firstDrawing);
    for (const char* locked : {"rotation", "skew", "offsetNS", "offsetEW", "offsetFB", "scaleNS"})
        if (QLineEdit* edit = FindField(locked)->edit)
            edit->setEnabled(!linked);
    if (m_propScale)
        m_propScale->setEnabled(!linked);
    if (m_isDeformable)
        m_isDeformable->setEnabled(!linked);
    // Set here as well as by the toggled connection, because values are shown with signals blocked
    // and that connection then does not run.
    if (QLineEdit* scaleEW = FindField("scaleEW")->edit)
        scaleEW->setEnabled(!proportional);
    PT::ShowChecked(m_orientRotation, element->IsRotationOrientedToPath());
}

// Guards each commit. When the cursor has moved to another element, the tab reloads and the answer
// is still false, so an edit meant for the old element is dropped and not applied to the new one.
bool CElementTabDlg::HoldsCurrentElement()
{
    if (!m_animationSet || !m_element)
        return false;
    // A command run meanwhile may have removed the element the tab held.
    if (m_element != PT::Cursor().GetCurrentBaseLevelElementPtr()) {
        // The old pointer is only compared, never followed, as its element may be gone. It is
        // cleared before Refresh because Refresh leaves it untouched when there is no current
        // element.
        m_element = nullptr;
        Refresh();
        return false;
    }
    return true;
}

// The kind is an enElementDataType passed as an int, and it decides which of the other arguments
// matter; callers pass zero or false for the rest. The animation set and element must not be null,
// which callers ensure through HoldsCurrentElement.
void CElementTabDlg::Commit(int kind, double x, double y, double z, double value, bool flag, int type)
{
    DC_UpdateElementCommand::stElementData_t data;
    data.x = x;
    data.y = y;
    data.z = z;
    data.value = value;
    data.flag = flag;
    data.elementType = type;
    DC_UpdateElementCommand command(m_animationSet, m_element->GetLevelId(),
                                    DC_UpdateElementCommand::enElementDataType(kind), data,
                                    PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

// Works only as a slot of a line edit, since the sender's object name selects the field. The
// element is checked before the text is read, because that check may reload the form.
void CElementTabDlg::OnEditLostFocus()
{
    const auto* edit = qobject_cast<const QLineEdit*>(sender());
    if (!edit || !HoldsCurrentElement())
        return;
    const QByteArray name = edit->objectName().toLatin1();
    if (!IsDataChanged(name.constData())) {
        // The text has already been parsed, so writing it back replaces what was typed with the
        // field's own formatting.
        UpdateData(false);
        return;
    }
    const auto world = [](const GUT_Coordinate& c) { return c.GetValue(UT_Coordinate::eWorldUnits); };
    AS_BaseLevelElement* e = m_element;
    using K = DC_UpdateElementCommand;
    const int frame = PT::Cursor().GetCurrentFrame();
    if (name == "offsetEW" || name == "offsetNS" || name == "offsetFB") {
        // The position at the frame: a keyed path is keyed there, as a drag
        // keys it; otherwise the offsets place the element.
        double x = 0, y = 0, z = 0;
        PT::PositionAtFrame(*e, frame, x, y, z);
        (name == "offsetEW" ? x : name == "offsetNS" ? y : z) =
            world(name == "offsetEW" ? m_offsetEW : name == "offsetNS" ? m_offsetNS : m_offsetFB);
        if (PT::Animated(*e)) {
            PT::KeyPositionAtFrame(m_animationSet, *e, x, y, z, frame, K::LabelOf(K::eOffset));
        } else {
            // The command takes offsets, while the field shows a position, so the path's value at
            // this frame is subtracted. If the path gives x = 3 and the user enters 5 in world
            // units, the offset sent is 2. All three axes are sent, the two unedited ones from the
            // current position.
            const C3DPoint path = e->GetPegMotionPathValueAt(frame);
            Commit(K::eOffset, x - path.x, y - path.y, z - path.z, 0, false, 0);
        }
    } else if (name == "rotation") {
        // Read in degrees even when the field shows radians, to match what Refresh stored.
        CommitChannel(PT::Channel::eRotation, K::eRotation, m_rotation.GetValue(UT_Angle::eDegrees));
    } else if (name == "skew") {
        CommitChannel(PT::Channel::eSkew, K::eSkew, m_skew.GetValue(UT_Angle::eDegrees));
    } else if (name == "rotPivotNS")
        Commit(K::eRotationPivotY, 0, 0, 0, world(m_rotPivotNS), false, 0);
    else if (name == "rotPivotEW")
        Commit(K::eRotationPivotX, 0, 0, 0, world(m_rotPivotEW), false, 0);
    else if (name == "scalePivotNS")
        Commit(K::eScalingPivotY, 0, 0, 0, world(m_scalePivotNS), false, 0);
    else if (name == "scalePivotEW")
        Commit(K::eScalingPivotX, 0, 0, 0, world(m_scalePivotEW), false, 0);
    else if (name == "scaleNS")
        CommitChannel(PT::Channel::eScaleNS, K::eScaleNS, PT::ClampScale(m_scaleNS.GetValue()));
    else if (name == "scaleEW")
        CommitChannel(PT::Channel::eScaleEW, K::eScaleEW, PT::ClampScale(m_scaleEW.GetValue()));
}

void CElementTabDlg::CommitChannel(PT::Channel channel, int staticKind, double value)
{
    // An animated channel is keyed at the current frame, as a drag keys
    // it; one that is not keeps its static value.
    using K = DC_UpdateElementCommand;
    // The test takes the element and not the channel, so one answer covers rotation, skew and both
    // scales. When keying, staticKind supplies only the command's label.
    if (PT::Animated(*m_element))
        PT::KeyAtFrame(m_animationSet, *m_element, channel, value, PT::Cursor().GetCurrentFrame(),
                       K::LabelOf(K::enElementDataType(staticKind)));
    else
        Commit(staticKind, 0, 0, 0, value, false, 0);
}

void CElementTabDlg::RefreshForFrameChange()
{
    Refresh();
}

// The combo box order must follow the element type's numbering, since Refresh uses the type as the
// index. An index outside 0 to 3, such as -1, is committed as type 0.
void CElementTabDlg::OnSelchangeElemType(int index)
{
    if (HoldsCurrentElement())
        Commit(DC_UpdateElementCommand::eElementType, 0, 0, 0, 0, false, index >= 0 && index <= 3 ? index : 0);
}

// Switching proportional scaling off sends the peg's static east-west scale along with the flag;
// switching it on sends 0.
void CElementTabDlg::OnPropScaling(bool on)
{
    if (HoldsCurrentElement())
        Commit(DC_UpdateElementCommand::eProportionalScaling, 0, 0, 0, on ? 0.0 : m_element->GetPegStaticScaleEW(),
               on, 0);
}

void CElementTabDlg::OnDeformableToggled(bool on)
{
    if (HoldsCurrentElement())
        Commit(DC_UpdateElementCommand::eDeformable, 0, 0, 0, 0, on, 0);
}

// The slot takes no argument and reads the state from the check box, where a missing box counts as
// off. This switch goes through a peg command, unlike the other switches, which use Commit.
void CElementTabDlg::OnRotationOrientedToPath()
{
    if (!HoldsCurrentElement())
        return;
    UpdateData(true);
    DC_UpdatePegCommand::stPegData_t data;
    data.m_flag1 = m_orientRotation && m_orientRotation->isChecked();
    DC_UpdatePegCommand command(m_animationSet, m_element->GetLevelId(), DC_UpdatePegCommand::eRotationOrientedToPath,
                                data, PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}
