#pragma once

// TL_PasteSpecialDlg: the options of cutting, pasting and dropping cells in
// the timeline as twelve check boxes over a drop mode: which peg functions
// travel with the cells, whether key frames are made, whether drawings and
// their timing come along, exposure extension and colour updates. One form
// serves cut special, drag and drop and paste special; the first two take
// pivot path and velocity along whenever motion, rotation and scaling go.

#include "GUI/ScenePlanning/TL_PasteSpecialDlgIntr.h"
#include "GUI/Widgets/UI_DialogController.h"

#include <utility>
#include <vector>

class QCheckBox;
class QWidget;

class TL_PasteSpecialDlg : public UI_DialogController, public TL_PasteSpecialDlgIntr
{
    Q_OBJECT

public:
    TL_PasteSpecialDlg(Config config, QWidget* parent);

    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }
    void SetDropMode(const DD_DropMode& mode) override;
    // A default drop mode with the twelve options of the boxes: every other
    // field is the caller's to keep.
    DD_DropMode GetDropMode() override;

    Config GetConfig() const { return m_config; }
    // Null when the form lacks it.
    QCheckBox* GetBox(const char* name) const;

public slots:
    void EnabledCheckboxes();

private:
    std::vector<std::pair<QCheckBox*, int>> FunctionBoxes() const;

    Config m_config;
    QCheckBox* m_chMotion = nullptr;
    QCheckBox* m_chRotation = nullptr;
    QCheckBox* m_chScaling = nullptr;
    QCheckBox* m_chPivotPath = nullptr;
    QCheckBox* m_chVelocity = nullptr;
    QCheckBox* m_chSkew = nullptr;
    QCheckBox* m_chCreateKeyframe = nullptr;
    QCheckBox* m_chDrawingTiming = nullptr;
    QCheckBox* m_chDrawing = nullptr;
    QCheckBox* m_chAutoExtendExposure = nullptr;
    QCheckBox* m_chKeyFrameMode = nullptr;
    QCheckBox* m_chUpdateColors = nullptr;
};
