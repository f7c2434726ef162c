#pragma once

// FXUI_Blur: the property panel of a blur effect level: radial or
// directional, and the radius and angle at the current frame, which can be
// changed at the effect's key frames. Every change of the panel is one
// "Changed Blur effect" step, issued only when it changes something.

#include "GUI/EffectPanels/FXUI_EffectPanel.h"

class QAbstractSlider;
class QCheckBox;
class QLabel;
class QLineEdit;

class FXUI_Blur : public FXUI_EffectPanel
{
    Q_OBJECT

public:
    FXUI_Blur(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override { UpdateData(false); }
    // True: the effect into the widgets; false: the widgets into the effect.
    void UpdateData(bool toWidgets) override;

    // At the local frame; 0 without a blur.
    double getRadius() const;
    double getAngle() const;

public slots:
    void OnAddKeyFrame() override;
    void OnRemoveKeyFrame() override;
    void OnRadiusChanged() { UpdateData(false); }
    void OnAngleChanged() { UpdateData(false); }
    void OnBlurTypeChanged() { UpdateData(false); }

private:
    bool HasWidgets() const;

    QCheckBox* m_radial = nullptr;
    QLineEdit* m_radius = nullptr;
    QLineEdit* m_angle = nullptr;
    QAbstractSlider* m_angleSlider = nullptr;
    QLabel* m_angleLabel = nullptr;
};
