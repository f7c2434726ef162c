/*
 * Edits the selected control point of a peg's motion path, and the peg's rotation, pivot and scale
 * at that point's frame. Refresh carries the model into the value members and UpdateData(false)
 * writes these to the fields; OnEditLostFocus reads the text back and runs a command. The sliders
 * write previews straight into the points and run a command on release, so m_beforeDrag and
 * m_savedPoints keep the old values and AbandonDrag puts them back. Field and button handlers must
 * pass HoldsPoint before they use the point, because a command may have changed the selection.
 */
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"

#include "GUI/PropertyPanels/FunctionEditor/AddControlPointDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace {

using PointCommand = DC_UpdateSplinePointCommand;
using SplineCommand = DC_UpdateSplineCommand;

// Tension, continuity and bias, in the tab's order, as point-command kinds.
constexpr PointCommand::enSplinePointDataType kShapeKinds[3] = {PointCommand::eTension, PointCommand::eContinuity,
                                                                PointCommand::eBias};
const char* const kShapeFields[3] = {"tension", "continuity", "bias"};

// Borrowed pointers: the path goes on owning its points, so an entry is good only until its point
// is removed. A null path gives an empty list, which lets callers loop without a check.
std::vector<C3DFunctionPoint*> MotionPoints(C3DFunction* path)
{
    std::vector<C3DFunctionPoint*> points;
    if (path) {
        for (const auto& point : path->GetPointList())
            points.push_back(point.get());
    }
    return points;
}

// Points that are not Catmull points carry no shape; they show as 0, the middle of the slider.
float ShapeOf(const C3DFunctionPoint* point, int shape)
{
    const auto* catmull = dynamic_cast<const CCatmullPoint*>(point);
    if (!catmull)
        return 0.0f;
    return shape == 0 ? catmull->GetTension() : shape == 1 ? catmull->GetContinuity() : catmull->GetBias();
}

// Whole frames show without decimals: 12 gives 12, and 12.5 gives 12.50.
QString FrameText(double frame)
{
    return std::floor(frame) == frame ? QString::asprintf("%.0f", frame) : QString::asprintf("%.2f", frame);
}

// The frame counts from the peg's first key frame. A peg without this function gives key number
// -1.
short KeyNumberAt(const CFunctionBase* function, double frame)
{
    return function ? function->GetKeyPointNumber(frame) : short(-1);
}

} // namespace

CSplineTabDlg::CSplineTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CSplineTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CSplineTabDlg"), [](QWidget* parent, const QString& name) {
        return new CSplineTabDlg(parent, name.toUtf8().constData());
    });
}

void CSplineTabDlg::FinishCreate()
{
    const unsigned int colour = palette().brush(QPalette::Current, QPalette::Button).color().rgb();
    const std::pair<QToolButton**, const char*> buttons[] = {{&m_addPoint, "addPoint"},
                                                             {&m_removePoint, "removePoint"},
                                                             {&m_nextPoint, "nextPoint"},
                                                             {&m_previousPoint, "previousPoint"}};
    const char* const icons[] = {"icons/add.png", "icons/delete.png", "icons/next.png", "icons/previous.png"};
    for (int i = 0; i < 4; ++i) {
        QToolButton* button = PT::Child<QToolButton>(this, buttons[i].second);
        *buttons[i].first = button;
        if (button)
            button->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(icons[i]), colour));
    }
    PT::ShowPicture(PT::Child<QLabel>(this, "NS"), "icons/effects/Y_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "EW"), "icons/effects/X_axis.png");
    PT::ShowPicture(PT::Child<QLabel>(this, "FB"), "icons/effects/Z_axis.png");

    m_offsetNSEdit = PT::NumericField(this, "offsetNS");
    m_offsetEWEdit = PT::NumericField(this, "offsetEW");
    m_offsetFBEdit = PT::NumericField(this, "offsetFB");
    m_pivotNSEdit = PT::NumericField(this, "pivotNS");
    m_pivotEWEdit = PT::NumericField(this, "pivotEW");
    m_scaleNSEdit = PT::NumericField(this, "scaleNS");
    m_scaleEWEdit = PT::NumericField(this, "scaleEW");
    m_rotationEdit = PT::NumericField(this, "rotation");
    for (int i = 0; i < 3; ++i)
        m_shapeEdit[i] = PT::NumericField(this, kShapeFields[i]);
    m_frameEdit = PT::NumericField(this, "frame");

    if (m_addPoint)
        connect(m_addPoint, &QToolButton::clicked, this, &CSplineTabDlg::OnAddControlPoint);
    if (m_removePoint)
        connect(m_removePoint, &QToolButton::clicked, this, &CSplineTabDlg::OnRemoveControlPoint);
    if (m_nextPoint)
        connect(m_nextPoint, &QToolButton::clicked, this, &CSplineTabDlg::OnNextControlPoint);
    if (m_previousPoint)
        connect(m_previousPoint, &QToolButton::clicked, this, &CSplineTabDlg::OnPreviousControlPoint);
    if ((m_lockInTime = PT::Child<QCheckBox>(this, "lockInTime")))
        connect(m_lockInTime, &QCheckBox::toggled, this, &CSplineTabDlg::OnLockInTime);
    if ((m_constantKeyFrame = PT::Child<QCheckBox>(this, "constantKeyFrame")))
        connect(m_constantKeyFrame, &QCheckBox::toggled, this, &CSplineTabDlg::OnConstantKeyFrame);

    using Self = CSplineTabDlg;
    // One row per shape, in the order of kShapeKinds, so that row i also fills m_slider[i] and
    // agrees with the Shape its slots pass on.
    const struct
    {
        const char* name;
        void (Self::*change)(int);
        void (Self::*pressed)();
        void (Self::*moved)(int);
        void (Self::*released)();
    } sliders[] = {
        {"tensionSlider", &Self::OnTensionSliderChange, &Self::OnTensionSliderPressed, &Self::OnTensionSliderMoved,
         &Self::OnTensionSliderReleased},
        {"continuitySlider", &Self::OnContinuitySliderChange, &Self::OnContinuitySliderPressed,
         &Self::OnContinuitySliderMoved, &Self::OnContinuitySliderReleased},
        {"biasSlider", &Self::OnBiasSliderChange, &Self::OnBiasSliderPressed, &Self::OnBiasSliderMoved,
         &Self::OnBiasSliderReleased},
    };
    for (int i = 0; i < 3; ++i) {
        QSlider* slider = PT::Child<QSlider>(this, sliders[i].name);
        m_slider[i] = slider;
        if (!slider)
            continue;
        // valueChanged also fires while the handle is dragged; SliderChange drops it then, and
        // sliderMoved and sliderReleased carry the drag.
        connect(slider, &QSlider::valueChanged, this, sliders[i].change);
        connect(slider, &QSlider::sliderPressed, this, sliders[i].pressed);
        connect(slider, &QSlider::sliderMoved, this, sliders[i].moved);
        connect(slider, &QSlider::sliderReleased, this, sliders[i].released);
    }

    m_pointEW.SetUnit(UT_Coordinate::eHorizontalFields);
    m_pointNS.SetUnit(UT_Coordinate::eVerticalFields);
    m_pointFB.SetUnit(UT_Coordinate::eDepthFields);
    m_pivotEW.SetUnit(UT_Coordinate::eHorizontalFields);
    m_pivotNS.SetUnit(UT_Coordinate::eVerticalFields);
    m_rotation.SetUnit(UT_Angle::eDegrees);
    for (GUT_Number* number : {&m_scaleEW, &m_scaleNS, &m_tension, &m_continuity, &m_bias})
        number->SetUnit(UT_Number::ePercent);
    for (GUT_NumericalData* value : std::initializer_list<GUT_NumericalData*>{
             &m_pointEW, &m_pointFB, &m_pointNS, &m_pivotNS, &m_pivotEW, &m_rotation, &m_scaleEW, &m_scaleNS,
             &m_tension, &m_continuity, &m_bias})
        value->InputValue(UT_String("0.00"));
    UpdateFieldUnits();
    UI_DialogController::CorrectCustomFont(this);

    if (m_shapeEdit[0]) {
        const int width = QFontMetrics(m_shapeEdit[0]->font()).horizontalAdvance(QStringLiteral("-0.00  ")) + 4;
        for (QLineEdit* edit : m_shapeEdit) {
            if (edit)
                edit->setMinimumWidth(width);
        }
    }
}

void CSplineTabDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // While the project is still ours: a drag in progress gives back its preview.
    AbandonDrag();
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
}

void CSplineTabDlg::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    GUT_Coordinate* const lengths[] = {&m_pointEW, &m_pointFB, &m_pointNS, &m_pivotNS, &m_pivotEW};
    for (GUT_Coordinate* length : lengths) {
        length->ShowUnit(prefs->showUnits);
        const int unit = prefs->coordinateUnit;
        // Preference values 0 to 2 are cast straight to a unit. 3 means fields, whose unit depends
        // on the axis, so a length gets the one for its own direction. Any other value leaves the
        // unit as it was.
        if (unit >= 0 && unit <= 2) {
            length->SetUnit(UT_Coordinate::Units(unit));
        } else if (unit == 3) {
            const bool isEW = length == &m_pointEW || length == &m_pivotEW;
            const bool isNS = length == &m_pointNS || length == &m_pivotNS;
            length->SetUnit(isEW   ? UT_Coordinate::eHorizontalFields
                            : isNS ? UT_Coordinate::eVerticalFields
                                   : UT_Coordinate::eDepthFields);
        }
    }
    m_rotation.ShowUnit(true);
    m_rotation.SetUnit(prefs->angleUnit ? UT_Angle::eRadians : UT_Angle::eDegrees);
}

AS_PegLevelBase* CSplineTabDlg::Peg()
{
    return dynamic_cast<AS_PegLevelBase*>(m_level);
}

C3DFunctionPoint* CSplineTabDlg::SelectedPoint()
{
    AS_CellIterator& cursor = PT::Cursor();
    return cursor.GetSelectionType() == AS_CellIterator::eSelSplinePoint ? cursor.GetSelectedSplinePoint() : nullptr;
}

// Gate for handlers that edit the selected point. It is more than a test: when the cursor has
// moved to another level, it drops the held one and refreshes the tab. On false the caller must
// return without using pointers it fetched earlier.
bool CSplineTabDlg::HoldsPoint()
{
    if (!m_animationSet || !Peg())
        return false;
    // A command run meanwhile may have removed the peg the tab held.
    if (m_level != PT::Cursor().GetCurrentLevelPtr()) {
        m_level = nullptr;
        Refresh();
        return false;
    }
    return SelectedPoint() != nullptr;
}

void CSplineTabDlg::Refresh()
{
    // A drag previews in the model, so it cannot go on once the cursor stands on another level or
    // point. Id and number are compared, as no pointer to the point is kept from the start of the
    // drag.
    if (m_pressed) {
        AS_DopeSheetLevelObj* current = PT::Cursor().GetCurrentLevelPtr();
        C3DFunctionPoint* selected = SelectedPoint();
        if (!current || current->GetLevelId() != m_dragLevelId || !selected ||
            selected->GetPointNumber() != m_dragPointNumber)
            AbandonDrag();
    }
    AS_PegLevelBase* peg = PT::Cursor().GetCurrentPegLevelBasePtr();
    if (!peg)
        return;
    m_level = PT::Cursor().GetCurrentLevelPtr();
    if (PT::Cursor().GetSelectionType() != AS_CellIterator::eSelSplinePoint)
        return;
    UpdateFieldUnits();
    C3DFunctionPoint* point = PT::Cursor().GetSelectedSplinePoint();
    if (!point)
        return;
    const bool locked = point->GetLockedInTime();
    // A point's frame counts from the peg's first key frame, t counts in the scene from 0, and the
    // field shows it from 1. With a first key frame of 10 and a point at 4, t is 14 and the field
    // reads 15.
    const double t = peg->GetFirstKeyframe() + point->GetFrame();
    if (m_frameEdit)
        m_frameEdit->setEnabled(true);
    // Rotation, pivot and scale are written at a whole frame, as OnEditLostFocus cuts the frame to
    // an int. They are therefore open only for a point locked in time.
    for (QLineEdit* edit : {m_rotationEdit, m_pivotNSEdit, m_pivotEWEdit, m_scaleNSEdit}) {
        if (edit)
            edit->setEnabled(locked);
    }
    // With proportional scaling an entry in the NS field sets both axes, so the EW field stays
    // off.
    if (m_scaleEWEdit)
        m_scaleEWEdit->setEnabled(locked && !peg->GetProportionalScaling());
    for (QLineEdit* edit : {m_offsetNSEdit, m_offsetEWEdit, m_offsetFBEdit}) {
        if (edit)
            edit->setEnabled(true);
    }
    SetFrame(t + 1);
    SetName(peg->GetDecoratedLevelName());

    // The peg's static part is included in what is shown: added for the angle, multiplied for the
    // scales. OnEditLostFocus takes it out again, so both places must change together. With a
    // static 30 degrees and an animated 15 the field reads 45, and typing 50 sends 20.
    m_rotation.SetValue(peg->GetPegStaticRotation() + peg->GetPegRotationAngleValueAt(t), UT_Angle::eDegrees);
    UpdateData(false);
    m_pointEW.SetValue(point->Position().x + peg->GetOffsetEW(), UT_Coordinate::eWorldUnits);
    m_pointNS.SetValue(point->Position().y + peg->GetOffsetNS(), UT_Coordinate::eWorldUnits);
    m_pointFB.SetValue(point->Position().z + peg->GetOffsetFB(), UT_Coordinate::eWorldUnits);
    UpdateData(false);
    const C3DPoint pivot = peg->GetPegPivotPointValueAt(t, false);
    m_pivotEW.SetValue(pivot.x, UT_Coordinate::eWorldUnits);
    m_pivotNS.SetValue(pivot.y, UT_Coordinate::eWorldUnits);
    UpdateData(false);
    m_scaleEW.SetValue(peg->GetPegStaticScaleEW() * peg->GetPegScaleEWValueAt(t));
    m_scaleNS.SetValue(peg->GetPegStaticScaleNS() * peg->GetPegScaleNSValueAt(t));
    UpdateData(false);

    SetLockInTime(locked);
    SetConstantKeyframe(point->IsConstant());
    SetBias(ShapeOf(point, eBiasShape));
    SetContinuity(ShapeOf(point, eContinuityShape));
    SetTension(ShapeOf(point, eTensionShape));
    // While a slider is held the model contains a preview, so m_beforeDrag must keep the values
    // from before it. Otherwise giving up the drag would restore the preview itself.
    if (!m_pressed) {
        for (int i = 0; i < 3; ++i)
            m_beforeDrag[i] = m_current[i];
    }

    const double f = point->GetFrame();
    const bool first = f == 0;
    // Frames run from 0, so a duration of 20 puts the last point at 19. Removal, locking and shape
    // are offered only between the two ends.
    const bool last = f == peg->GetKeyframeDuration() - 1;
    const bool inner = !first && !last;
    std::vector<QWidget*> shapeControls = {m_removePoint, m_lockInTime};
    for (int i = 0; i < 3; ++i) {
        shapeControls.push_back(m_slider[i]);
        shapeControls.push_back(m_shapeEdit[i]);
    }
    for (QWidget* widget : shapeControls) {
        if (widget)
            widget->setEnabled(inner);
    }
    if (m_previousPoint)
        m_previousPoint->setEnabled(inner || !first);
    if (m_nextPoint)
        m_nextPoint->setEnabled(inner || !last);
    // Reads the lock box, so it must come after SetLockInTime above. Between the ends a constant
    // interval needs a locked point; the end points have no such condition.
    if (m_constantKeyFrame)
        m_constantKeyFrame->setEnabled(inner ? (m_lockInTime && m_lockInTime->isChecked()) : true);
}

void CSplineTabDlg::SetFrame(double frame)
{
    m_frameText = UT_String(FrameText(frame));
    UpdateData(false);
}

void CSplineTabDlg::SetName(const UT_String& name)
{
    PT::ShowLabel(PT::Child<QLabel>(this, "name"), name.ToQString());
}

// A value equal to the one shown is skipped, so a refresh during a drag leaves the slider alone.
// AbandonDrag sets m_current to -2, outside the range of -1 to 1, so that this comparison fails at
// the next refresh.
void CSplineTabDlg::ShowShape(Shape shape, float value)
{
    if (value == m_current[shape])
        return;
    if (QSlider* slider = m_slider[shape]) {
        // setValue emits valueChanged, which SliderChange would take for a user's edit and commit.
        const bool blocked = slider->blockSignals(true);
        slider->setValue(SliderPosition(value));
        slider->blockSignals(blocked);
    }
    GUT_Number* numbers[] = {&m_tension, &m_continuity, &m_bias};
    numbers[shape]->SetValue(value);
    m_current[shape] = value;
    UpdateData(false);
}

void CSplineTabDlg::SetTension(float value)
{
    ShowShape(eTensionShape, value);
}

void CSplineTabDlg::SetContinuity(float value)
{
    ShowShape(eContinuityShape, value);
}

void CSplineTabDlg::SetBias(float value)
{
    ShowShape(eBiasShape, value);
}

void CSplineTabDlg::SetLockInTime(bool locked)
{
    PT::ShowChecked(m_lockInTime, locked);
}

void CSplineTabDlg::SetConstantKeyframe(bool constant)
{
    PT::ShowChecked(m_constantKeyFrame, constant);
}

// Maps -1 to 1 onto steps 0 to 1000 and cuts off the fraction: 0 gives 500, and 0.25 gives 1.25 *
// 1000 * 0.5 = 625. SliderValue goes back, 625 / 500 - 1 = 0.25, in steps of 0.002.
int CSplineTabDlg::SliderPosition(float value)
{
    const float scaled = (1.0f + value) * 1000.0f;
    return int(std::trunc(scaled * 0.5));
}

float CSplineTabDlg::SliderValue(int position)
{
    return float(position / 500.0 - 1.0);
}

// Moves all the fields together: text into values when save is true, values into text when it is
// false. A call with false therefore overwrites text that was typed but not yet read.
void CSplineTabDlg::UpdateData(bool save)
{
    const std::pair<QLineEdit*, GUT_NumericalData*> fields[] = {
        {m_offsetEWEdit, &m_pointEW},    {m_offsetNSEdit, &m_pointNS}, {m_offsetFBEdit, &m_pointFB},
        {m_pivotEWEdit, &m_pivotEW},     {m_pivotNSEdit, &m_pivotNS},  {m_rotationEdit, &m_rotation},
        {m_scaleEWEdit, &m_scaleEW},     {m_scaleNSEdit, &m_scaleNS},  {m_shapeEdit[0], &m_tension},
        {m_shapeEdit[1], &m_continuity}, {m_shapeEdit[2], &m_bias}};
    for (const auto& [edit, value] : fields) {
        if (!edit)
            continue;
        if (save)
            value->InputValue(UT_String(edit->text()));
        else
            PT::ShowValue(edit, *value);
    }
    if (!m_frameEdit)
        return;
    if (save) {
        m_frameText = UT_String(m_frameEdit->text());
    } else {
        const bool blocked = m_frameEdit->blockSignals(true);
        m_frameEdit->setText(m_frameText.ToQString());
        m_frameEdit->blockSignals(blocked);
    }
}

// Compares the named value before and after reading the fields. The reading stays in effect, so on
// return the members hold what was typed, and OnEditLostFocus builds its command from them. An
// unknown name gives false and reads nothing.
bool CSplineTabDlg::IsDataChanged(const char* fieldName)
{
    const QLatin1String name(fieldName);
    if (name == QLatin1String("frame")) {
        const QString before = m_frameText.ToQString();
        UpdateData(true);
        return before != m_frameText.ToQString();
    }
    // The readers refer to the members and copy nothing, so the same call gives the old value
    // before UpdateData and the new one after it.
    std::function<double()> read;
    const auto length = [](const GUT_Coordinate& value) {
        return [&value] { return value.GetValue(UT_Coordinate::eWorldUnits); };
    };
    const auto shape = [](const GUT_Number& value) { return [&value] { return double(float(value.GetValue())); }; };
    if (name == QLatin1String("rotation"))
        read = [this] { return m_rotation.GetValue(UT_Angle::eDegrees); };
    else if (name == QLatin1String("offsetEW"))
        read = length(m_pointEW);
    else if (name == QLatin1String("offsetNS"))
        read = length(m_pointNS);
    else if (name == QLatin1String("offsetFB"))
        read = length(m_pointFB);
    else if (name == QLatin1String("pivotEW"))
        read = length(m_pivotEW);
    else if (name == QLatin1String("pivotNS"))
        read = length(m_pivotNS);
    else if (name == QLatin1String("scaleEW"))
        read = [this] { return m_scaleEW.GetValue(); };
    else if (name == QLatin1String("scaleNS"))
        read = [this] { return m_scaleNS.GetValue(); };
    else if (name == QLatin1String("tension"))
        read = shape(m_tension);
    else if (name == QLatin1String("continuity"))
        read = shape(m_continuity);
    else if (name == QLatin1String("bias"))
        read = shape(m_bias);
    else
        return false;
    const double before = read();
    UpdateData(true);
    return PT::Differs(before, read());
}

// Both bounds are allowed: with limits of -1 and 1, an entry of 1 passes, while 1.01 brings up the
// warning with 1.00 in it.
bool CSplineTabDlg::IsValidEntry(float value, float minimum, float maximum)
{
    const auto warn = [](const char* text, float bound) {
        QString message = tr(text);
        message.replace(QStringLiteral("%S"), QString::number(double(bound), 'f', 2));
        UT_WarningMessage(UT_String(message));
    };
    if (value < minimum) {
        warn("The minimum value is %S.\n[E1130]", minimum);
        return false;
    }
    if (value > maximum) {
        warn("The maximum value is %S.\n[E1131]", maximum);
        return false;
    }
    return true;
}

// Uses the project and the held level unchecked, so callers must have made sure of both.
void CSplineTabDlg::RunPointCommand(PointKind kind, bool allPoints, const PointData& data)
{
    PointCommand command(m_animationSet, m_level->GetLevelId(), kind, allPoints, data, PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

void CSplineTabDlg::RunSplineCommand(SplineCommand::enSplineDataType kind, const SplineCommand::unSplineData_t& data)
{
    SplineCommand command(m_animationSet, m_level->GetLevelId(), kind, data, PT::SceneId(m_animationSet));
    PT::Run(m_animationSet, command);
}

// Tells the scene's observers that the held level's spline changed. Slider previews alter points
// without a command, so they call this to let the views follow.
void CSplineTabDlg::AnnouncePathChange()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = m_level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::eSplineChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Called right after SelectSplinePoint, when the cursor already has its new point, so observers
// that ask the cursor find the new selection.
void CSplineTabDlg::AnnounceSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    PT::Cursor().UpdateAllObserver(nullptr, data);
}

void CSplineTabDlg::OnEditLostFocus()
{
    // One slot serves the fields: the sender's object name picks the branch, so renaming a widget
    // in the form cuts it off from its command.
    const auto* edit = qobject_cast<const QLineEdit*>(sender());
    if (!edit || !m_animationSet || !Peg())
        return;
    const QByteArray name = edit->objectName().toLatin1();
    if (!IsDataChanged(name.constData())) {
        UpdateData(false);
        return;
    }
    if (!HoldsPoint())
        return;
    AS_PegLevelBase* peg = Peg();
    C3DFunctionPoint* point = SelectedPoint();
    const int first = peg->GetFirstKeyframe();
    // Whole scene frame of the point; the cast drops a fraction, so 14.5 becomes 14. Subtracting
    // first again gives the frame within the peg, by which key numbers are looked up.
    const int fi = int(first + point->GetFrame());

    if (name == "frame") {
        UpdateData(true);
        // Keeps the text up to the first blank and goes back to counting from 0, so 15 becomes
        // frame 14. This selects the point at or nearest that frame; it does not move the present
        // point.
        const QString word = m_frameText.ToQString().trimmed().section(QLatin1Char(' '), 0, 0);
        SetNewFrame(UT_W2Float(UT_String(word)) - 1);
        return;
    }
    if (name == "offsetEW" || name == "offsetNS" || name == "offsetFB") {
        PointData data;
        data.m_pointNumber = point->GetPointNumber();
        data.m_position = C3DPoint(float(m_pointEW.GetValue(UT_Coordinate::eWorldUnits) - peg->GetOffsetEW()),
                                   float(m_pointNS.GetValue(UT_Coordinate::eWorldUnits) - peg->GetOffsetNS()),
                                   float(m_pointFB.GetValue(UT_Coordinate::eWorldUnits) - peg->GetOffsetFB()));
        RunPointCommand(PointCommand::eMovePoint, false, data);
        return;
    }
    SplineCommand::unSplineData_t spline;
    spline.m_frame = fi;
    if (name == "rotation") {
        spline.m_rotation = m_rotation.GetValue(UT_Angle::eDegrees) - peg->GetPegStaticRotation();
        spline.m_keyNumber = KeyNumberAt(peg->GetPegRotationAngle(), fi - first);
        RunSplineCommand(SplineCommand::eRotation, spline);
        return;
    }
    if (name == "pivotNS" || name == "pivotEW") {
        // The two fields cover no depth, so the pivot keeps its present z.
        const C3DPoint pivot = peg->GetPegPivotPointValueAt(fi, false);
        spline.m_pivot = C3DPoint(float(m_pivotEW.GetValue(UT_Coordinate::eWorldUnits)),
                                  float(m_pivotNS.GetValue(UT_Coordinate::eWorldUnits)), pivot.z);
        C3DFunction* pivots = peg->GetPegPivotPoint();
        spline.m_keyNumber = pivots ? pivots->GetKeyPointNumber(fi - first) : short(-1);
        RunSplineCommand(SplineCommand::ePivot, spline);
        return;
    }
    // The fields show static times animated scale, so the static part is divided out: with a
    // static 2, typing 3 sends 1.5. Under proportional scaling that factor and its key number go
    // to both axes in one eScale command.
    const bool proportional = peg->GetProportionalScaling();
    if (name == "scaleNS") {
        spline.m_scaleNSKeyNumber = KeyNumberAt(peg->GetPegScaleNS(), fi - first);
        spline.m_scaleNS = m_scaleNS.GetValue() / peg->GetPegStaticScaleNS();
        if (proportional) {
            spline.m_scaleEWKeyNumber = spline.m_scaleNSKeyNumber;
            spline.m_scaleEW = spline.m_scaleNS;
        }
        RunSplineCommand(proportional ? SplineCommand::eScale : SplineCommand::eScaleNS, spline);
        return;
    }
    if (name == "scaleEW") {
        spline.m_scaleEWKeyNumber = KeyNumberAt(peg->GetPegScaleEW(), fi - first);
        spline.m_scaleEW = m_scaleEW.GetValue() / peg->GetPegStaticScaleEW();
        if (proportional) {
            spline.m_scaleNSKeyNumber = spline.m_scaleEWKeyNumber;
            spline.m_scaleNS = spline.m_scaleEW;
        }
        RunSplineCommand(proportional ? SplineCommand::eScale : SplineCommand::eScaleEW, spline);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (name == kShapeFields[i]) {
            CommitShapeField(Shape(i));
            return;
        }
    }
}

// An accepted value goes out as a command. A refused one is taken back: the field gets the focus,
// and the model, the value and the text return to m_beforeDrag. The caller must have checked that
// a point is selected.
void CSplineTabDlg::CommitShapeField(Shape shape)
{
    UpdateData(true);
    GUT_Number* numbers[] = {&m_tension, &m_continuity, &m_bias};
    const float value = float(numbers[shape]->GetValue());
    C3DFunctionPoint* point = SelectedPoint();
    if (IsValidEntry(value, -1.0f, 1.0f)) {
        PointData data;
        data.m_pointNumber = point->GetPointNumber();
        data.m_value = value;
        RunPointCommand(kShapeKinds[shape], false, data);
        return;
    }
    if (QLineEdit* edit = m_shapeEdit[shape]) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
    }
    m_current[shape] = m_beforeDrag[shape];
    numbers[shape]->SetValue(m_current[shape]);
    SetPointShape(point, shape, m_current[shape]);
    UpdateData(false);
    AnnouncePathChange();
}

// Writes straight into the model with no undo step, for previews and for taking them back. Points
// of other kinds are left alone.
void CSplineTabDlg::SetPointShape(C3DFunctionPoint* point, Shape shape, float value)
{
    auto* catmull = dynamic_cast<CCatmullPoint*>(point);
    if (!catmull)
        return;
    if (shape == eTensionShape)
        catmull->SetTension(value);
    else if (shape == eContinuityShape)
        catmull->SetContinuity(value);
    else
        catmull->SetBias(value);
}

void CSplineTabDlg::SetPathShape(Shape shape, float value)
{
    AS_PegLevelBase* peg = Peg();
    for (C3DFunctionPoint* point : MotionPoints(peg ? peg->GetPegMotionPath() : nullptr))
        SetPointShape(point, shape, value);
}

// Setting the three flags and navigating.

void CSplineTabDlg::SetNewFrame(double frame)
{
    // Selects the point at a scene frame, or the nearest one. The frame is first kept within the
    // path: with a first key frame of 10 and 20 frames, 40 becomes 29.
    AS_PegLevelBase* peg = Peg();
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    if (!peg || !path)
        return;
    const int first = peg->GetFirstKeyframe();
    const double last = first + peg->GetKeyframeDuration() - 1;
    frame = frame < first ? first : (frame > last ? last : frame);
    const double r = frame - first;
    int number = -1;
    // Between points the nearer neighbour wins and a tie goes to the next one: with points at 10
    // and 20, frame 14 selects the first and 15 the second.
    if (path->IsKeyPoint(r)) {
        number = path->GetKeyPointNumber(r);
    } else {
        const int previous = path->GetPreviousPoint(r);
        const int next = path->GetNextPoint(r);
        C3DFunctionPoint* before = previous >= 0 ? path->GetFunctionPoint(short(previous)) : nullptr;
        C3DFunctionPoint* after = next >= 0 ? path->GetFunctionPoint(short(next)) : nullptr;
        // A missing neighbour counts as very far away, so the other one wins the comparison.
        const double previousFrame = before ? first + before->GetFrame() : -99999.0;
        const double nextFrame = after ? first + after->GetFrame() : 99999.0;
        number = (nextFrame - frame) > (frame - previousFrame) ? previous : next;
    }
    PT::Cursor().SelectSplinePoint(m_level, number);
    AnnounceSelection();
}

void CSplineTabDlg::LockInTime(short pointNumber, double frame, bool lock)
{
    PointData data;
    data.m_pointNumber = pointNumber;
    data.m_frame = frame;
    data.m_locked = lock;
    RunPointCommand(PointCommand::eLockInTime, false, data);
}

void CSplineTabDlg::OnLockInTime(bool on)
{
    if (!HoldsPoint())
        return;
    AS_PegLevelBase* peg = Peg();
    C3DFunctionPoint* point = SelectedPoint();
    C3DFunction* path = peg->GetPegMotionPath();
    const int first = peg->GetFirstKeyframe();
    const double x = first + point->GetFrame();
    const short own = point->GetPointNumber();
    if (on) {
        // Locking puts the point on the nearer whole frame, or on the other side if that one is
        // taken: 12.3 tries 12, then 13, while 12.5 tries 13, then 12.
        const double below = std::floor(x);
        const double a = x - below < 0.5 ? below : below + 1;
        const double b = a == below ? below + 1 : below;
        // The point itself does not hold the frame it is to lock at.
        const auto taken = [&](double frame) {
            const short found = path ? path->GetKeyPointNumber(frame - first) : short(-1);
            return found >= 0 && found != own;
        };
        if (!taken(a))
            LockInTime(own, a, true);
        else if (!taken(b))
            LockInTime(own, b, true);
        else
            QApplication::beep();
    } else {
        LockInTime(own, x, false);
    }
    // After a beep the model is unchanged, and this sets the box back to the point's real state.
    Refresh();
}

void CSplineTabDlg::OnConstantKeyFrame(bool on)
{
    if (!HoldsPoint())
        return;
    PointData data;
    data.m_pointNumber = SelectedPoint()->GetPointNumber();
    data.m_constantInterval = on;
    RunPointCommand(PointCommand::eConstantInterval, false, data);
    Refresh();
}

// The buttons trigger application actions by name and build no command of their own. If the
// services, the accelerators or the action are missing, the click does nothing.
void CSplineTabDlg::ActivateNamedAction(const char* id)
{
    if (!HoldsPoint())
        return;
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(id)) : nullptr)
        action->activateAction();
}

void CSplineTabDlg::OnRemoveControlPoint()
{
    ActivateNamedAction("deleteSplinePoint");
}

void CSplineTabDlg::OnNextControlPoint()
{
    ActivateNamedAction("navNextSplinePoint");
}

void CSplineTabDlg::OnPreviousControlPoint()
{
    ActivateNamedAction("navPrevSplinePoint");
}

// The frame counts in the scene from 0, not from the peg's first key frame. The number is read
// only after the command has run; OnAddControlPoint takes a negative one as no point added.
short CSplineTabDlg::AddControlPoint(C3DPoint& position, double frame, bool keyFrame)
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    DC_AddSplinePointCommand command(m_animationSet, m_level->GetLevelId(), position, frame, keyFrame,
                                     PT::SceneId(m_animationSet), prefs->createConstantKeyFrame, prefs->useLinearSpline,
                                     false);
    PT::Run(m_animationSet, command);
    return command.GetNewPointNumber();
}

void CSplineTabDlg::OnAddControlPoint()
{
    if (!HoldsPoint())
        return;
    AS_PegLevelBase* peg = Peg();
    const int first = peg->GetFirstKeyframe();
    const int last = first + peg->GetKeyframeDuration() - 1;
    // The dialog counts from 1: for a first key frame of 10 it opens at 11, and an entry of 15
    // gives f = 14 and r = 4. The range is checked with f, the path's key points with r.
    AddControlPointDlg dialog(this, first + 1);
    for (;;) {
        if (dialog.Exec() != 1)
            return;
        const double f = dialog.GetFrame() - 1;
        const double r = f - first;
        if (f < first) {
            UT_WarningMessage(UT_String(tr("You must enter a valid frame number.\n[E1125]")));
            continue;
        }
        if (f > last) {
            UT_WarningMessage(UT_String(tr("You must enter a valid frame number.\n[E1126]")));
            continue;
        }
        C3DFunction* path = peg->GetPegMotionPath();
        short added = -1;
        // Type 0 adds a plain control point and accepts fractional frames; type 1 adds a key frame
        // on whole frames only. For type 1 the cut-off frame is looked up first, so 14.5 reports
        // an existing key at 14 before it complains of the fraction.
        if (dialog.GetTypeIndex() == 0) {
            if (path && path->IsKeyPoint(r)) {
                UT_WarningMessage(UT_String(tr("A key frame already exists at this frame number.\n[E1129]")));
            } else {
                C3DPoint position = peg->GetPegMotionPathValueAt(f);
                added = AddControlPoint(position, f, false);
            }
        } else if (dialog.GetTypeIndex() == 1) {
            if (path && path->IsKeyPoint(std::floor(r))) {
                UT_WarningMessage(UT_String(tr("A key frame already exists at this frame number.\n[E1127]")));
            } else if (std::floor(f) != f) {
                UT_WarningMessage(UT_String(tr("The frame number must be an integer.\n[E1128]")));
            } else {
                C3DPoint position = peg->GetPegMotionPathValueAt(std::floor(f));
                added = AddControlPoint(position, f, true);
            }
        }
        PT::Cursor().SelectSplinePoint(m_level, added >= 0 ? added : 0);
        AnnounceSelection();
        Refresh();
        if (added >= 0)
            return;
    }
}

// The sliders.

void CSplineTabDlg::CheckForMultiPointSlider(PointKind kind)
{
    // Looks at Shift on each slider move, since the key may go down or up in mid-drag. Pressing it
    // saves the points' values of this kind and turns on multi-point mode. Letting go writes them
    // back, drops the copy and returns to the selected point alone.
    AS_PegLevelBase* peg = Peg();
    if (!peg)
        return;
    C3DFunction* path = peg->GetPegMotionPath();
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (shift && !m_multiPoint) {
        if (path && !path->GetPointList().empty()) {
            PointCommand::CopyAllPointParams(MotionPoints(path), m_savedPoints, kind);
            m_multiPoint = true;
        }
    } else if (!shift && m_multiPoint) {
        if (path && !path->GetPointList().empty()) {
            PointCommand::ApplyAllPointParams(MotionPoints(path), m_savedPoints, kind);
            path->MakeDirty();
        }
        m_savedPoints.clear();
        m_multiPoint = false;
    }
}

// Commits a finished slider edit. For one point the preview is taken back first, so that the
// command starts from the values before the drag. For the whole path the saved copies travel in
// m_points, since the points themselves have held previews meanwhile.
void CSplineTabDlg::OnReleaseSlider(PointKind& kind, PointData& data)
{
    AS_PegLevelBase* peg = Peg();
    if (!peg)
        return;
    if (m_multiPoint) {
        PointCommand::RestoreAndSetAllPointParams(MotionPoints(peg->GetPegMotionPath()), m_savedPoints, kind,
                                                  data.m_value);
        data.m_points = m_savedPoints;
        RunPointCommand(kind, true, data);
    } else if (C3DFunctionPoint* point = SelectedPoint()) {
        for (int i = 0; i < 3; ++i)
            SetPointShape(point, Shape(i), m_beforeDrag[i]);
        data.m_pointNumber = point->GetPointNumber();
        RunPointCommand(kind, false, data);
    }
    // Needed because Refresh leaves m_beforeDrag alone while m_pressed is set; the committed
    // values become the base of the next drag.
    for (int i = 0; i < 3; ++i)
        m_beforeDrag[i] = m_current[i];
    m_savedPoints.clear();
    m_multiPoint = false;
}

void CSplineTabDlg::SliderMoved(Shape shape, int position)
{
    C3DFunctionPoint* point = SelectedPoint();
    AS_PegLevelBase* peg = Peg();
    if (!point || !peg)
        return;
    // Goes back to the old value before Shift is looked at: a copy saved on this move must hold
    // the point's real value, not the last preview.
    SetPointShape(point, shape, m_beforeDrag[shape]);
    CheckForMultiPointSlider(kShapeKinds[shape]);
    const float value = SliderValue(position);
    GUT_Number* numbers[] = {&m_tension, &m_continuity, &m_bias};
    m_current[shape] = value;
    numbers[shape]->SetValue(value);
    if (m_shapeEdit[shape])
        PT::ShowValue(m_shapeEdit[shape], *numbers[shape]);
    if (m_multiPoint)
        SetPathShape(shape, value);
    else
        SetPointShape(point, shape, value);
    // The points were changed directly, so the path must be marked dirty before observers read it.
    if (C3DFunction* path = peg->GetPegMotionPath())
        path->MakeDirty();
    AnnouncePathChange();
}

void CSplineTabDlg::CommitSlider(Shape shape)
{
    if (!SelectedPoint() || !m_slider[shape])
        return;
    const float value = SliderValue(m_slider[shape]->value());
    GUT_Number* numbers[] = {&m_tension, &m_continuity, &m_bias};
    m_current[shape] = value;
    numbers[shape]->SetValue(value);
    PointKind kind = kShapeKinds[shape];
    PointData data;
    data.m_value = value;
    OnReleaseSlider(kind, data);
}

// Handles value changes made without dragging, such as by keyboard, as preview and commit in one
// go. During a drag SliderPressed has already set m_pressed, so the call ends at the first test.
void CSplineTabDlg::SliderChange(Shape shape, int position)
{
    if (m_pressed)
        return;
    m_pressed = true;
    SliderMoved(shape, position);
    CommitSlider(shape);
    m_pressed = false;
}

void CSplineTabDlg::SliderReleased(Shape shape)
{
    if (!m_pressed)
        return; // the drag was abandoned: nothing to commit
    // The last position is applied once more, so Shift as it stands at release decides between one
    // point and the whole path.
    if (m_slider[shape]) {
        SliderMoved(shape, m_slider[shape]->value());
        CommitSlider(shape);
    }
    m_pressed = false;
    m_dragShape = -1;
}

// Remembers the target by level id and point number, with -1 for none, so that AbandonDrag can
// look it up even after the cursor has moved on. The old shape values are already in m_beforeDrag.
void CSplineTabDlg::SliderPressed(Shape shape)
{
    m_pressed = true;
    m_dragShape = shape;
    const C3DFunctionPoint* point = SelectedPoint();
    m_dragLevelId = m_level ? m_level->GetLevelId() : -1;
    m_dragPointNumber = point ? point->GetPointNumber() : short(-1);
}

// Puts the model back as it was before the drag and runs no command. Without a drag it does
// nothing, so callers need not ask first.
void CSplineTabDlg::AbandonDrag()
{
    if (!m_pressed)
        return;
    // The dragged level is found again by its id, as the cursor may be elsewhere by now. If the
    // level has gone, only the drag state is reset.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetLevelObj* dragged = scene ? scene->GetLevelPtr(m_dragLevelId) : nullptr;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(dragged);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    if (path) {
        const std::vector<C3DFunctionPoint*> points = MotionPoints(path);
        // The saved copies cover one kind of value for the whole path; the loop below then gives
        // the dragged point its three old values.
        if (m_multiPoint && m_dragShape >= 0)
            PointCommand::ApplyAllPointParams(points, m_savedPoints, kShapeKinds[m_dragShape]);
        for (C3DFunctionPoint* point : points) {
            if (point->GetPointNumber() == m_dragPointNumber) {
                for (int i = 0; i < 3; ++i)
                    SetPointShape(point, Shape(i), m_beforeDrag[i]);
            }
        }
        path->MakeDirty();
    }
    for (QSlider* slider : m_slider) {
        // setSliderDown(false) emits sliderReleased, and m_pressed is still set here, so without
        // the block SliderReleased would commit the very drag being given up.
        if (slider && slider->isSliderDown()) {
            const bool blocked = slider->blockSignals(true);
            slider->setSliderDown(false);
            slider->blockSignals(blocked);
        }
    }
    m_savedPoints.clear();
    m_multiPoint = false;
    m_pressed = false;
    m_dragShape = -1;
    m_dragLevelId = -1;
    m_dragPointNumber = -1;
    // The shown values fall back to the model's at the next refresh.
    for (int i = 0; i < 3; ++i)
        m_current[i] = -2.0f;
    // AnnouncePathChange reports m_level, which may be another level by now, so the dragged one
    // takes its place for the call.
    if (path) {
        AS_DopeSheetLevelObj* held = m_level;
        m_level = dragged;
        AnnouncePathChange();
        m_level = held;
    }
}

// Hiding the tab in mid-drag would otherwise leave an uncommitted preview in the model.
void CSplineTabDlg::hideEvent(QHideEvent* event)
{
    AbandonDrag();
    GUT_PropertyPanel::hideEvent(event);
}

// This and the slots below only add the shape to the call. In one drag they come as pressed, moved
// any number of times, then released.
void CSplineTabDlg::OnTensionSliderPressed()
{
    SliderPressed(eTensionShape);
}

void CSplineTabDlg::OnTensionSliderMoved(int position)
{
    SliderMoved(eTensionShape, position);
}

void CSplineTabDlg::OnTensionSliderChange(int position)
{
    SliderChange(eTensionShape, position);
}

void CSplineTabDlg::OnTensionSliderReleased()
{
    SliderReleased(eTensionShape);
}

void CSplineTabDlg::OnContinuitySliderPressed()
{
    SliderPressed(eContinuityShape);
}

void CSplineTabDlg::OnContinuitySliderMoved(int position)
{
    SliderMoved(eContinuityShape, position);
}

// Pressing a key that takes the slider from 500 to 510 arrives here and commits 510 / 500 - 1 =
// 0.02.
void CSplineTabDlg::OnContinuitySliderChange(int position)
{
    SliderChange(eContinuityShape, position);
}

void CSplineTabDlg::OnContinuitySliderReleased()
{
    SliderReleased(eContinuityShape);
}

void CSplineTabDlg::OnBiasSliderPressed()
{
    SliderPressed(eBiasShape);
}

void CSplineTabDlg::OnBiasSliderMoved(int position)
{
    SliderMoved(eBiasShape, position);
}

void CSplineTabDlg::OnBiasSliderChange(int position)
{
    SliderChange(eBiasShape, position);
}

void CSplineTabDlg::OnBiasSliderReleased()
{
    SliderReleased(eBiasShape);
}
