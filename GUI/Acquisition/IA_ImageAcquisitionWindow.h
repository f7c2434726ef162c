#pragma once

// IA_ImageAcquisitionWindow: the capture window, loaded from
// "forms/IA_ImageAcquisitionWindow.ui" through the widget factory. It owns
// the device manager, the acquisition controller and the preview, and
// wires the keying, effect, onion-skin and auto-capture controls.
// IA_ImageAcquisitionDialog is the modal dialog that holds it.

#include "GUI/Acquisition/IA_CaptureWidget.h"
#include "GUI/Acquisition/IA_ImageAcquisitionControler.h"

#include <QDialog>

class QFrame;
class QLabel;

class IA_ImageAcquisitionWindow : public IA_CaptureWidget
{
    Q_OBJECT

public:
    IA_ImageAcquisitionWindow(QWidget* parent, const QString& name);
    ~IA_ImageAcquisitionWindow() override;

    // Registers the class with the widget factory (start-up and tests).
    static void RegisterWidget();
    // The window of the form, or null.
    static IA_ImageAcquisitionWindow* Load(QWidget* parent);

    void FinishCreate();
    void ReconnectDevice();
    void EnableKeying(bool enable);
    bool setSource(QString const& source);
    bool setResolution(double resolution);
    double currentResolution() const;
    void ConnectEyeDropper();
    void DisconnectEyeDropper();
    bool eventFilter(QObject* object, QEvent* event) override;

    IA_ImageAcquisitionControler* Controler() const;
    IA_PreviewWidget* Preview() const { return m_preview; }
    IMA_DeviceManager* Manager() const { return m_manager; }

signals:
    void OnCloseCapture();

public slots:
    void EnableControls(bool enable);

protected slots:
    void OnFirstImageReceived();
    void OnCurrentDeviceChanged(int index);
    void ManageColorPicking();
    void ShowTab();
    void OnColorChanged(QColor colour);
    void OnColorChanged(QRgb colour);
    void OnColorSelected(QRgb colour);
    void blendChanged(int value);
    void minimumChanged(int value);
    void maximumChanged(int value);
    void SliderPressed();
    void SliderReleased();
    void EffectFilterIntensityChanged();
    void OnKeyingTypeChanged();
    void OnEffectChange();
    void OnUseMatte();
    void OnLumaCorrection();
    void OnHideBackground();
    void OnAspectRatioChange();
    void OnOnionSkinChange();
    void refDrawingChanged();
    void OnNoConnection();
    void refDopeSheetChanged();
    void pauseSession();
    void resumeSession();
    void currentParamsChanged();
    void OnLockCapture();
    void RemoveQueuedCaptureEvent();

public:
    // Says, over the preview, that no device was found while the Device
    // list holds only "None".
    QLabel* NoDeviceNotice() const { return m_noDevice; }

private:
    void UpdateNoDeviceNotice();

    bool m_optionsShown = false;
    QFrame* m_imageFrame = nullptr;
    QLabel* m_noDevice = nullptr;
};

class IA_ImageAcquisitionDialog : public QDialog
{
    Q_OBJECT

public:
    IA_ImageAcquisitionDialog(QString const& title, QWidget* parent);

    // Runs the dialog modally in an insert mode; true when it was closed
    // through its close button.
    bool ShowDialog(int mode);
    IA_ImageAcquisitionWindow* Window() const { return m_window; }

private:
    IA_ImageAcquisitionWindow* m_window = nullptr;
};
