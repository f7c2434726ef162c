#pragma once

// DS_ExtendExposureDlg: the frame an exposure is extended to, shown and
// answered counted from 1; Accept refuses a frame before the first one
// allowed. The timing commands reach it through the installed factory.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Commands/DS_ExtendExposureDlgInterface.h"

#include <QPointer>

class QSpinBox;
class QWidget;

class DS_ExtendExposureDlg : public UI_DialogController, public DS_ExtendExposureDlgInterface
{
    Q_OBJECT

public:
    // `firstFrame` counts from 0.
    DS_ExtendExposureDlg(int firstFrame, QWidget* parent);

    int Exec() override { return UI_DialogController::Exec(); }
    int GetFrame() const override;
    void SetFrame(int frame) override;
    void setMaxValue(unsigned frame) override;
    // `frame` counts from 0.
    void setFirstFrame(int frame) override { m_firstFrame = frame + 1; }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    // The factory the exposure sheet installs: a dialog for frame 0 over
    // the active window.
    static std::unique_ptr<DS_ExtendExposureDlgInterface> Create();

public slots:
    void Accept() override;

private:
    int m_firstFrame = 1;
    QPointer<QSpinBox> m_frameEdit;
};
