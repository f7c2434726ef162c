#pragma once

// FXUI_DropShadow: the property panel of a drop-shadow effect level: the
// shadow's two axes and origin, its opacity, colour and whether the
// elements casting it are hidden, with a reset of the placement. Each
// change is one "Change Drop Shadow" step.

#include "GUI/EffectPanels/FXUI_EffectPanel.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "Service/Effects/Commands/FX_UpdateDropShadowCommand.h"

#include <QColor>

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QLineEdit;
class UI_ColorLabel;

class FXUI_DropShadow : public FXUI_EffectPanel
{
    Q_OBJECT

public:
    FXUI_DropShadow(QWidget* parent, const char* name);

    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    // True: the edits into the number fields; false: the fields into the edits.
    void UpdateData(bool fromEdits) override;
    // The origin fields' units from the preferences.
    void UpdateFieldUnits();
    void SetAlpha(int alpha);
    bool IsDataChanged(const char* editName);

    const GUT_Coordinate& OriginX() const { return m_originX; }
    const GUT_Coordinate& OriginY() const { return m_originY; }

public slots:
    void OnSliderChange(int position);
    void OnSliderPressed() { m_sliderPressed = true; }
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void OnHideElementsStateChanged(int state);
    void OnColorChanged(const QColor& colour);
    void OnReset();

private:
    // One command of the kind; with an exact alpha the opacity is kept as
    // it is rather than in 255ths.
    void RunKind(int kind, const FX_UpdateDropShadowCommand::DropShadowData& data, const float* exactAlpha = nullptr);

    // x axis x and y, y axis x and y, origin x and y.
    QLineEdit* m_geometry[6] = {};
    QAbstractSlider* m_alphaSlider = nullptr;
    QLineEdit* m_alphaEdit = nullptr;
    UI_ColorLabel* m_colour = nullptr;
    QCheckBox* m_hideElements = nullptr;
    QAbstractButton* m_reset = nullptr;
    GUT_Number m_axes[4];
    GUT_Coordinate m_originX;
    GUT_Coordinate m_originY;
    GUT_Number m_alpha;
    int m_alphaShown = -1;
    bool m_sliderPressed = false;
};
