/*
 * Runs capture from one selected device: it opens a session, shows the session's previews and
 * passes each finished image through the preview's filters to the controller. The open session is
 * the state that nearly everything else depends on; selecting a device closes the old session
 * before opening the next, and most entry points do nothing while there is none. Control then
 * comes back through session signals, for previews, progress, images and the end of a capture. A
 * repeating timer can trigger the same capture path at a chosen interval.
 */
#include "GUI/Acquisition/IA_CaptureWidget.h"

#include "GUI/Acquisition/IA_CaptureInterface.h"
#include "GUI/Acquisition/IA_PreviewWidget.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_Session.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// Free functions have no tr() of their own, so the class name is given as context. Unit and mode
// names compared with combo box texts elsewhere go through here too, and must be translated the
// same way as the items.
QString CaptureTr(const char* text)
{
    return QCoreApplication::translate("IA_CaptureWidget", text);
}

// Serves both as the delay before the first media check and as the pause between retries.
constexpr int kMediaCheckMs = 5000;

// Builds the item label and also the key for finding the current resolution again, so both must
// use this one format. 300.0 with the scale "DPI" gives "300 DPI", without trailing zeros.
QString ResolutionText(double resolution, const QString& scale)
{
    return CaptureTr("%1 %2").arg(QString::number(resolution, 'g', 6), scale);
}

// Label and search key in one, as with resolutions: 640 by 480 gives "640 X 480".
QString SizeText(const QSize& size)
{
    return QString::number(size.width()) + QStringLiteral(" X ") + QString::number(size.height());
}

// Lets callers pass controls that may not exist; a null widget is skipped.
template <class Widget>
void Enable(Widget* widget, bool enable)
{
    if (widget)
        widget->setEnabled(enable);
}

} // namespace

IA_CaptureWidget::IA_CaptureWidget(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    setObjectName(name);
}

// Disconnecting comes before close(), so that nothing the session emits while closing can call
// slots of a widget that is being destroyed.
IA_CaptureWidget::~IA_CaptureWidget()
{
    if (m_session) {
        m_session->disconnect(this);
        m_session->close();
        delete m_session;
        m_session = nullptr;
    }
}

// Replaces the session. Selecting the current device again keeps its session and just schedules
// another media check; null closes the session and clears the preview.
void IA_CaptureWidget::setCurrentDevice(IMA_Device* device)
{
    if (device == m_device) {
        QTimer::singleShot(kMediaCheckMs, this, &IA_CaptureWidget::CheckMediaStatus);
        return;
    }
    if (m_device) {
        m_device->disconnect(this);
        m_device = nullptr;
    }
    if (m_session) {
        m_session->disconnect(this);
        // The captureBegin and captureEnd connections made below have the preview as their context
        // object, so disconnecting this widget does not remove them.
        if (m_preview)
            m_session->disconnect(m_preview);
        m_session->close();
        delete m_session;
        m_session = nullptr;
    }
    if (!device) {
        if (m_preview)
            m_preview->ClearPreview(QImage());
        return;
    }
    // Reset for each new session, so that FirstImageReceived is emitted once per session and not
    // once per widget.
    m_firstImageReceived = false;
    Enable(m_keyingType, true);
    m_session = device->openSession(nullptr, nullptr);
    if (!m_session) {
        QMessageBox::warning(this, CaptureTr("Error"),
                             CaptureTr("Cannot open a session on device %1.\n[E1245]").arg(device->deviceName()),
                             QMessageBox::Ok);
        setCurrentDevice(static_cast<IMA_Device*>(nullptr));
        if (m_deviceList)
            m_deviceList->setCurrentIndex(0);
        return;
    }
    // Stored after the session has opened, so a device held here has a session to go with it.
    m_device = device;
    connect(m_session, qOverload<QImage>(&IMA_Session::previewed), this, &IA_CaptureWidget::previewed);
    if (m_preview) {
        // With m_preview as context, the connection ends by itself if the preview is destroyed.
        // The slot is called by name, so renaming it in the preview would still compile but break
        // the call at run time.
        connect(m_session, &IMA_Session::captureBegin, m_preview, [this] {
            QMetaObject::invokeMethod(m_preview, "captureBegin");
        });
        connect(m_session, &IMA_Session::captureEnd, m_preview, [this] {
            QMetaObject::invokeMethod(m_preview, "captureEnd");
        });
    }
    connect(m_session, qOverload<QImage>(&IMA_Session::captured), this, &IA_CaptureWidget::captured);
    connect(m_session, &IMA_Session::captureStatus, this, &IA_CaptureWidget::updateCaptureProgressDialog);
    connect(m_session, &IMA_Session::captureEnd, this, &IA_CaptureWidget::closeCaptureProgressDialog);
    // The three lists are read from the session, so they can be filled only now that it is open.
    updateSources();
    updateResolutions();
    updateImageSizes();
    // A motion camera keeps sending previews, so the update button is hidden. Other devices get
    // one preview request here, and updatePreview() repeats it on demand.
    if (device->deviceType() == IMA_Device::MotionCamera) {
        m_session->startPreviewing(8.0);
        if (m_noiseReduction)
            m_noiseReduction->show();
        if (m_updatePreview)
            m_updatePreview->hide();
    } else {
        if (m_updatePreview)
            m_updatePreview->show();
        if (m_noiseReduction)
            m_noiseReduction->hide();
        m_session->preview(true, true);
    }
    QTimer::singleShot(kMediaCheckMs, this, &IA_CaptureWidget::CheckMediaStatus);
}

// Takes the first device with exactly this name. A name that matches nothing ends as null, which
// closes the current session.
void IA_CaptureWidget::setCurrentDevice(const QString& name)
{
    IMA_Device* found = nullptr;
    if (m_manager) {
        std::vector<IMA_Device*> devices;
        m_manager->devices(devices);
        for (IMA_Device* device : devices)
            if (device->deviceName() == name) {
                found = device;
                break;
            }
    }
    setCurrentDevice(found);
}

void IA_CaptureWidget::currentDeviceDisconnected()
{
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));
}

void IA_CaptureWidget::deviceAdded(IMA_Device* device)
{
    if (m_deviceList && device)
        m_deviceList->addItem(device->deviceName());
}

void IA_CaptureWidget::deviceDisconnected(IMA_Device* device)
{
    if (!device)
        return;
    if (m_deviceList) {
        const int index = m_deviceList->findText(device->deviceName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_deviceList->removeItem(index);
    }
    // Losing some other device leaves the running session alone.
    if (device == m_device)
        setCurrentDevice(static_cast<IMA_Device*>(nullptr));
}

// Polls until the media state is settled: unknown schedules another check, failure reports and
// drops the device, and any other state ends the polling. It looks at whichever session is open
// when the timer fires, and stops if there is none.
void IA_CaptureWidget::CheckMediaStatus()
{
    if (!m_session || !m_session->interfacePtr())
        return;
    const IMA_SessionInterface::eMediaStatus status = m_session->interfacePtr()->mediaStarded();
    if (status == IMA_SessionInterface::eMediaFailed) {
        const QString device = m_deviceList ? m_deviceList->currentText() : QString();
        // Both texts go into one arg() call, which replaces the markers in a single pass, so a
        // "%2" inside a device name is left as it is.
        UT_MessageBox(UT_MessageHandler::eError, UT_String(CaptureTr("Error")),
                      UT_String(QStringLiteral("%1 %2").arg(
                          CaptureTr("Cannot open a session on device %1.").arg(device),
                          CaptureTr("Your device might be in use by another application. Please close that application "
                                    "and select your capture device again.\n[E1246]"))));
        setCurrentDevice(static_cast<IMA_Device*>(nullptr));
        if (m_deviceList)
            m_deviceList->setCurrentIndex(0);
    } else if (status == IMA_SessionInterface::eMediaUnknown) {
        QTimer::singleShot(kMediaCheckMs, this, &IA_CaptureWidget::CheckMediaStatus);
    }
}

void IA_CaptureWidget::updateSources()
{
    if (!m_source)
        return;
    m_source->clear();
    const QStringList sources = m_session ? m_session->sources() : QStringList();
    if (sources.isEmpty()) {
        m_source->setEnabled(false);
        return;
    }
    m_source->addItems(sources);
    // If the session's source is not in the list, findText() gives -1 and the box shows no
    // selection.
    m_source->setCurrentIndex(m_source->findText(m_session->source(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_source->setEnabled(true);
}

void IA_CaptureWidget::updateResolutions()
{
    if (!m_resolution)
        return;
    m_resolution->clear();
    const std::vector<double> resolutions = m_session ? m_session->resolutions() : std::vector<double>();
    if (resolutions.empty()) {
        m_resolution->setEnabled(false);
        return;
    }
    const QString scale = m_session->resolutionScale();
    const bool dpi = scale.toUpper() == QLatin1String("DPI");
    for (double resolution : resolutions) {
        // The limit applies to DPI scales alone, in any letter case; a value equal to the maximum
        // stays. If the session's current resolution is dropped here, the lookup below finds
        // nothing and no item is selected.
        if (dpi && resolution > PR_Preferences::MAXIMUM_DEVICE_DPI)
            continue;
        m_resolution->addItem(ResolutionText(resolution, scale), resolution);
    }
    m_resolution->setCurrentIndex(
        m_resolution->findText(ResolutionText(m_session->resolution(), scale), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_resolution->setEnabled(true);
}

void IA_CaptureWidget::updateImageSizes()
{
    if (!m_imageSize)
        return;
    m_imageSize->clear();
    const QList<QSize> sizes = m_session ? m_session->imageSizes() : QList<QSize>();
    if (sizes.isEmpty()) {
        m_imageSize->setEnabled(false);
        return;
    }
    for (const QSize& size : sizes)
        m_imageSize->addItem(SizeText(size), size);
    m_imageSize->setCurrentIndex(
        m_imageSize->findText(SizeText(m_session->imageSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void IA_CaptureWidget::imageSizeChanged(int index)
{
    if (!m_session || !m_imageSize)
        return;
    // An index of -1, as when the list is cleared, yields an invalid QVariant that does not
    // convert to QSize, so the session keeps its size.
    const QVariant data = m_imageSize->itemData(index, Qt::UserRole);
    if (data.canConvert<QSize>())
        m_session->setImageSize(data.toSize());
}

void IA_CaptureWidget::previewed(QImage image)
{
    // A null image does not count as the first one, though it is still passed to the preview.
    if (!m_firstImageReceived && !image.isNull()) {
        m_firstImageReceived = true;
        emit FirstImageReceived();
    }
    if (m_preview)
        m_preview->setImage(image);
}

void IA_CaptureWidget::updatePreview()
{
    if (m_session)
        m_session->preview(true, true);
}

// Also the slot of the auto-capture timer. A progress window still open from an earlier call is
// reused, and none is made when captureTriggerUI() returns true.
void IA_CaptureWidget::capture()
{
    if (!m_session)
        return;
    if (!m_progress && !m_session->captureTriggerUI()) {
        // Shown at the pace of the program's other progress windows: not
        // at all for a quick capture.
        m_progress = new GUT_ProgressWnd(this, nullptr, false, Qt::WindowFlags());
        // The window must stay up until closeCaptureProgressDialog() removes it, so Qt's own
        // closing and resetting at the end of the range are turned off.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setCaption(UT_String(CaptureTr("Capture")));
        m_progress->SetMsg(UT_String(CaptureTr("Capturing...")));
        // Device progress fills 0 to 200, the filters stand at 210 and the import at 220.
        m_progress->SetRange(0, 400, 1);
        m_progress->Show();
        // Cuts the dialog's built-in reaction to its own canceled signal, which would reset and
        // hide it; cancelCapture() needs it visible to show its message.
        disconnect(m_progress, &QProgressDialog::canceled, m_progress, nullptr);
        connect(m_progress, &QProgressDialog::canceled, this, &IA_CaptureWidget::cancelCapture);
    }
    // A box that is checked but disabled counts as off.
    const bool noiseReduction = m_noiseReduction && m_noiseReduction->isEnabled() && m_noiseReduction->isChecked();
    m_session->capture(true, !noiseReduction, noiseReduction);
}

void IA_CaptureWidget::updateCaptureProgressDialog(double completion)
{
    if (!m_progress)
        return;
    m_progress->SetMsg(UT_String(CaptureTr("Capturing...")));
    // Clamping comes before the cast, since a negative value has no valid unsigned result. 0.5
    // gives 100, and 1.7 is held at 200, below the filter step.
    m_progress->SetPos(unsigned(std::clamp(completion, 0.0, 1.0) * 200));
}

// Takes the image from the session through the filters to the controller. Cancellation, or a
// session closed meanwhile, is tested again before and after the filters, and the image is then
// dropped. On success the window stays open until the session signals captureEnd.
void IA_CaptureWidget::captured(QImage image)
{
    const auto cancelled = [this] { return !m_session || m_session->isCaptureCancelled(); };
    if (cancelled()) {
        closeCaptureProgressDialog();
        return;
    }
    if (m_progress) {
        m_progress->SetMsg(UT_String(CaptureTr("Applying filters...")));
        m_progress->SetPos(210);
        // The filters hold the event loop: a window that is up says so now.
        if (m_progress->isVisible())
            m_progress->repaint();
    }
    if (cancelled()) {
        closeCaptureProgressDialog();
        return;
    }
    // Without a preview there are no filters, and the controller gets the image as it came.
    QImage keyed = image;
    if (m_preview) {
        m_preview->setImage(image);
        keyed = m_preview->FilterCapturedImage(image);
    }
    if (cancelled()) {
        closeCaptureProgressDialog();
        return;
    }
    if (m_progress) {
        m_progress->SetMsg(UT_String(CaptureTr("Importing...")));
        m_progress->SetPos(220);
        if (m_progress->isVisible())
            m_progress->repaint();
    }
    if (m_controler)
        m_controler->captured(keyed);
}

void IA_CaptureWidget::cancelCapture()
{
    if (m_session)
        m_session->cancelCapture();
    if (m_progress) {
        // A null text removes the cancel button, so cancelling cannot be requested twice. The
        // window itself stays until the capture ends or captured() notices the cancellation.
        m_progress->setCancelButtonText(QString());
        m_progress->setLabelText(CaptureTr("Cancelling Capture..."));
    }
}

void IA_CaptureWidget::closeCaptureProgressDialog()
{
    if (m_progress) {
        // Deletion waits for the event loop, because this can run while the dialog is still
        // handling an event. The pointer is cleared at once, so late progress signals are ignored
        // and the next capture makes a new window.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    raise();
    setFocus(Qt::OtherFocusReason);
}

void IA_CaptureWidget::showDeviceParamDlg()
{
    if (m_session && m_session->hasPropertiesDialog())
        m_session->showPropertiesDialog(this);
}

// Converts a count and a translated unit name to milliseconds; an unrecognised or empty unit
// counts as milliseconds. 5 "min" gives 300000. 24 days still fit in an int, while 25 days
// (2160000000) are cut to 2147483647.
int IA_CaptureWidget::IntervalMs(int count, const QString& unit)
{
    long long factor = 1;
    if (unit == CaptureTr("sec"))
        factor = 1000;
    else if (unit == CaptureTr("min"))
        factor = 60000;
    else if (unit == CaptureTr("hour"))
        factor = 3600000;
    else if (unit == CaptureTr("day"))
        factor = 86400000;
    // 999 days do not fit the timer's count: the longest it takes.
    const long long ms = (long long)count * factor;
    return int(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

// Works as a toggle: a call during a run stops it. The first image comes after one full interval,
// not at once.
void IA_CaptureWidget::OnStartAutoCapture()
{
    // Connected once for the widget's lifetime; a second connection would capture twice on each
    // tick.
    if (!m_autoCaptureConnected) {
        connect(&m_autoCaptureTimer, &QTimer::timeout, this, &IA_CaptureWidget::capture);
        m_autoCaptureTimer.setSingleShot(false);
        m_autoCaptureConnected = true;
    }
    if (m_autoCaptureRunning) {
        StopAutoCapture();
        return;
    }
    const int count = m_captureInterval ? m_captureInterval->value() : 1;
    m_autoCaptureTimer.setInterval(IntervalMs(count, m_intervalUnit ? m_intervalUnit->currentText() : QString()));
    m_autoCaptureTimer.start();
    if (m_autoScanButton)
        m_autoScanButton->setText(CaptureTr("Stop"));
    EnableAutoCaptureControls(false);
    m_autoCaptureRunning = true;
}

void IA_CaptureWidget::StopAutoCapture()
{
    // Without this test, a call while idle would enable controls that no run had disabled.
    if (!m_autoCaptureRunning)
        return;
    m_autoCaptureTimer.stop();
    if (m_autoScanButton)
        m_autoScanButton->setText(CaptureTr("Start"));
    EnableAutoCaptureControls(true);
    m_autoCaptureRunning = false;
}

// Locks the settings during a run and restores them afterwards. The start/stop button is left out,
// since it has to stay usable to end the run.
void IA_CaptureWidget::EnableAutoCaptureControls(bool enable)
{
    Enable(m_lockCaptureButton, enable);
    Enable(m_scanButton, enable);
    Enable(m_keyingType, enable);
    Enable(m_captureInterval, enable);
    Enable(m_intervalUnit, enable);
    Enable(m_lightTableGroup, enable);
    Enable(m_onionSkin, enable);
    Enable(m_keyingGroup, enable);
    // Enabling is not unconditional: this button also needs a session with a properties dialog,
    // and noise reduction a selected motion camera.
    Enable(m_deviceParamsButton, enable && m_session && m_session->hasPropertiesDialog());
    Enable(m_noiseReduction, enable && m_device && m_device->deviceType() == IMA_Device::MotionCamera &&
                                 m_deviceList && m_deviceList->currentText() != QLatin1String("None"));
    // Must follow the change to m_onionSkin, whose enabled state it reads.
    VerifyOnionSkinOptions();
}

// Aspect ratio and blending are usable only while the onion-skin box is itself enabled and set to
// something other than the translated "Disabled".
void IA_CaptureWidget::VerifyOnionSkinOptions()
{
    if (!m_onionSkin)
        return;
    const bool on = m_onionSkin->isEnabled() && m_onionSkin->currentText() != CaptureTr("Disabled");
    Enable(m_aspectRatio, on);
    Enable(m_blendSlider, on);
}
