/*
 * Edits an FX_DropShadow: two axis vectors, an origin, opacity, colour and a hide-elements switch.
 * Refresh loads the effect into the number fields and widgets, and UpdateData moves values between
 * those fields and the edits. User input goes the other way, filling a DropShadowData and passing
 * through RunKind, which runs one command whose kind says what changed. The geometry fields share
 * one index from 0 to 5 across the name table, the edits, the field list and the command kinds.
 * While the opacity slider is held, its shown value takes precedence over the effect's.
 */
#include "GUI/EffectPanels/FXUI_DropShadow.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Effects/Commands/FX_UpdateDropShadowCommand.h"
#include "Service/Effects/FX_Effects.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

const char* const kShadowEdits[6] = {"_xAxisXLE", "_xAxisYLE", "_yAxisXLE", "_yAxisYLE", "_originXLE", "_originYLE"};

double ClampAxis(double v)
{
    // Limits to -9999 and 9999, so 12000 becomes 9999. NaN would also come out as 9999, since
    // std::min returns its first argument when the comparison fails. Callers must filter it out
    // beforehand.
    return std::max(-9999.0, std::min(9999.0, v));
}

int ClampAlpha(double v)
{
    // Clamps before truncating: 300 gives 255 and 127.9 gives 127. NaN would turn into 255, so
    // callers test for it first.
    return int(std::trunc(std::max(0.0, std::min(255.0, v))));
}

bool ShadowDiffers(double before, double after)
{
    // A comparison with NaN is false, so it needs its own test. Reporting it as a change lets
    // OnEditLostFocus go on and restore the effect's values.
    return std::fabs(before - after) > 0.001 || std::isnan(after);
}

} // namespace

FXUI_DropShadow::FXUI_DropShadow(QWidget* parent, const char* name)
    : FXUI_EffectPanel(parent, name)
{}

void FXUI_DropShadow::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_DropShadow"), [](QWidget* parent, const QString& name) {
        return new FXUI_DropShadow(parent, name.toUtf8().constData());
    });
}

void FXUI_DropShadow::FinishCreate()
{
    m_sliderPressed = false;
    ShowEffectPicture("icons/effects/dropshadowicon.png");
    const auto commitOnLeave = [this](QLineEdit* edit) {
        if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
            connect(line, &GUT_LineEdit::lostFocus, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
        connect(edit, &QLineEdit::returnPressed, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
    };
    // The first name decides for the whole group: without it, none of the six geometry edits is
    // looked up or connected.
    if (findChild<QLineEdit*>(QString::fromLatin1(kShadowEdits[0]))) {
        for (int k = 0; k < 6; ++k)
            if ((m_geometry[k] = findChild<QLineEdit*>(QString::fromLatin1(kShadowEdits[k]))))
                commitOnLeave(m_geometry[k]);
    }
    m_alphaSlider = findChild<QAbstractSlider*>(QStringLiteral("_alphaSlider"));
    if (m_alphaSlider) {
        // Setting the range can move the value and emit valueChanged, so it comes before the
        // connections.
        m_alphaSlider->setRange(0, 255);
        connect(m_alphaSlider, &QAbstractSlider::valueChanged, this, &FXUI_DropShadow::OnSliderChange);
        connect(m_alphaSlider, &QAbstractSlider::sliderPressed, this, &FXUI_DropShadow::OnSliderPressed);
        connect(m_alphaSlider, &QAbstractSlider::sliderMoved, this, &FXUI_DropShadow::OnSliderMoved);
        connect(m_alphaSlider, &QAbstractSlider::sliderReleased, this, &FXUI_DropShadow::OnSliderReleased);
    }
    if ((m_alphaEdit = findChild<QLineEdit*>(QStringLiteral("_alphaLineEdit"))))
        commitOnLeave(m_alphaEdit);
    if ((m_hideElements = findChild<QCheckBox*>(QStringLiteral("_hideElements"))))
        connect(m_hideElements, &QCheckBox::stateChanged, this, &FXUI_DropShadow::OnHideElementsStateChanged);
    if ((m_colour = findChild<UI_ColorLabel*>(QStringLiteral("_colorLabel")))) {
        // The starting colour is set before ColorChanged is connected, so it can't run a command.
        m_colour->SetColor(QColor(0, 0, 0));
        connect(m_colour, &UI_ColorLabel::ColorChanged, this, &FXUI_DropShadow::OnColorChanged);
    }
    // Connected to pressed, so the reset happens as the button goes down, not on release.
    if ((m_reset = findChild<QAbstractButton*>(QStringLiteral("_resetB"))))
        connect(m_reset, &QAbstractButton::pressed, this, &FXUI_DropShadow::OnReset);
    for (GUT_Number& axis : m_axes) {
        axis.SetUnit(UT_Number::ePercent);
        axis.SetValue(1.0);
    }
    m_originX.SetUnit(UT_Coordinate::eHorizontalFields);
    m_originX.SetValue(0.0, UT_Coordinate::eWorldUnits);
    m_originY.SetUnit(UT_Coordinate::eVerticalFields);
    m_originY.SetValue(0.0, UT_Coordinate::eWorldUnits);
    m_alpha.SetUnit(UT_Number::eNone);
    m_alpha.SetValue(255.0);
    UI_DialogController::CorrectCustomFont(this);
    // Comes after the units set above, so that the user's preferences replace them.
    UpdateFieldUnits();
}

void FXUI_DropShadow::UpdateFieldUnits()
{
    const PR_Preferences* prefs = PR_Preferences::GetInstance();
    m_originX.ShowUnit(prefs->showUnits);
    m_originY.ShowUnit(prefs->showUnits);
    const int unit = prefs->coordinateUnit;
    // Values 0 to 2 are used as the unit for both coordinates. With 3, each gets the field unit of
    // its own direction, and any other value leaves the units as they are.
    if (unit >= 0 && unit <= 2) {
        m_originX.SetUnit(UT_Coordinate::Units(unit));
        m_originY.SetUnit(UT_Coordinate::Units(unit));
    } else if (unit == 3) {
        m_originX.SetUnit(UT_Coordinate::eHorizontalFields);
        m_originY.SetUnit(UT_Coordinate::eVerticalFields);
    }
}

void FXUI_DropShadow::UpdateData(bool fromEdits)
{
    // Must keep the order of kShadowEdits, because entry k is read from and printed to
    // m_geometry[k].
    GUT_NumericalData* fields[6] = {&m_axes[0], &m_axes[1], &m_axes[2], &m_axes[3], &m_originX, &m_originY};
    for (int k = 0; k < 6; ++k) {
        if (!m_geometry[k])
            continue;
        if (fromEdits)
            fields[k]->InputValue(UT_String(m_geometry[k]->text()));
        else
            ShowText(m_geometry[k], fields[k]->OutputValue(fields[k]->IsUnitShown()).ToQString().trimmed());
    }
    if (m_alphaEdit) {
        if (fromEdits)
            m_alpha.InputValue(UT_String(m_alphaEdit->text()));
        else
            ShowText(m_alphaEdit, m_alpha.OutputValue(false).ToQString().trimmed());
    }
}

void FXUI_DropShadow::Refresh()
{
    if (!TakeCurrentLevel(false))
        return;
    // Runs before the values are printed at the end, so a changed unit preference shows up at the
    // next refresh.
    UpdateFieldUnits();
    FX_DropShadow* shadow = Effect<FX_DropShadow>();
    if (!shadow)
        return;
    m_axes[0].SetValue(shadow->m_xAxis.x);
    m_axes[1].SetValue(shadow->m_xAxis.y);
    m_axes[2].SetValue(shadow->m_yAxis.x);
    m_axes[3].SetValue(shadow->m_yAxis.y);
    // The effect stores the origin in world units, whatever unit the edits display.
    m_originX.SetValue(shadow->m_origin.x, UT_Coordinate::eWorldUnits);
    m_originY.SetValue(shadow->m_origin.y, UT_Coordinate::eWorldUnits);
    if (m_colour) {
        const QSignalBlocker blocker(m_colour);
        m_colour->SetColor(QColor(shadow->Red(), shadow->Green(), shadow->Blue()));
    }
    if (m_hideElements) {
        const QSignalBlocker blocker(m_hideElements);
        m_hideElements->setChecked(shadow->m_hideElements);
    }
    // The effect's opacity is a fraction and the panel's a whole number from 0 to 255: 0.5 gives
    // 127.5, shown as 127.
    SetAlpha(m_sliderPressed ? m_alphaShown : int(std::trunc(shadow->m_alpha * 255.0f)));
    UpdateData(false);
}

void FXUI_DropShadow::SetAlpha(int alpha)
{
    if (alpha == m_alphaShown)
        return;
    if (m_alphaSlider) {
        // Otherwise valueChanged would lead to OnSliderChange and run a command for a value that
        // is only being displayed.
        const QSignalBlocker blocker(m_alphaSlider);
        m_alphaSlider->setValue(alpha);
    }
    m_alpha.SetValue(alpha);
    m_alphaShown = alpha;
    UpdateData(false);
}

bool FXUI_DropShadow::IsDataChanged(const char* editName)
{
    int k = -1;
    for (int i = 0; i < 6; ++i)
        if (qstrcmp(kShadowEdits[i], editName) == 0)
            k = i;
    if (k >= 0 && k < 4) {
        const double before = m_axes[k].GetValue();
        // Reads every edit into its field, so the old value has to be saved first. The other
        // branches depend on the same order.
        UpdateData(true);
        return ShadowDiffers(before, m_axes[k].GetValue());
    }
    if (k >= 4) {
        GUT_Coordinate& origin = k == 4 ? m_originX : m_originY;
        // The origin is compared in its display unit, so the 0.001 tolerance applies to the figure
        // the user sees.
        const double before = origin.GetValue(origin.GetUnit());
        UpdateData(true);
        return ShadowDiffers(before, origin.GetValue(origin.GetUnit()));
    }
    if (qstrcmp(editName, "_alphaLineEdit") == 0) {
        const double before = std::trunc(m_alpha.GetValue());
        UpdateData(true);
        const double after = m_alpha.GetValue();
        // The new opacity is compared after clamping: 300 typed over 255 is no change. NaN is
        // tested first because ClampAlpha would hide it.
        return std::isnan(after) || ShadowDiffers(before, ClampAlpha(after));
    }
    return true;
}

void FXUI_DropShadow::RunKind(int kind, const FX_UpdateDropShadowCommand::DropShadowData& data,
                              const float* exactAlpha)
{
    if (!Effect<FX_DropShadow>())
        return;
    FX_UpdateDropShadowCommand command(Project(), LevelId(), FX_UpdateDropShadowCommand::enDSDataType(kind), data,
                                       SceneId());
    // Null means the command gets just the whole-number opacity in data. OnReset passes the
    // original fraction.
    if (exactAlpha)
        command.SetExactAlpha(*exactAlpha);
    Run(command, tr("Change Drop Shadow"));
}

void FXUI_DropShadow::OnEditLostFocus()
{
    const QObject* edit = sender();
    const QByteArray name = edit ? edit->objectName().toLatin1() : QByteArray();
    if (!IsDataChanged(name.constData())) {
        UpdateData(false);
        return;
    }
    FX_UpdateDropShadowCommand::DropShadowData d;
    int kind = -1;
    // Entry k points to the member for edit k, and k also becomes the command kind, so this order
    // must match the command's data types.
    double* axes[4] = {&d.xAxisX, &d.xAxisY, &d.yAxisX, &d.yAxisY};
    for (int k = 0; k < 4; ++k)
        if (edit && edit == m_geometry[k]) {
            const double v = m_axes[k].GetValue();
            // Leaving the loop keeps kind at -1, which leads to the refresh below instead of a
            // command.
            if (!std::isfinite(v))
                break;
            *axes[k] = ClampAxis(v);
            kind = k;
        }
    if (edit && edit == m_geometry[4]) {
        // The typed value is converted from the display unit to world units for the command.
        // Unlike the axes, the origin is not clamped.
        d.originX = m_originX.GetValue(UT_Coordinate::eWorldUnits);
        kind = std::isfinite(d.originX) ? 4 : -1;
    }
    if (edit && edit == m_geometry[5]) {
        d.originY = m_originY.GetValue(UT_Coordinate::eWorldUnits);
        kind = std::isfinite(d.originY) ? 5 : -1;
    }
    // Infinity is let through here, and ClampAlpha turns it into 0 or 255.
    if (edit && edit == m_alphaEdit && !std::isnan(m_alpha.GetValue())) {
        d.alpha = ClampAlpha(m_alpha.GetValue());
        kind = FX_UpdateDropShadowCommand::eAlpha;
    }
    if (kind < 0) {
        // Not a number: the effect's values again.
        Refresh();
        return;
    }
    RunKind(kind, d);
}

void FXUI_DropShadow::OnSliderMoved(int position)
{
    // OnSliderChange also calls this directly, and the check still holds there because the signal
    // being handled came from the slider.
    if (sender() != m_alphaSlider)
        return;
    m_alpha.SetValue(position);
    m_alphaShown = position;
    NotifyShown();
}

void FXUI_DropShadow::OnSliderReleased()
{
    // Cleared before the call below, which returns at once while the flag is set.
    m_sliderPressed = false;
    if (m_alphaSlider)
        OnSliderChange(m_alphaSlider->value());
}

void FXUI_DropShadow::OnSliderChange(int position)
{
    // Skips the valueChanged signals of a drag, leaving one command for the release. Keyboard
    // steps set no flag and run a command each.
    if (m_sliderPressed)
        return;
    OnSliderMoved(position);
    if (!Effect<FX_DropShadow>())
        return;
    m_alpha.SetValue(position);
    FX_UpdateDropShadowCommand::DropShadowData d;
    d.alpha = position;
    UpdateData(false);
    RunKind(FX_UpdateDropShadowCommand::eAlpha, d);
}

void FXUI_DropShadow::OnColorChanged(const QColor& colour)
{
    FX_UpdateDropShadowCommand::DropShadowData d;
    // Packs red into the lowest byte, then green, then blue. Red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023.
    d.color = std::uint32_t(colour.red()) + std::uint32_t(colour.green()) * 256u
                        + std::uint32_t(colour.blue()) * 65536u;
    RunKind(FX_UpdateDropShadowCommand::eColor, d);
}

void FXUI_DropShadow::OnHideElementsStateChanged(int state)
{
    FX_UpdateDropShadowCommand::DropShadowData d;
    // Goes through a command like the other properties. Refresh blocks the check box's signal, so
    // only a change made outside it gets here.
    d.hideElements = state == Qt::Checked;
    RunKind(FX_UpdateDropShadowCommand::eHideElements, d);
}

void FXUI_DropShadow::OnReset()
{
    FX_DropShadow* shadow = Effect<FX_DropShadow>();
    if (!shadow)
        return;
    // A default-constructed shadow supplies the geometry to return to. Opacity, colour and the
    // hide switch are copied from the current effect, because eAll sends the whole set.
    const FX_DropShadow defaults;
    FX_UpdateDropShadowCommand::DropShadowData d;
    d.originX = defaults.m_origin.x;
    d.originY = defaults.m_origin.y;
    d.xAxisX = defaults.m_xAxis.x;
    d.xAxisY = defaults.m_xAxis.y;
    d.yAxisX = defaults.m_yAxis.x;
    d.yAxisY = defaults.m_yAxis.y;
    // This whole number loses the fraction: 0.5 becomes 127, and 127 / 255 is about 0.498. The
    // exact float is therefore passed to RunKind as well.
    d.alpha = int(std::trunc(shadow->m_alpha * 255.0f));
    d.color = shadow->m_colour;
    d.hideElements = shadow->m_hideElements;
    // The opacity stays exactly what it was.
    RunKind(FX_UpdateDropShadowCommand::eAll, d, &shadow->m_alpha);
}
