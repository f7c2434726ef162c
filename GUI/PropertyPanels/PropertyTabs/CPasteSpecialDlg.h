#pragma once

// CPasteSpecialDlg: asks which channels of a copied motion-path point to
// paste onto the selected point of the current peg's path. The choices are
// remembered for the rest of the run (never stored), handed to the caller
// as an SP_SplinePointPasteSpec when accepted, and remembered on cancel
// too. Rotation, pivot and scale are offered only for a key frame; the peg's
// one pivot is offered in the scale group when it applies to scaling, else
// in the rotation group.

#include "GUI/ScenePlanning/CPasteSpecialDlgIntr.h"
#include "GUI/Widgets/UI_DialogController.h"

class QCheckBox;
class UI_OKCancelButtons;

class CPasteSpecialDlg : public UI_DialogController, public CPasteSpecialDlgIntr
{
    Q_OBJECT

public:
    explicit CPasteSpecialDlg(QWidget* parent);

    int Exec() override;
    int Result() const { return UI_DialogController::Result(); }
    void Show() { UI_DialogController::Show(); }
    void Hide() { UI_DialogController::Hide(); }
    bool IsVisible() const { return UI_DialogController::IsVisible(); }
    void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* level, bool isKeyFrame) override;

    bool IsDataValid() const;
    QCheckBox* GetBox(const char* name) const;
    UI_OKCancelButtons* GetButtons() const { return m_buttons; }

    // The remembered choices, shared by every dialog of the run.
    static bool m_shouldPasteMotionX;
    static bool m_shouldPasteMotionY;
    static bool m_shouldPasteMotionZ;
    static bool m_shouldPasteRotation;
    static bool m_shouldPasteScaleX;
    static bool m_shouldPasteScaleY;
    static bool m_shouldPasteTension;
    static bool m_shouldPasteContinuity;
    static bool m_shouldPasteBias;
    static bool m_shouldPastePivotPoint;
    // Back to the choices of a fresh start of the program.
    static void ForgetChoices();

public slots:
    void Accept() override;
    void Reject() override;
    void onChClicked();

private:
    void Init();
    void SetIsKeyFrame();
    void saveIntoStatic();
    bool PivotAppliesToScaling() const;
    void UpdateOK();

    SP_SplinePointPasteSpec* m_spec = nullptr;
    AS_PegLevelBase* m_level = nullptr;
    bool m_isKeyFrame = false;

    QCheckBox* m_chMotionNS = nullptr;
    QCheckBox* m_chMotionEW = nullptr;
    QCheckBox* m_chMotionFB = nullptr;
    QCheckBox* m_chMotionTension = nullptr;
    QCheckBox* m_chMotionContinuity = nullptr;
    QCheckBox* m_chMotionBias = nullptr;
    QCheckBox* m_chRotationAngle = nullptr;
    QCheckBox* m_chRotationPivot = nullptr;
    QCheckBox* m_chScaleNS = nullptr;
    QCheckBox* m_chScaleEW = nullptr;
    QCheckBox* m_chScalePivot = nullptr;
    UI_OKCancelButtons* m_buttons = nullptr;
};
