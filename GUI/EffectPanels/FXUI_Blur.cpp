/*
 * Binds the blur form's widgets to an FX_BlurEffect in both directions. FinishCreate finds and
 * wires the widgets, Refresh shows the effect's mode and its values at LocalFrame(), and a commit
 * from an edit or the check box reads the whole form back into one FXUI_ChangeBlurCommand. Both
 * directions run through UpdateData, which does nothing until the widgets tested by HasWidgets
 * have been found. The effect is changed through commands, not written directly.
 */
#include "GUI/EffectPanels/FXUI_Blur.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/Commands/FXUI_ChangeBlurCommand.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

void ConnectCommit(FXUI_Blur* panel, QLineEdit* edit)
{
    // Leaving the field and pressing Return reach the same slot. A plain QLineEdit fails the cast
    // and commits on Return alone.
    if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
        QObject::connect(line, &GUT_LineEdit::lostFocus, panel, &GUT_BasePanelDlg::OnLineEditLostFocus);
    QObject::connect(edit, &QLineEdit::returnPressed, panel, &GUT_BasePanelDlg::OnLineEditLostFocus);
}

} // namespace

FXUI_Blur::FXUI_Blur(QWidget* parent, const char* name)
    : FXUI_EffectPanel(parent, name)
{}

void FXUI_Blur::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Blur"), [](QWidget* parent, const QString& name) {
        return new FXUI_Blur(parent, name.toUtf8().constData());
    });
}

void FXUI_Blur::FinishCreate()
{
    ShowEffectPicture("icons/effects/bluricon.png");
    SetUpKeyFrameButtons();
    m_radial = findChild<QCheckBox*>(QStringLiteral("radialCB"));
    m_radius = findChild<QLineEdit*>(QStringLiteral("radiusEdit"));
    m_angle = findChild<QLineEdit*>(QStringLiteral("angleEdit"));
    m_angleLabel = findChild<QLabel*>(QStringLiteral("angleLabel"));
    if (m_radial)
        connect(m_radial, &QCheckBox::stateChanged, this, &FXUI_Blur::OnBlurTypeChanged);
    if (m_radius) {
        ConnectCommit(this, m_radius);
        initSlider(m_radius, "radiusSlider", 0.0, 200.0, false);
    }
    if (m_angle) {
        ConnectCommit(this, m_angle);
        m_angleSlider = initSlider(m_angle, "angleSlider", 0.0, 360.0, false);
    }
}

bool FXUI_Blur::HasWidgets() const
{
    // The radius slider is not tested, as no member holds it. If a form lacks one of these five,
    // UpdateData just logs a warning.
    return m_angle && m_radius && m_radial && m_angleLabel && m_angleSlider;
}

void FXUI_Blur::Refresh()
{
    if (!TakeCurrentLevel())
        return;
    if (Effect<FX_BlurEffect>())
        UpdateData(true);
}

double FXUI_Blur::getRadius() const
{
    FX_BlurEffect* blur = Effect<FX_BlurEffect>();
    return blur ? blur->GetRadiusFunction()->ValueAt(LocalFrame()) : 0.0;
}

double FXUI_Blur::getAngle() const
{
    FX_BlurEffect* blur = Effect<FX_BlurEffect>();
    return blur ? blur->GetAngleFunction()->ValueAt(LocalFrame()) : 0.0;
}

void FXUI_Blur::UpdateData(bool toWidgets)
{
    if (!HasWidgets()) {
        qWarning("Invalid state for ui");
        return;
    }
    FX_BlurEffect* blur = Effect<FX_BlurEffect>();
    if (!blur)
        return;
    if (toWidgets) {
        {
            // Without the blocker, setChecked would fire stateChanged, and OnBlurTypeChanged would
            // read the edits back while they still show the previous values.
            const QSignalBlocker blocker(m_radial);
            m_radial->setChecked(blur->m_mode == FX_BlurEffect::eRadial);
        }
        ShowText(m_angle, Number(getAngle()));
        ShowText(m_radius, Number(getRadius()));
        ShowNote(KeyFrameNote(blur->IsKeyFrame(LocalFrame())));
        if (blur->IsKeyFrame(LocalFrame())) {
            // A radial blur takes no angle input, so at a key frame the angle edit and slider are
            // enabled just for the directional mode.
            const bool directional = blur->m_mode != FX_BlurEffect::eRadial;
            m_radius->setEnabled(true);
            m_angle->setEnabled(directional);
            m_angleSlider->setEnabled(directional);
        } else {
            m_angle->setEnabled(false);
            m_radius->setEnabled(false);
        }
        updateAllSliders();
        return;
    }
    // Whichever widget changed, mode, angle and radius are all read. One unreadable number stops
    // the whole commit, so a new mode is not applied either.
    const int type = m_radial->isChecked() ? FX_BlurEffect::eRadial : FX_BlurEffect::eDirectional;
    // A typo puts back what the effect holds rather than wiping the value.
    double radius = 0.0, angle = 0.0;
    if (!ParseNumber(m_angle->text(), angle)) {
        ShowText(m_angle, Number(getAngle()));
        return;
    }
    if (!ParseNumber(m_radius->text(), radius)) {
        ShowText(m_radius, Number(getRadius()));
        return;
    }
    FXUI_ChangeBlurCommand command(LevelId(), Project(), LocalFrame(), Settings(), SceneId(), type, radius, angle);
    if (command.isValid())
        Run(command, tr("Changed Blur effect"));
}

void FXUI_Blur::OnAddKeyFrame()
{
    RunKeyFrameCommand<DC_AddEffectKeyFrameCommand>(tr("Add Blur effect keyframe"));
}

void FXUI_Blur::OnRemoveKeyFrame()
{
    RunKeyFrameCommand<DC_DeleteEffectKeyFrameCommand>(tr("Remove Blur effect keyframe"));
}
