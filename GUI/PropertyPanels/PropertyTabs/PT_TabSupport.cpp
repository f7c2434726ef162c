/*
 * Finds and wires the form children of the property tabs, shows model values in them without
 * signals, and turns a value given for a peg at a frame into a key on its curves. Reading combines
 * a static part with the curve's value at the frame; writing takes the static part out again
 * before the key is made. Both key functions go through KeyStep, which settles the peg's span
 * first, then lets a callback run its commands and collect their reverses in one group, and last
 * hands that group to the undo manager. A curve is edited on a duplicate and reaches the peg
 * through a command.
 */
#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "GUI/Windows/GUT_BasePanelDlg.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace PT {

AS_GlobalCellIteratorObservable& Cursor()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Returns null when the form has no line edit of that name, so a caller has to expect a missing
// field.
QLineEdit* NumericField(GUT_BasePanelDlg* tab, const char* name)
{
    auto* field = Child<QLineEdit>(tab, name);
    if (!field)
        return nullptr;
    // The form loader makes every line edit a GUT_LineEdit, which has lostFocus().
    QObject::connect(field, SIGNAL(lostFocus()), tab, SLOT(OnLineEditLostFocus()));
    // The string form of connect resolves names at run time: the tab must have a slot called
    // OnLineEditLostFocus(), and a renamed one would still compile but leave the field
    // unconnected.
    QObject::connect(field, SIGNAL(returnPressed()), tab, SLOT(OnLineEditLostFocus()));
    return field;
}

void ShowChecked(QAbstractButton* box, bool checked)
{
    if (!box)
        return;
    // The former blocking state is kept and put back, rather than simply cleared, so a caller that
    // had already blocked the box finds it still blocked afterwards.
    const bool was = box->blockSignals(true);
    box->setChecked(checked);
    box->blockSignals(was);
}

void ShowValue(QLineEdit* field, const GUT_NumericalData& value)
{
    if (!field)
        return;
    const bool was = field->blockSignals(true);
    field->setText(value.OutputValue(true).ToQString());
    field->blockSignals(was);
}

void ShowPicture(QLabel* label, const char* path)
{
    if (label)
        label->setPixmap(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(path), true)));
}

void BindAction(QToolButton* button, const char* actionId)
{
    if (!button)
        return;
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    // Without services, an accelerator table or an action of this id the button stays unbound, yet
    // it still gets the look set below.
    if (GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(actionId)) : nullptr)
        action->addTo(button, true);
    button->setAutoRaise(true);
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    button->setIconSize(QSize(side, side));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// The pointer must not be null and must point to a coordinate, an angle or a number: the last case
// is an unchecked cast taken when both dynamic casts fail.
double Shown(const GUT_NumericalData* value)
{
    if (const auto* length = dynamic_cast<const GUT_Coordinate*>(value))
        return length->GetValue(length->GetUnit());
    if (const auto* angle = dynamic_cast<const GUT_Angle*>(value))
        return angle->GetValue(angle->GetUnit());
    return static_cast<const GUT_Number*>(value)->GetValue();
}

void ShowLabel(QLabel* label, const QString& text)
{
    if (!label)
        return;
    const bool was = label->blockSignals(true);
    label->setText(text);
    label->blockSignals(was);
}

namespace {

CFunctionBase* CurveOf(AS_PegLevelBase& peg, Channel channel)
{
    switch (channel) {
    case Channel::eRotation: return peg.GetPegRotationAngle();
    case Channel::eSkew: return peg.GetPegSkewingAngle();
    case Channel::eScaleNS: return peg.GetPegScaleNS();
    case Channel::eScaleEW: return peg.GetPegScaleEW();
    }
    return nullptr;
}

// Must pair each channel with the same curve as CurveOf, because KeyAtFrame copies the curve from
// one and writes it back under the kind from the other.
DC_UpdatePegCommand::enPegDataType KindOf(Channel channel)
{
    switch (channel) {
    case Channel::eRotation: return DC_UpdatePegCommand::eRotation;
    case Channel::eSkew: return DC_UpdatePegCommand::eSkew;
    case Channel::eScaleNS: return DC_UpdatePegCommand::eScaleNS;
    case Channel::eScaleEW: return DC_UpdatePegCommand::eScaleEW;
    }
    return DC_UpdatePegCommand::eNoChange;
}

// The curve's value that gives the channel its value with the static part.
double CurveValue(AS_PegLevelBase& peg, Channel channel, double value)
{
    // Inverse of AtFrame: angles add to their static part and scales multiply it. With a static
    // rotation of 30, a value of 45 is keyed as 15; with a static scale of 2, a value of 3 is
    // keyed as 1.5.
    switch (channel) {
    case Channel::eRotation: return value - peg.GetPegStaticRotation();
    case Channel::eSkew: return value - peg.GetPegStaticSkewing();
    case Channel::eScaleNS:
        return peg.GetPegStaticScaleNS() != 0.0 ? value / peg.GetPegStaticScaleNS() : value;
    case Channel::eScaleEW:
        return peg.GetPegStaticScaleEW() != 0.0 ? value / peg.GetPegStaticScaleEW() : value;
    }
    return value;
}

// Runs the group of a key made at the frame: the span grown first, its
// reverse kept; then the changes `make` adds at the local frame.
template <class Make>
bool KeyStep(CAnimationSetObj* set, AS_PegLevelBase& peg, int frame, const UT_String& label, Make make)
{
    // Checked before anything is touched, so a false return leaves both the peg and the undo list
    // as they were.
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = set ? set->GetUndoRedoManager() : nullptr;
    if (!scene || !undo)
        return false;
    auto group = std::make_unique<UT_ComplexCommand>();
    if (UT_Command* grown = DC_UpdatePegCommand::fixPegStartNDuration(&peg, frame - peg.GetFirstKeyframe(), set))
        group->AddCommand(grown);
    // The first key frame is read again here because growing the span can move it. If the start
    // goes from 10 to 7 for a key at frame 7, the local frame is 0, where the earlier difference
    // was -3.
    make(*group, frame - peg.GetFirstKeyframe(), scene->GetId());
    // The changes have already been carried out by now; the group holds what reverses them, and
    // the unique_ptr gives it up to the manager.
    undo->AddUndo(group.release(), label);
    return true;
}

} // namespace

double AtFrame(AS_PegLevelBase& peg, Channel channel, int frame)
{
    switch (channel) {
    case Channel::eRotation: return peg.GetPegStaticRotation() + peg.GetPegRotationAngleValueAt(frame);
    case Channel::eSkew: return peg.GetPegStaticSkewing() + peg.GetPegSkewingAngleValueAt(frame);
    case Channel::eScaleNS: return peg.GetPegStaticScaleNS() * peg.GetPegScaleNSValueAt(frame);
    case Channel::eScaleEW: return peg.GetPegStaticScaleEW() * peg.GetPegScaleEWValueAt(frame);
    }
    return 0.0;
}

void PositionAtFrame(AS_PegLevelBase& peg, int frame, double& x, double& y, double& z)
{
    // The offsets are the static part of the position: a path x of 1.5 with an east-west offset of
    // 2 reads 3.5.
    const C3DPoint path = peg.GetPegMotionPathValueAt(frame);
    x = path.x + peg.GetOffsetEW();
    y = path.y + peg.GetOffsetNS();
    z = path.z + peg.GetOffsetFB();
}

namespace {
// Whether the curve holds a key away from `rest`, or keys that differ.
bool CurveMoves(CFunctionBase* curve, double rest)
{
    if (!curve)
        return false;
    // One key further than 0.0001 from rest is enough. With a rest of 1, a scale key of 1.00005
    // counts as resting and one of 1.01 as moving.
    for (auto const& key : curve->GetPointList())
        if (std::abs(key->GetValue() - rest) > 0.0001)
            return true;
    return false;
}

bool PathMoves(C3DFunction* path)
{
    if (!path)
        return false;
    for (auto const& point : path->GetPointList()) {
        const C3DPoint& a = point->Position();
        if (std::abs(a.x) > 0.0001 || std::abs(a.y) > 0.0001 || std::abs(a.z) > 0.0001)
            return true;
    }
    return false;
}
} // namespace

bool Animated(AS_PegLevelBase& peg)
{
    // Rest is 0 for the path and the angles, which are added to their static part, and 1 for the
    // scales, which multiply it. Static values and offsets play no part in the answer.
    return PathMoves(peg.GetPegMotionPath()) || CurveMoves(peg.GetPegRotationAngle(), 0.0)
           || CurveMoves(peg.GetPegSkewingAngle(), 0.0) || CurveMoves(peg.GetPegScaleNS(), 1.0)
           || CurveMoves(peg.GetPegScaleEW(), 1.0);
}

bool KeyAtFrame(CAnimationSetObj* set, AS_PegLevelBase& peg, Channel channel, double value, int frame,
                const UT_String& label)
{
    // Proportional scaling matters for the two scale channels only; rotation and skew key a single
    // curve whatever its setting.
    const bool both = (channel == Channel::eScaleNS || channel == Channel::eScaleEW) && peg.GetProportionalScaling();
    return KeyStep(set, peg, frame, label, [&](UT_ComplexCommand& group, int local, AS_DopeSheetId scene) {
        auto key = [&](Channel keyed, double total) {
            CFunctionBase* curve = CurveOf(peg, keyed);
            if (!curve)
                return;
            // The key goes into a duplicate, so the peg's own curve is unchanged until the command
            // executes.
            std::unique_ptr<CFunctionBase> copy = curve->Duplicate(true);
            copy->MakeKeyPoint(local, CurveValue(peg, keyed, total), false, 0.0, true);
            DC_UpdatePegCommand::stPegData_t data;
            // The unique_ptr lets go of the copy here, so it is not freed when the lambda returns
            // while the command data still points to it.
            data.m_function = copy.release();
            DC_UpdatePegCommand command(set, peg.GetLevelId(), KindOf(keyed), data, scene);
            // Execute makes the change at once and returns its reverse, which is added only if
            // there is one.
            if (UT_Command* reverse = command.Execute())
                group.AddCommand(reverse);
        };
        key(channel, value);
        if (both) {
            // The other axis takes the typed magnitude with its own sign.
            const Channel other = channel == Channel::eScaleNS ? Channel::eScaleEW : Channel::eScaleNS;
            const double magnitude = value < 0 ? -value : value;
            // Adding the first key frame back to the local frame gives the frame that AtFrame
            // expects. Typing -2 for one axis keys the other as 2 if it reads 1.5 there, and as -2
            // if it reads -1.5; a reading of 0 counts as positive.
            key(other, AtFrame(peg, other, local + peg.GetFirstKeyframe()) < 0 ? -magnitude : magnitude);
        }
    });
}

bool KeyPositionAtFrame(CAnimationSetObj* set, AS_PegLevelBase& peg, double x, double y, double z, int frame,
                        const UT_String& label)
{
    return KeyStep(set, peg, frame, label, [&](UT_ComplexCommand& group, int local, AS_DopeSheetId scene) {
        C3DFunction* path = peg.GetPegMotionPath();
        if (!path)
            return;
        std::unique_ptr<C3DFunction> copy = path->Duplicate(true);
        short number = 0;
        // Takes off the offsets that PositionAtFrame adds: a wanted x of 3.5 with an offset of 2
        // is keyed as 1.5. The path stores floats, so the doubles are narrowed only after the
        // subtraction.
        copy->MakeKeyPoint(C3DPoint(float(x - peg.GetOffsetEW()), float(y - peg.GetOffsetNS()),
                                    float(z - peg.GetOffsetFB())),
                           local, number, true, false, 0.0);
        DC_UpdatePegCommand::stPegData_t data;
        data.m_function3d = copy.release();
        DC_UpdatePegCommand command(set, peg.GetLevelId(), DC_UpdatePegCommand::eMotionPath, data, scene);
        if (UT_Command* reverse = command.Execute())
            group.AddCommand(reverse);
    });
}

} // namespace PT
