/*
 * Shows a shake effect at the current frame and turns typed values, an axis choice or a ready-made
 * shake into undoable commands. FinishCreate finds the widgets by object name and connects them;
 * Refresh remembers the current level and fills the panel through UpdateData(true).
 * UpdateData(false) goes the other way, parsing all fields and issuing one command for them
 * together. A ready-made shake takes that same path: its numbers are put into the fields as if
 * typed and then committed.
 */
#include "GUI/EffectPanels/FXUI_Shake.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/Commands/FXUI_ChangeShakeCommand.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The numbers are kept as text because they go straight into the edits, where UpdateData(false)
// parses them like typed input.
struct ShakePreset
{
    const char* name;
    const char* amplitude;
    const char* period;
    const char* halfLife;
};
// A row's index is its preset number less one. The loop in FinishCreate that builds the menu has
// its own count of 2, which has to grow with this table.
const ShakePreset kShakePresets[] = {
    {QT_TRANSLATE_NOOP("FXUI_Shake", "Mini Shake"), "0.1", "2", "6"},
    {QT_TRANSLATE_NOOP("FXUI_Shake", "Great Earthquake"), "2", "2", "6"},
};

} // namespace

FXUI_Shake::FXUI_Shake(QWidget* parent, const char* name)
    : FXUI_EffectPanel(parent, name)
{}

void FXUI_Shake::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Shake"), [](QWidget* parent, const QString& name) {
        // The UTF-8 bytes live only until the constructor returns, so the constructor must not
        // keep the pointer.
        return new FXUI_Shake(parent, name.toUtf8().constData());
    });
}

void FXUI_Shake::FinishCreate()
{
    m_amplitude = findChild<QLineEdit*>(QStringLiteral("amplitude"));
    m_period = findChild<QLineEdit*>(QStringLiteral("period"));
    m_halfLife = findChild<QLineEdit*>(QStringLiteral("halfLife"));
    for (QLineEdit* edit : {m_amplitude, m_period, m_halfLife}) {
        if (!edit)
            continue;
        // Only GUT_LineEdit reports lost focus; a plain QLineEdit in the form would commit on
        // Enter alone.
        if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
            connect(line, &GUT_LineEdit::lostFocus, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
        connect(edit, &QLineEdit::returnPressed, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
    }
    SetUpKeyFrameButtons();
    m_axis = findChild<QComboBox*>(QStringLiteral("axis"));
    if (m_axis) {
        // Items from the form are dropped so that indices 0, 1 and 2 mean X, Y and Z; UpdateData
        // passes the index on as the axis number.
        m_axis->clear();
        m_axis->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
        // The activated signal comes from a user's choice only, not from setCurrentIndex, so
        // filling the panel cannot commit through it.
        connect(m_axis, QOverload<int>::of(&QComboBox::activated), this, [this] { OnEditLostFocus(); });
    }
    m_presets = findChild<QToolButton*>(QStringLiteral("preCookedButton"));
    if (!m_presets)
        return;
    // QToolButton::setMenu does not take ownership; the parent given here is what deletes the
    // menu.
    m_presetMenu = new QMenu(m_presets);
    for (int i = 0; i < 2; ++i)
        m_presetNumbers[m_presetMenu->addAction(tr(kShakePresets[i].name))] = i + 1;
    connect(m_presetMenu, &QMenu::triggered, this, &FXUI_Shake::onPrecookedSelected);
    m_presets->setMenu(m_presetMenu);
    m_presets->setPopupMode(QToolButton::InstantPopup);
    m_presets->setIcon(ButtonIcon("icons/effects/shake.png"));
}

QAction* FXUI_Shake::PresetAction(int number) const
{
    for (const auto& [action, n] : m_presetNumbers)
        if (n == number)
            return action;
    return nullptr;
}

bool FXUI_Shake::HasWidgets() const
{
    // All or nothing: UpdateData uses these widgets without further null tests, so a form lacking
    // one of them neither fills nor commits.
    return m_amplitude && m_period && m_halfLife && m_axis && m_presets && AddButton() && RemoveButton();
}

void FXUI_Shake::Refresh()
{
    if (!TakeCurrentLevel())
        return;
    if (Effect<FX_ShakeEffect>())
        UpdateData(true);
}

double FXUI_Shake::getAmplitude(bool& atKey) const
{
    FX_ShakeEffect* shake = Effect<FX_ShakeEffect>();
    atKey = shake && shake->IsKeyFrame(LocalFrame());
    // Away from a key the answer is 0, not an interpolated value; atKey tells that 0 from a key
    // whose amplitude really is 0.
    return atKey ? shake->GetAmplitude(LocalFrame()) : 0.0;
}

void FXUI_Shake::UpdateData(bool toWidgets)
{
    FX_ShakeEffect* shake = Effect<FX_ShakeEffect>();
    if (!shake || !HasWidgets())
        return;
    bool atKey = false;
    const double amplitude = getAmplitude(atKey);
    if (toWidgets) {
        m_amplitude->setEnabled(atKey);
        AddButton()->setEnabled(!atKey);
        RemoveButton()->setEnabled(atKey);
        {
            const QSignalBlocker blocker(m_axis);
            // An axis outside 0 to 2 is shown as Z, so the box has a selection whatever the effect
            // holds.
            m_axis->setCurrentIndex(shake->m_axis >= 0 && shake->m_axis <= 2 ? shake->m_axis : 2);
        }
        ShowText(m_amplitude, Number(amplitude));
        ShowText(m_period, Number(shake->m_period));
        ShowText(m_halfLife, Number(shake->m_halfLife));
        // The presets act within the effect's frames, as the key-frame
        // buttons do.
        AS_EffectLevel* level = Level();
        const int frame = LocalFrame();
        // The same test as WithinEffect, in local frames: a duration of 5 admits 0 to 4.
        const bool within = level && frame >= 0 && frame < level->GetFunctionDuration();
        m_presets->setEnabled(within);
        if (m_presetMenu)
            m_presetMenu->setEnabled(within);
        // A new shake holds amplitude 0 at its keys and so does not move.
        if (atKey && amplitude == 0.0)
            ShowNote(tr("An amplitude of 0 does not shake: each key frame starts a shake of its amplitude. Type "
                        "one here, or choose a ready-made shake."));
        else
            ShowNote(KeyFrameNote(atKey));
        return;
    }
    const int axis = m_axis->currentIndex();
    double wanted = 0.0, period = 0.0, halfLife = 0.0;
    // The first field that does not parse gets the effect's value back and ends the commit;
    // nothing is changed, and the other fields keep what was typed. Away from a key the disabled
    // amplitude field still has to parse, and atKey tells the command which case it is.
    if (!ParseNumber(m_amplitude->text(), wanted)) {
        ShowText(m_amplitude, Number(amplitude));
        return;
    }
    if (!ParseNumber(m_period->text(), period)) {
        ShowText(m_period, Number(shake->m_period));
        return;
    }
    if (!ParseNumber(m_halfLife->text(), halfLife)) {
        ShowText(m_halfLife, Number(shake->m_halfLife));
        return;
    }
    FXUI_ChangeShakeCommand command(LevelId(), Project(), LocalFrame(), Settings(), SceneId(), axis, period, halfLife,
                                    wanted, atKey);
    if (command.isValid())
        Run(command, tr("Changed Shake effect"));
}

void FXUI_Shake::OnAddKeyFrame()
{
    RunKeyFrameCommand<DC_AddEffectKeyFrameCommand>(tr("Add Shake effect keyframe"));
}

void FXUI_Shake::OnRemoveKeyFrame()
{
    RunKeyFrameCommand<DC_DeleteEffectKeyFrameCommand>(tr("Remove Shake effect keyframe"));
}

void FXUI_Shake::onPrecookedSelected(QAction* action)
{
    const auto it = m_presetNumbers.find(action);
    const int preset = it == m_presetNumbers.end() ? 0 : it->second;
    if (preset == 0 || !HasWidgets())
        return;
    CAnimationSetObj* project = Project();
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!undo)
        return;
    // No return lies between opening and closing the mark, so the added key frame and the new
    // values end up as one undo step.
    undo->OpenUndoMark();
    FX_ShakeEffect* shake = Effect<FX_ShakeEffect>();
    // The key frame comes first because UpdateData(false) looks again whether the frame is a key.
    // The texts follow it, since a refresh started by the added key would overwrite them. Choosing
    // preset 2 at a frame without a key adds one there, then commits 2, 2 and 6.
    if (shake && !shake->IsKeyFrame(LocalFrame()))
        OnAddKeyFrame();
    const ShakePreset& p = kShakePresets[preset - 1];
    ShowText(m_amplitude, QString::fromLatin1(p.amplitude));
    ShowText(m_period, QString::fromLatin1(p.period));
    ShowText(m_halfLife, QString::fromLatin1(p.halfLife));
    UpdateData(false);
    undo->CloseUndoMark(UT_String(tr("Set the One-Click Shake effect")));
}
