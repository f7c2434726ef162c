#pragma once

// NU_NewProjectWidget: the new-project form (name, frame rate, camera size)
// of the start screen and of the New command's dialog, drawn as the form
// "forms/NU_NewProjectWidget.ui". It reports whether its values make a
// project (a name, a frame rate of 1 to 100, a camera of 1 to 2048 by 1 to
// 2048) and remembers the last values used as the next preset.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QSpinBox;

class NU_NewProjectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NU_NewProjectWidget(QWidget* parent = nullptr);

    // Loads the form into the parent; null when it cannot be read.
    static NU_NewProjectWidget* Load(QWidget* parent);

    // Finds the form's fields and connects them; the flags are unused.
    virtual void FinishCreate(bool, bool);
    // The remembered preset, or the preferences' animation settings.
    virtual void InitializeContents();
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth, int& cameraHeight) const;
    QWidget* GetProjectNameWidget() const;
    void SetNewProjectParams(const UT_String& name, int frameRate, int cameraWidth, int cameraHeight);
    bool ParametersValid() const;

    static void RegisterWidget();

signals:
    void ValidityOfParameters(bool valid);
    void KeyEnterPress();

public slots:
    void OnSavePresetSettings();

private slots:
    void OnParametersChanged();

private:
    QPointer<QLineEdit> m_name;
    QPointer<QSpinBox> m_frameRate;
    QPointer<QSpinBox> m_cameraWidth;
    QPointer<QSpinBox> m_cameraHeight;
};
