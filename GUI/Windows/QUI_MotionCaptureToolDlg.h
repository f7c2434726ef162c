#pragma once

// QUI_MotionCaptureToolDlg: the "Instant Motion" window that goes with the
// motion-sketch transform tool. It holds the tool's two settings, the
// capture speed (10 to 500, stored when editing finishes) and whether the
// exposure of the current drawings is extended to the captured length;
// both live in the user preferences, where the tool reads them. It is a
// command receiver under its object name, "motionCaptureDialog", and
// reopens where it was closed.

#include <QPointer>
#include <QWidget>

class GUT_CmdUI;
class GUT_ToolManagerInterface;
class QCheckBox;
class QSpinBox;

class QUI_MotionCaptureToolDlg : public QWidget
{
    Q_OBJECT

public:
    explicit QUI_MotionCaptureToolDlg(QWidget* parent);
    ~QUI_MotionCaptureToolDlg() override;
    // Its place, as it also stores it when it goes.
    void StoreSettings() const;

    // Binds the window to the scene-planning tool manager (null unbinds) and
    // follows its capture signals.
    void init(GUT_ToolManagerInterface* sceneToolManager);

    QSpinBox* GetSpeedBox() const { return m_speed; }
    QCheckBox* GetExtendExposureBox() const { return m_extendExposure; }

public slots:
    void onCaptureStart() {}
    void onCaptureEnd() {}
    void onCaptureFrameChanged(int) {}
    void OnMotionTransformTool();
    void OnUpdateMotionTransformTool(GUT_CmdUI* cmdUI);
    void onCaptureSpeedChanged();
    void onAutoExposureClicked();

private:
    QSpinBox* m_speed;
    QCheckBox* m_extendExposure;
    QPointer<QObject> m_toolManager;
};
