#pragma once

// FXUI_Shake: the property panel of a shake effect level: the amplitude of
// the impulse at the current key frame, and the period, half-life and axis
// of the whole effect, with two ready-made shakes. Every change of the
// panel is one "Changed Shake effect" step, issued only when it changes
// something.

#include "GUI/EffectPanels/FXUI_EffectPanel.h"

#include <map>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

class FXUI_Shake : public FXUI_EffectPanel
{
    Q_OBJECT

public:
    FXUI_Shake(QWidget* parent, const char* name);

    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override { UpdateData(false); }
    void UpdateData(bool toWidgets) override;

    // The amplitude at the local frame when it is a key frame, else 0.
    double getAmplitude(bool& atKey) const;
    // The ready-made shakes' actions, by number (1 mini, 2 earthquake).
    QAction* PresetAction(int number) const;

public slots:
    void OnAddKeyFrame() override;
    void OnRemoveKeyFrame() override;
    void OnAmplitudeChanged() { UpdateData(false); }
    void OnAxisChanged() { UpdateData(false); }
    void onPrecookedSelected(QAction* action);

private:
    bool HasWidgets() const;

    QLineEdit* m_amplitude = nullptr;
    QLineEdit* m_period = nullptr;
    QLineEdit* m_halfLife = nullptr;
    QComboBox* m_axis = nullptr;
    QToolButton* m_presets = nullptr;
    QMenu* m_presetMenu = nullptr;
    std::map<QAction*, int> m_presetNumbers;
};
