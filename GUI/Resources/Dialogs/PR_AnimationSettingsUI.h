#pragma once

// PR_AnimationSettingsUI: the frame rate and camera size of the project.
// OK and Set as Default are usable only while the three values are positive
// numbers; Set as Default copies them into the preferences of new projects
// and leaves the project alone.

#include "GUI/Widgets/UI_DialogController.h"

class PR_Preferences;
class QLineEdit;
class QPushButton;
class UI_OKCancelButtons;

class PR_AnimationSettingsUI : public UI_DialogController
{
    Q_OBJECT

public:
    PR_AnimationSettingsUI(PR_Preferences* preferences, QWidget* parent);

    void SetFrameRate(int rate);
    void SetCameraWidth(int width);
    void SetCameraHeight(int height);
    // Never less than 1.
    int GetFrameRate() const;
    int GetCameraWidth() const;
    int GetCameraHeight() const;
    bool CheckValidity() const;

public slots:
    void OnSetAsDefault();
    void UpdateOKButton(const QString& text);

private:
    PR_Preferences* m_preferences;
    QLineEdit* m_frameRateEdit = nullptr;
    QLineEdit* m_cameraWidthEdit = nullptr;
    QLineEdit* m_cameraHeightEdit = nullptr;
    QPushButton* m_setAsDefaultButton = nullptr;
    UI_OKCancelButtons* m_OKCancelButtons = nullptr;
};
