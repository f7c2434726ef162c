#pragma once

// IA_CaptureWidget: the device side of the capture window. It owns the
// current device's session, fills the device, source, resolution and
// image-size lists, runs a capture under its progress dialog, passes each
// captured image through the preview's keying to the controller, repeats
// captures on a timer and checks that the device delivers. The window
// fills the control pointers from its form; any may be missing.

#include <QTimer>
#include <QWidget>

class CUI_EyeDropper;
class IA_CaptureInterface;
class IA_PreviewWidget;
class IMA_Device;
class IMA_DeviceManager;
class IMA_Session;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class GUT_ProgressWnd;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class UI_ColorLabel;

class IA_CaptureWidget : public QWidget
{
    Q_OBJECT

public:
    IA_CaptureWidget(QWidget* parent, const QString& name);
    ~IA_CaptureWidget() override;

    void StopAutoCapture();
    void EnableAutoCaptureControls(bool enable);
    // The timer's interval for a count of a unit's display text; clamped to
    // what the timer takes.
    static int IntervalMs(int count, const QString& unit);
    bool AutoCaptureRunning() const { return m_autoCaptureRunning; }
    int AutoCaptureInterval() const { return m_autoCaptureTimer.interval(); }
    IMA_Session* currentSession() const { return m_session; }

signals:
    void FirstImageReceived();

public slots:
    IMA_Device* currentDevice() const { return m_device; }
    void setCurrentDevice(IMA_Device* device);
    void setCurrentDevice(const QString& name);
    void CheckMediaStatus();
    void updatePreview();
    void updateResolutions();
    void updateSources();
    void updateImageSizes();
    void capture();
    void cancelCapture();
    void SetFirstImageReceived(bool received) { m_firstImageReceived = received; }

protected slots:
    void deviceAdded(IMA_Device* device);
    void deviceDisconnected(IMA_Device* device);
    void currentDeviceDisconnected();
    void previewed(QImage image);
    void captured(QImage image);
    void showDeviceParamDlg();
    void imageSizeChanged(int index);
    void OnStartAutoCapture();
    void VerifyOnionSkinOptions();
    void updateCaptureProgressDialog(double completion);
    void closeCaptureProgressDialog();

protected:
    IMA_DeviceManager* m_manager = nullptr;
    IA_CaptureInterface* m_controler = nullptr;
    IMA_Device* m_device = nullptr;
    IMA_Session* m_session = nullptr;
    QFrame* m_optionsFrame = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QComboBox* m_deviceList = nullptr;
    IA_PreviewWidget* m_preview = nullptr;
    QPushButton* m_updatePreview = nullptr;
    QPushButton* m_scanButton = nullptr;
    QToolButton* m_lockCaptureButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QCheckBox* m_noiseReduction = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_resolution = nullptr;
    QLabel* m_imageSizeLabel = nullptr;
    QComboBox* m_imageSize = nullptr;
    QPushButton* m_deviceParamsButton = nullptr;
    GUT_ProgressWnd* m_progress = nullptr;
    CUI_EyeDropper* m_eyeDropper = nullptr;
    QToolButton* m_pickColourButton = nullptr;
    QComboBox* m_effectIntensity = nullptr;
    QCheckBox* m_matte = nullptr;
    QCheckBox* m_lumaCorrection = nullptr;
    QCheckBox* m_hideBackground = nullptr;
    UI_ColorLabel* m_pickedColour = nullptr;
    QGroupBox* m_keyingGroup = nullptr;
    QGroupBox* m_lightTableGroup = nullptr;
    QComboBox* m_keyingType = nullptr;
    QComboBox* m_effect = nullptr;
    QComboBox* m_onionSkin = nullptr;
    QComboBox* m_aspectRatio = nullptr;
    QToolButton* m_showTabButton = nullptr;
    QSlider* m_minimumSlider = nullptr;
    QSlider* m_maximumSlider = nullptr;
    QSlider* m_blendSlider = nullptr;
    QSpinBox* m_captureInterval = nullptr;
    QComboBox* m_intervalUnit = nullptr;
    QPushButton* m_autoScanButton = nullptr;
    QGroupBox* m_autoCaptureGroup = nullptr;
    bool m_firstImageReceived = false;
    bool m_autoCaptureConnected = false;
    bool m_autoCaptureRunning = false;
    QTimer m_autoCaptureTimer;
};
