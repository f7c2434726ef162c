#pragma once

// FXUI_ColorTransform: the property panel of a colour-transform effect
// level: the four multipliers (0 to 2) and four addends (-255 to 255) at
// the current frame, each in an edit and a slider, changed one channel at a
// time at a key frame; the key-frame buttons; and the flatten box. While a
// slider is dragged the edits follow it and the effect keeps its value; the
// release commits once.

#include "GUI/EffectPanels/FXUI_EffectPanel.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"

class QAbstractSlider;
class QCheckBox;
class QLineEdit;

class FXUI_ColorTransform : public FXUI_EffectPanel
{
    Q_OBJECT

public:
    static constexpr int kChannels = 8;

    FXUI_ColorTransform(QWidget* parent, const char* name);

    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    // True: every edit into its number; false: every number into its edit.
    void UpdateData(bool fromEdits) override;

    bool IsDataChanged(const char* editName);
    // False, with a warning, outside [minimum, maximum].
    bool IsValidEntry(double value, double minimum, double maximum);

    void SetRedMult(double m) { SetMult(0, m); }
    void SetGreenMult(double m) { SetMult(1, m); }
    void SetBlueMult(double m) { SetMult(2, m); }
    void SetAlphaMult(double m) { SetMult(3, m); }
    void SetRedAdd(int a) { SetAdd(4, a); }
    void SetGreenAdd(int a) { SetAdd(5, a); }
    void SetBlueAdd(int a) { SetAdd(6, a); }
    void SetAlphaAdd(int a) { SetAdd(7, a); }

public slots:
    void OnAddKeyFrame() override;
    void OnRemoveKeyFrame() override;
    void OnSliderChange(int position);
    void OnSliderPressed() { m_sliderPressed = true; }
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void OnFlattenStateChanged(int state);

private:
    void SetMult(int channel, double m);
    void SetAdd(int channel, int a);
    int ChannelOfEdit(const QObject* edit) const;
    int ChannelOfSlider(const QObject* slider) const;
    double SliderValue(int channel, int position) const;
    double ShownValue(int channel) const;
    void Commit(int channel, double value);

    QLineEdit* m_edits[kChannels] = {};
    QAbstractSlider* m_sliders[kChannels] = {};
    QCheckBox* m_flatten = nullptr;
    GUT_Number m_numbers[kChannels];
    // Values no effect has, so the first refresh sets every slider.
    double m_shownMult[4] = {-3.0, -3.0, -3.0, -3.0};
    int m_shownAdd[4] = {-300, -300, -300, -300};
    bool m_sliderPressed = false;
    // While Refresh sets every channel, the edits are printed once at its end.
    bool m_batchingRefresh = false;
};
