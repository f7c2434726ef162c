/*
 * Shows the cursor's current peg in a form and turns edits into peg commands. FinishCreate finds
 * the form's widgets by object name; Refresh then copies the peg into the numeric members, and
 * UpdateData moves those members to and from the line edits. A slot that changes the peg first
 * asks HoldsCurrentPeg, then goes through Commit, or through CommitChannel for a number that may
 * have to be keyed. m_animationSet comes from the working document and m_peg from Refresh; both
 * must be set before a command can run.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"

#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <utility>

CPegTabDlg::CPegTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CPegTabDlg::RegisterWidget()
{
    // The byte array behind constData() is a temporary that lives until the constructor returns,
    // so the name pointer is valid just for that call.
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CPegTabDlg"), [](QWidget* parent, const QString& name) {
        return new CPegTabDlg(parent, name.toUtf8().constData());
    });
}

// Runs once the form's children exist, since they are looked up by object name. The widget
// pointers are null before this, and the other methods test them before use.
void CPegTabDlg::FinishCreate()
{
    PT::ShowPicture(PT::Child<QLabel>(this, "NS"), "icons/effects/Y_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "EW"), "icons/effects/X_axis.png");
    m_scaleNSEdit = PT::NumericField(this, "scaleNS");
    m_scaleEWEdit = PT::NumericField(this, "scaleEW");
    m_rotationEdit = PT::NumericField(this, "rotation");
    m_skewEdit = PT::NumericField(this, "skewing");
    if ((m_propScale = PT::Child<QCheckBox>(this, "propScale")))
        connect(m_propScale, &QCheckBox::toggled, this, &CPegTabDlg::OnPropScaling);
    if (auto* box = PT::Child<QGroupBox>(this, "pivotApplyToScaling")) {
        // The ids are the data: 0 means the pivot does not apply to scaling, 1 that it does.
        // Refresh picks the button by the same ids and the click slot tests for 1. idClicked is
        // not emitted by setChecked, so checking a button from code does not reach the slot.
        m_pivotGroup = new QButtonGroup(box);
        if (auto* first = PT::Child<QRadioButton>(box, "radioButton1"))
            m_pivotGroup->addButton(first, 0);
        if (auto* second = PT::Child<QRadioButton>(box, "radioButton2"))
            m_pivotGroup->addButton(second, 1);
        connect(m_pivotGroup, &QButtonGroup::idClicked, this, &CPegTabDlg::OnTogglePivotAppliesToScaling);
    }
    if ((m_constantZ = PT::Child<QCheckBox>(this, "constantZ")))
        connect(m_constantZ, &QCheckBox::toggled, this, &CPegTabDlg::OnConstantZ);
    if ((m_orientRotation = PT::Child<QCheckBox>(this, "orientRotation")))
        connect(m_orientRotation, &QCheckBox::toggled, this, &CPegTabDlg::OnRotationOrientedToPath);
    m_editVelocity = PT::Child<QToolButton>(this, "m_btnEditVelocity");
    PT::BindAction(m_editVelocity, "EditVelocityCurve");

    // The numbers start at zero so that they hold a defined value before the first Refresh.
    // Degrees are provisional: UpdateFieldUnits below replaces them with the preferred unit.
    for (GUT_Angle* angle : {&m_rotation, &m_skew}) {
        angle->ShowUnit(true);
        angle->SetUnit(UT_Angle::eDegrees);
        angle->InputValue(UT_String("0.00"));
    }
    for (GUT_Number* scale : {&m_scaleEW, &m_scaleNS}) {
        scale->SetUnit(UT_Number::ePercent);
        scale->InputValue(UT_String("0.00"));
    }
    m_startFrame = m_duration = 0;
    UpdateFieldUnits();
    UI_DialogController::CorrectCustomFont(this);
}

// A null document clears the animation set, which makes HoldsCurrentPeg answer false and so stops
// the slots from committing.
void CPegTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}

// The preference changes just the unit the angle members carry. The code here passes eDegrees
// explicitly whenever it sets or reads an angle, so peg values stay in degrees under either
// preference.
void CPegTabDlg::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    // Both angles keep showing their unit, as in the element's tab: a bare
    // number beside "0 deg" reads as no unit at all.
    for (GUT_Angle* angle : {&m_rotation, &m_skew})
        angle->SetUnit(prefs->angleUnit ? UT_Angle::eRadians : UT_Angle::eDegrees);
    for (GUT_Number* scale : {&m_scaleEW, &m_scaleNS})
        scale->SetUnit(UT_Number::ePercent);
}

void CPegTabDlg::Refresh()
{
    AS_PegLevelBase* peg = PT::Cursor().GetCurrentPegLevelBasePtr();
    // With no current peg, the fields and m_peg stay as they were; a caller that must forget the
    // old peg has to clear m_peg first.
    if (!peg)
        return;
    m_peg = peg;
    UpdateFieldUnits();
    if (auto* name = PT::Child<QLabel>(this, "name"))
        name->setText(peg->GetDecoratedLevelName().ToQString());
    // Keyframes count from 0 and the label from 1, so a first keyframe of 0 shows as 1. The
    // duration is a count and is shown unchanged.
    m_startFrame = peg->GetFirstKeyframe() + 1;
    m_duration = peg->GetKeyframeDuration();
    if (auto* start = PT::Child<QLabel>(this, "start"))
        start->setText(QString::number(m_startFrame));
    if (auto* duration = PT::Child<QLabel>(this, "duration"))
        duration->setText(QString::number(m_duration));
    // The peg as it stands at the current frame, its curves with its statics.
    const int frame = PT::Cursor().GetCurrentFrame();
    m_rotation.SetValue(PT::AtFrame(*peg, PT::Channel::eRotation, frame), UT_Angle::eDegrees);
    m_skew.SetValue(PT::AtFrame(*peg, PT::Channel::eSkew, frame), UT_Angle::eDegrees);
    if (auto* looped = PT::Child<QLabel>(this, "looped"))
        looped->setText(peg->GetLoopFlag() ? tr("Looped over %1 frames").arg(peg->GetKeyframeRange())
                                           : tr("Not Looped"));
    if (m_pivotGroup)
        PT::ShowChecked(m_pivotGroup->button(peg->GetPivotAppliesToScaling() ? 1 : 0), true);
    m_scaleNS.SetValue(PT::AtFrame(*peg, PT::Channel::eScaleNS, frame));
    m_scaleEW.SetValue(PT::AtFrame(*peg, PT::Channel::eScaleEW, frame));
    // With proportional scaling the east-west field is locked, because it follows the north-south
    // one.
    const bool proportional = peg->GetProportionalScaling();
    PT::ShowChecked(m_propScale, proportional);
    if (m_scaleEWEdit)
        m_scaleEWEdit->setEnabled(!proportional);
    // Constant depth exists just for a Catmull path. With another kind of path, or none, the cast
    // gives null and the box shows unchecked.
    const auto* catmull = dynamic_cast<const CCatmullCurve*>(peg->GetPegMotionPath());
    PT::ShowChecked(m_constantZ, catmull && catmull->IsConstantZ());
    PT::ShowChecked(m_orientRotation, peg->IsRotationOrientedToPath());
    // Has to come after the values are set, as it is what writes them into the line edits.
    UpdateData(false);
}

// True reads the texts of all four fields into the members, false writes the members out. Neither
// direction touches the peg; a field absent from the form is skipped.
void CPegTabDlg::UpdateData(bool save)
{
    const std::pair<QLineEdit*, GUT_NumericalData*> fields[] = {
        {m_rotationEdit, &m_rotation}, {m_skewEdit, &m_skew}, {m_scaleEWEdit, &m_scaleEW}, {m_scaleNSEdit, &m_scaleNS}};
    for (const auto& [edit, value] : fields) {
        if (!edit)
            continue;
        if (save)
            value->InputValue(UT_String(edit->text()));
        else
            PT::ShowValue(edit, *value);
    }
}

// Answers by reading the same member before and after parsing the texts, so it has a side effect:
// afterwards the members hold what was typed, and the caller commits from them. With 30 stored and
// 45 typed, before is 30 and the second read gives 45. An unknown name returns false without
// parsing.
bool CPegTabDlg::IsDataChanged(const char* fieldName)
{
    const QLatin1String name(fieldName);
    std::function<double()> read;
    if (name == QLatin1String("rotation"))
        read = [this] { return m_rotation.GetValue(UT_Angle::eDegrees); };
    else if (name == QLatin1String("skewing"))
        read = [this] { return m_skew.GetValue(UT_Angle::eDegrees); };
    else if (name == QLatin1String("scaleNS"))
        read = [this] { return m_scaleNS.GetValue(); };
    else if (name == QLatin1String("scaleEW"))
        read = [this] { return m_scaleEW.GetValue(); };
    else
        return false;
    const double before = read();
    UpdateData(true);
    return PT::Differs(before, read());
}

// Compares pointers without dereferencing m_peg, which may point to a peg that is gone. On a
// mismatch the tab reloads and the answer is false, so an edit typed for one peg is dropped
// instead of landing on another.
bool CPegTabDlg::HoldsCurrentPeg()
{
    if (!m_animationSet || !m_peg)
        return false;
    // A command run meanwhile may have removed the peg the tab held.
    if (m_peg != PT::Cursor().GetCurrentPegLevelBasePtr()) {
        // Cleared first because Refresh leaves m_peg alone when the cursor has no peg, and the
        // stale pointer would survive.
        m_peg = nullptr;
        Refresh();
        return false;
    }
    return true;
}

// Requires HoldsCurrentPeg to have just returned true, since m_peg is dereferenced unchecked. A
// number travels in value and a switch in flag.
void CPegTabDlg::Commit(int kind, double value, bool flag)
{
    DC_UpdatePegCommand::stPegData_t data;
    data.m_value = value;
    data.m_flag1 = flag;
    DC_UpdatePegCommand command(m_animationSet, m_peg->GetLevelId(), DC_UpdatePegCommand::enPegDataType(kind), data,
                                PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

void CPegTabDlg::OnEditLostFocus()
{
    // sender() is set just while a signal runs this slot; a direct call finds no line edit and
    // does nothing.
    const auto* edit = qobject_cast<const QLineEdit*>(sender());
    if (!edit || !HoldsCurrentPeg())
        return;
    const QByteArray name = edit->objectName().toLatin1();
    if (!IsDataChanged(name.constData())) {
        // Nothing new was typed, so the text is rewritten from the stored value and no command is
        // made.
        UpdateData(false);
        return;
    }
    using K = DC_UpdatePegCommand;
    // IsDataChanged has already parsed the text, so the members hold the new values. Scales are
    // clamped here, after the comparison; angles are passed as typed.
    if (name == "rotation")
        CommitChannel(PT::Channel::eRotation, K::eStaticRotation, m_rotation.GetValue(UT_Angle::eDegrees));
    else if (name == "skewing")
        CommitChannel(PT::Channel::eSkew, K::eStaticSkew, m_skew.GetValue(UT_Angle::eDegrees));
    else if (name == "scaleNS")
        CommitChannel(PT::Channel::eScaleNS, K::eStaticScaleNS, PT::ClampScale(m_scaleNS.GetValue()));
    else if (name == "scaleEW")
        CommitChannel(PT::Channel::eScaleEW, K::eStaticScaleEW, PT::ClampScale(m_scaleEW.GetValue()));
}

void CPegTabDlg::CommitChannel(PT::Channel channel, int staticKind, double value)
{
    // An animated channel is keyed at the current frame, as a drag keys
    // it; one that is not keeps its static value.
    const int frame = PT::Cursor().GetCurrentFrame();
    // The test is made on the peg as a whole, not on the channel. The keying branch reuses the
    // label of the static command.
    if (!PT::Animated(*m_peg)) {
        Commit(staticKind, value, false);
        return;
    }
    PT::KeyAtFrame(m_animationSet, *m_peg, channel, value, frame,
                   DC_UpdatePegCommand::LabelOf(DC_UpdatePegCommand::enPegDataType(staticKind)));
}

void CPegTabDlg::RefreshForFrameChange()
{
    Refresh();
}

void CPegTabDlg::OnPropScaling(bool on)
{
    if (m_scaleEWEdit)
        m_scaleEWEdit->setEnabled(!on);
    // Switching off sends the peg's static east-west scale along, so that the command has a value
    // for the freed axis; switching on sends 0 with the flag set.
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::eProportionalScaling, on ? 0.0 : m_peg->GetPegStaticScaleEW(), on);
}

// Mirrors the text alone; the east-west member follows at the next UpdateData(true).
void CPegTabDlg::OnChangeScaleNS(const QString& text)
{
    if (m_propScale && m_propScale->isChecked() && m_scaleEWEdit)
        m_scaleEWEdit->setText(text);
}

void CPegTabDlg::OnTogglePivotAppliesToScaling(int id)
{
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::ePivotAppliesToScaling, 0, id == 1);
}

// Takes no argument although toggled carries one, so the state is read back from the box.
void CPegTabDlg::OnConstantZ()
{
    UpdateData(true);
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::eConstantZ, 0, m_constantZ && m_constantZ->isChecked());
}

void CPegTabDlg::OnRotationOrientedToPath()
{
    UpdateData(true);
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::eRotationOrientedToPath, 0, m_orientRotation && m_orientRotation->isChecked());
}

void CPegTabDlg::OnGroupOnExport(bool on)
{
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::eGroupOnExport, 0, on);
}

void CPegTabDlg::OnAddCompositeForGroup(bool on)
{
    if (HoldsCurrentPeg())
        Commit(DC_UpdatePegCommand::eAddCompositeForGroup, 0, on);
}
