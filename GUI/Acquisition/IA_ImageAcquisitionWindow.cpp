/*
 * Builds the capture window from its form and connects the controls to the session, the preview
 * and the controler. Load creates the window and FinishCreate looks up the controls, makes the
 * device manager and controler, lists the devices and only then connects the signals. User changes
 * run through small slots into the preview or session, while scene changes come back from the
 * controler and refresh the onion skin. The dialog keeps one window across showings, so ShowDialog
 * connects the device before running and resets the controls, the first-image flag and the device
 * afterwards.
 */
#include "GUI/Acquisition/IA_ImageAcquisitionWindow.h"

#include "GUI/Acquisition/IA_PreviewWidget.h"
#include "GUI/ColorPanels/CUI_EyeDropper.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Platform/Desktop/KAPP_Application.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_Session.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// List entries are both filled and compared through this function, so tests such as the one for
// "None" hold in a translated interface too. The context is the base class's name; under another
// one the translations would not be found.
QString WindowTr(const char* text)
{
    return QCoreApplication::translate("IA_CaptureWidget", text);
}

QString ResourcePath(const char* name)
{
    return RM_CoreResource::RM_GetResourcePath(UT_String(name), true).ToQString();
}

// Searches the whole tree below the parent, not just direct children. The result is null when the
// name is absent or belongs to another widget type, which is why the controls are tested before
// use.
template <class Widget>
Widget* Child(QWidget* parent, const char* name)
{
    return parent->findChild<Widget*>(QString::fromLatin1(name));
}

// Lets callers pass controls that the form may lack.
template <class Widget>
void EnableIf(Widget* widget, bool enable)
{
    if (widget)
        widget->setEnabled(enable);
}

} // namespace

IA_ImageAcquisitionWindow::IA_ImageAcquisitionWindow(QWidget* parent, const QString& name)
    : IA_CaptureWidget(parent, name)
{}

// The device is let go while the manager still exists, and the manager is deleted last. The
// pointers are cleared because the base class destructor still runs after this body and must not
// meet dangling ones.
IA_ImageAcquisitionWindow::~IA_ImageAcquisitionWindow()
{
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));
    DisconnectEyeDropper();
    delete m_controler;
    m_controler = nullptr;
    delete m_manager;
    m_manager = nullptr;
}

// Has to run before Load: the factory needs this creator to turn the class name in the form into a
// window of this type.
void IA_ImageAcquisitionWindow::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("IA_ImageAcquisitionWindow"),
                                      [](QWidget* parent, const QString& name) {
                                          return new IA_ImageAcquisitionWindow(parent, name);
                                      });
}

IA_ImageAcquisitionWindow* IA_ImageAcquisitionWindow::Load(QWidget* parent)
{
    QFile file(ResourcePath("forms/IA_ImageAcquisitionWindow.ui"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* loaded = factory.load(&file, parent);
    // A form whose root is some other class is deleted again, so the caller gets either a usable
    // window type or null and nothing is left under the parent.
    auto* window = qobject_cast<IA_ImageAcquisitionWindow*>(loaded);
    if (!window) {
        delete loaded;
        return nullptr;
    }
    file.close();
    window->FinishCreate();
    return window;
}

// FinishCreate stores an object of exactly this class in the base pointer, which makes the
// static_cast valid. The result is null if FinishCreate stopped early, and ShowDialog relies on
// that test.
IA_ImageAcquisitionControler* IA_ImageAcquisitionWindow::Controler() const
{
    return static_cast<IA_ImageAcquisitionControler*>(m_controler);
}

// Completes the window after the form is loaded. The order matters: the manager and controler come
// first, then the controls get their entries and starting values, then the present devices are
// listed, and the signals are connected last so that this filling does not run the slots.
void IA_ImageAcquisitionWindow::FinishCreate()
{
    // The one control the window cannot do without, as it holds the preview. Returning here leaves
    // the controler null, and ShowDialog then refuses to open.
    m_imageFrame = Child<QFrame>(this, "_imageWidget");
    if (!m_imageFrame)
        return;
    const int large = style()->pixelMetric(QStyle::PM_LargeIconSize);
    // Before the manager: its socket tells driver threads from this one.
    KAPP_Application::setupMainThread();
    m_manager = new IMA_DeviceManager(false, QCoreApplication::instance());
    m_controler = new IA_ImageAcquisitionControler();
    // Must match the form's starting state, since ShowTab flips this flag and does not ask the
    // frame whether it is visible.
    m_optionsShown = true;
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));

    // "None" has to stay the first entry: OnNoConnection selects index 0, and UpdateNoDeviceNotice
    // reads a count of 1 as an empty list.
    m_deviceList = Child<QComboBox>(this, "_deviceList");
    if (m_deviceList)
        m_deviceList->addItem(WindowTr("None"));
    m_source = Child<QComboBox>(this, "_source");
    m_resolution = Child<QComboBox>(this, "_resolution");

    m_preview = new IA_PreviewWidget(this, "Preview");
    auto* frameLayout = new QVBoxLayout(m_imageFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_noDevice = new QLabel(WindowTr("No camera or scanner was found. Cameras are looked for among the video "
                                     "devices (/dev/video*), scanners through SANE; one connected now is added to "
                                     "the Device list."),
                            m_imageFrame);
    m_noDevice->setObjectName(QStringLiteral("noDeviceNotice"));
    m_noDevice->setWordWrap(true);
    m_noDevice->setAlignment(Qt::AlignCenter);
    m_noDevice->setMargin(12);
    m_noDevice->hide();
    // The notice sits above the preview and takes no room while hidden; the stretch of 1 gives the
    // remaining height to the preview.
    frameLayout->addWidget(m_noDevice);
    frameLayout->addWidget(m_preview, 1);

    m_closeButton = Child<QPushButton>(this, "_closeCaptureButton");
    EnableIf(m_closeButton, true);
    m_imageSizeLabel = new QLabel(WindowTr("Image Size:"), this);
    m_imageSizeLabel->hide();
    m_imageSize = new QComboBox(this);
    m_imageSize->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_imageSize->hide();
    // Created when the form has none, so that this pointer, unlike most of the others, can be
    // connected below without a test.
    m_updatePreview = Child<QPushButton>(this, "_updatePreview");
    if (!m_updatePreview)
        m_updatePreview = new QPushButton(WindowTr("Update"), this);
    m_updatePreview->hide();

    m_scanButton = Child<QPushButton>(this, "_scanButton");
    m_deviceParamsButton = Child<QPushButton>(this, "_deviceParamsButton");
    m_lockCaptureButton = Child<QToolButton>(this, "_lockCaptureToolButton");
    if (m_lockCaptureButton)
        m_lockCaptureButton->setChecked(false);
    m_tabWidget = Child<QTabWidget>(this, "_tabWidget");
    if (m_tabWidget)
        m_tabWidget->setCurrentIndex(0);
    m_optionsFrame = Child<QFrame>(this, "_optionsFrame");
    m_noiseReduction = Child<QCheckBox>(this, "_noiseReductionCheckBox");
    // Stays off until EnableControls finds that the current device is a motion camera.
    if (m_noiseReduction) {
        m_noiseReduction->setChecked(false);
        m_noiseReduction->setEnabled(false);
    }

    m_onionSkin = Child<QComboBox>(this, "_onionSkinComboBox");
    if (m_onionSkin) {
        m_onionSkin->addItem(WindowTr("Disabled"));
        m_onionSkin->setCurrentIndex(0);
    }
    // The order of entries is part of the code: OnAspectRatioChange casts the index straight to
    // the preview's enumeration.
    m_aspectRatio = Child<QComboBox>(this, "_aspectRatioComboBox");
    if (m_aspectRatio) {
        m_aspectRatio->addItem(WindowTr("Keep Aspect Ratio"), 0);
        m_aspectRatio->addItem(WindowTr("Keep Aspect Ratio by Expanding"), 1);
        m_aspectRatio->addItem(WindowTr("Ignore Aspect Ratio"), 2);
        m_aspectRatio->setCurrentIndex(0);
    }

    m_showTabButton = Child<QToolButton>(this, "_showTabToolButton");
    if (m_showTabButton) {
        const QPixmap arrow = UT_ReadPixmapFile(ResourcePath("icons/rightArrow.png"));
        m_showTabButton->setIcon(QIcon(arrow));
        m_showTabButton->setIconSize(arrow.size());
        m_showTabButton->setAutoRaise(true);
        // Leaves 15 pixels beyond the picture in each direction, so a 16 by 16 arrow gives a
        // button of 31 by 31.
        m_showTabButton->setFixedSize(arrow.size() + QSize(15, 15));
        m_showTabButton->setToolTip(WindowTr("Show Capture Options"));
    }
    if (m_lockCaptureButton) {
        m_lockCaptureButton->setAutoRaise(false);
        m_lockCaptureButton->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String("icons/ImageAcquisitionUI/mouseLock_on.png")));
        m_lockCaptureButton->setIconSize(QSize(large, large));
        m_lockCaptureButton->setFixedSize(large, large);
        m_lockCaptureButton->setCheckable(true);
        m_lockCaptureButton->setToolTip(WindowTr("Lock Mouse for Auto-Capture"));
        m_lockCaptureButton->setChecked(false);
    }

    m_keyingType = Child<QComboBox>(this, "_keyingTypeComboBox");
    // The index is cast to the filter's colour space, and EnableKeying takes 1 and 2 as chroma and
    // 3 as luma. A new entry or another order needs changes in those places too.
    if (m_keyingType) {
        m_keyingType->addItem(WindowTr("None"), 0);
        m_keyingType->addItem(WindowTr("Chroma Keying (YUV)"), 1);
        m_keyingType->addItem(WindowTr("Chroma Keying (RGB)"), 2);
        m_keyingType->addItem(WindowTr("Luma Keying (YUV)"), 3);
    }
    m_keyingGroup = Child<QGroupBox>(this, "_keyingGroupBox");
    m_lightTableGroup = Child<QGroupBox>(this, "_lightTableGroupBox");
    m_effect = Child<QComboBox>(this, "_effectComboBox");
    if (m_effect) {
        // These entries run from 0 to 5 in the order of the effect enumeration, because
        // OnEffectChange casts the index.
        int data = 0;
        for (const char* name : {"None", "Gaussian", "Mean", "Erode", "Dilate", "Distance"})
            m_effect->addItem(WindowTr(name), data++);
        m_effect->setCurrentIndex(0);
    }
    m_matte = Child<QCheckBox>(this, "_matteCheckBox");
    if (m_matte)
        m_matte->setCheckable(true);
    m_lumaCorrection = Child<QCheckBox>(this, "_lumaCorrection");
    if (m_lumaCorrection) {
        m_lumaCorrection->setCheckable(true);
        m_lumaCorrection->setChecked(false);
    }
    m_hideBackground = Child<QCheckBox>(this, "_hideBgCheckBox");
    if (m_hideBackground) {
        m_hideBackground->setCheckable(true);
        m_hideBackground->setChecked(true);
    }
    m_pickedColour = Child<UI_ColorLabel>(this, "_pickedColour");
    m_pickColourButton = Child<QToolButton>(this, "_pickColourToolButton");
    if (m_pickColourButton)
        m_pickColourButton->setCheckable(true);
    m_effectIntensity = Child<QComboBox>(this, "_effectFilterIntensityCB");
    if (m_effectIntensity) {
        m_effectIntensity->addItem(WindowTr("Low"), 0);
        m_effectIntensity->addItem(WindowTr("High"), 1);
        m_effectIntensity->setCurrentIndex(0);
    }
    m_blendSlider = Child<QSlider>(this, "_blendSlider");
    if (m_blendSlider) {
        // The slider works in whole percent and the preview in fractions, so a blend of 0.5 shows
        // as 50; blendChanged divides by 100 again.
        m_blendSlider->setRange(0, 100);
        m_blendSlider->setValue(int(m_preview->Blend() * 100));
    }
    m_minimumSlider = Child<QSlider>(this, "_minimumSlider");
    if (m_minimumSlider) {
        // Both sliders share the range 0 to 255 and start at 5 and 20, which satisfies the rule
        // kept by minimumChanged and maximumChanged that the minimum lies below the maximum.
        m_minimumSlider->setRange(0, 255);
        m_minimumSlider->setValue(5);
    }
    m_maximumSlider = Child<QSlider>(this, "_maximumSlider");
    if (m_maximumSlider) {
        m_maximumSlider->setRange(0, 255);
        m_maximumSlider->setValue(20);
    }
    // A count of at least 1 avoids an interval of zero, with which a QTimer would fire on every
    // pass of the event loop. The upper end relies on the clamp in IntervalMs: 999 days are
    // 86,313,600,000 ms, far beyond an int.
    m_captureInterval = Child<QSpinBox>(this, "_captureInterval");
    if (m_captureInterval)
        m_captureInterval->setRange(1, 999);
    m_intervalUnit = Child<QComboBox>(this, "_intervalUnit");
    // IntervalMs is given the unit's display text, so these words must stay ones it knows. Index 1
    // starts the list at seconds.
    if (m_intervalUnit) {
        for (const char* unit : {"msec", "sec", "min", "hour", "day"})
            m_intervalUnit->addItem(WindowTr(unit));
        m_intervalUnit->setCurrentIndex(1);
    }
    m_autoScanButton = Child<QPushButton>(this, "_autoScanButton");
    m_autoCaptureGroup = Child<QGroupBox>(this, "_autoCaptureGroupBox");

    // Devices already present are added by hand, as the manager's deviceAdded signal is not
    // connected yet. The notice is then brought up to date once, after the list is filled, and
    // from there on follows the model's row signals.
    std::vector<IMA_Device*> present;
    m_manager->devices(present);
    for (IMA_Device* device : present)
        deviceAdded(device);
    if (m_deviceList) {
        connect(m_deviceList->model(), &QAbstractItemModel::rowsInserted, this,
                &IA_ImageAcquisitionWindow::UpdateNoDeviceNotice);
        connect(m_deviceList->model(), &QAbstractItemModel::rowsRemoved, this,
                &IA_ImageAcquisitionWindow::UpdateNoDeviceNotice);
    }
    UpdateNoDeviceNotice();

    connect(m_preview, &IA_PreviewWidget::RemoveQueuedCaptureEvent, this,
            &IA_ImageAcquisitionWindow::RemoveQueuedCaptureEvent);
    connect(m_manager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceAdded), this,
            &IA_ImageAcquisitionWindow::deviceAdded);
    connect(m_manager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceDisconnected), this,
            &IA_ImageAcquisitionWindow::deviceDisconnected);
    if (m_deviceList) {
        // textActivated comes only from a choice by the user, while currentIndexChanged also
        // reports changes made in code. Selecting an entry from code therefore stops auto-capture
        // without selecting a device through this connection.
        connect(m_deviceList, &QComboBox::textActivated, this,
                qOverload<const QString&>(&IA_CaptureWidget::setCurrentDevice));
        connect(m_deviceList, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &IA_ImageAcquisitionWindow::OnCurrentDeviceChanged);
    }
    connect(this, &IA_CaptureWidget::FirstImageReceived, this, &IA_ImageAcquisitionWindow::OnFirstImageReceived);
    connect(m_imageSize, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::imageSizeChanged);
    // The activated signal is used because currentParamsChanged writes the accepted values back
    // into these lists; with currentIndexChanged that would call the slot again.
    for (QComboBox* list : {m_source, m_resolution})
        if (list)
            connect(list, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::currentParamsChanged);
    if (m_pickedColour)
        connect(m_pickedColour, &UI_ColorLabel::ColorChanged, this, qOverload<QColor>(&IA_ImageAcquisitionWindow::OnColorChanged));
    // OnCloseCapture is itself a signal, so the click is passed on; the dialog connects it to
    // accept.
    if (m_closeButton)
        connect(m_closeButton, &QPushButton::clicked, this, &IA_ImageAcquisitionWindow::OnCloseCapture);
    if (m_pickColourButton)
        connect(m_pickColourButton, &QToolButton::clicked, this, &IA_ImageAcquisitionWindow::ManageColorPicking);
    if (m_showTabButton)
        connect(m_showTabButton, &QToolButton::clicked, this, &IA_ImageAcquisitionWindow::ShowTab);
    if (m_effectIntensity)
        connect(m_effectIntensity, qOverload<int>(&QComboBox::activated), this,
                &IA_ImageAcquisitionWindow::EffectFilterIntensityChanged);
    if (m_keyingType)
        connect(m_keyingType, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::OnKeyingTypeChanged);
    if (m_effect)
        connect(m_effect, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::OnEffectChange);
    if (m_matte)
        connect(m_matte, &QCheckBox::clicked, this, &IA_ImageAcquisitionWindow::OnUseMatte);
    if (m_lumaCorrection)
        connect(m_lumaCorrection, &QCheckBox::clicked, this, &IA_ImageAcquisitionWindow::OnLumaCorrection);
    if (m_hideBackground)
        connect(m_hideBackground, &QCheckBox::clicked, this, &IA_ImageAcquisitionWindow::OnHideBackground);
    if (m_onionSkin)
        connect(m_onionSkin, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::OnOnionSkinChange);
    if (m_aspectRatio)
        connect(m_aspectRatio, qOverload<int>(&QComboBox::activated), this, &IA_ImageAcquisitionWindow::OnAspectRatioChange);
    if (m_scanButton)
        connect(m_scanButton, &QPushButton::clicked, this, &IA_CaptureWidget::capture);
    connect(m_updatePreview, &QPushButton::clicked, this, &IA_CaptureWidget::updatePreview);
    if (m_lockCaptureButton)
        connect(m_lockCaptureButton, &QToolButton::clicked, this, &IA_ImageAcquisitionWindow::OnLockCapture);
    if (m_deviceParamsButton)
        connect(m_deviceParamsButton, &QPushButton::clicked, this, &IA_ImageAcquisitionWindow::showDeviceParamDlg);
    if (m_autoScanButton)
        connect(m_autoScanButton, &QPushButton::clicked, this, &IA_ImageAcquisitionWindow::OnStartAutoCapture);
    if (m_blendSlider)
        connect(m_blendSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::blendChanged);
    if (m_minimumSlider) {
        connect(m_minimumSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::minimumChanged);
        connect(m_minimumSlider, &QSlider::sliderPressed, this, &IA_ImageAcquisitionWindow::SliderPressed);
        connect(m_minimumSlider, &QSlider::sliderReleased, this, &IA_ImageAcquisitionWindow::SliderReleased);
    }
    if (m_maximumSlider) {
        connect(m_maximumSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::maximumChanged);
        connect(m_maximumSlider, &QSlider::sliderPressed, this, &IA_ImageAcquisitionWindow::SliderPressed);
        connect(m_maximumSlider, &QSlider::sliderReleased, this, &IA_ImageAcquisitionWindow::SliderReleased);
    }
    connect(m_controler, &IA_CaptureInterface::refDrawingChanged, this, &IA_ImageAcquisitionWindow::refDrawingChanged);
    connect(m_controler, &IA_CaptureInterface::NoConnection, this, &IA_ImageAcquisitionWindow::OnNoConnection);
    connect(m_controler, &IA_CaptureInterface::refDopeSheetChanged, this,
            &IA_ImageAcquisitionWindow::refDopeSheetChanged);
    connect(m_controler, &IA_CaptureInterface::playbackStarted, this, &IA_ImageAcquisitionWindow::pauseSession);
    connect(m_controler, &IA_CaptureInterface::playbackStopped, this, &IA_ImageAcquisitionWindow::resumeSession);
    // The window filters its own events, which lets eventFilter see key and mouse presses before
    // the normal handlers do.
    installEventFilter(this);

    // Fills the onion-skin list from the scene before the first drawing is fetched.
    refDopeSheetChanged();
    refDrawingChanged();
    if (m_keyingType)
        m_keyingType->setCurrentIndex(0);
    // Capturing stays disabled until OnFirstImageReceived or the delay in OnCurrentDeviceChanged
    // enables it.
    EnableControls(false);
}

// Called for each showing. The list keeps its text while the dialog is closed, although the device
// is dropped then, so the same entry is selected again. An empty onion-skin text means that the
// chosen level has gone, and it falls back to "Disabled".
void IA_ImageAcquisitionWindow::ReconnectDevice()
{
    if (m_onionSkin && m_onionSkin->currentText().isEmpty())
        m_onionSkin->setCurrentIndex(0);
    if (m_deviceList)
        setCurrentDevice(m_deviceList->currentText());
}

void IA_ImageAcquisitionWindow::UpdateNoDeviceNotice()
{
    // A single entry is just "None", so the notice appears at a count of 0 or 1 and goes away with
    // the first device.
    if (m_noDevice)
        m_noDevice->setVisible(m_deviceList && m_deviceList->count() <= 1);
}

void IA_ImageAcquisitionWindow::OnFirstImageReceived()
{
    EnableControls(true);
}

void IA_ImageAcquisitionWindow::OnCurrentDeviceChanged(int)
{
    StopAutoCapture();
    if (m_deviceList && m_deviceList->currentText() == WindowTr("None"))
        EnableControls(false);
    else if (m_device && m_device->deviceType() != IMA_Device::MotionCamera)
        QTimer::singleShot(3000, this, [this] { EnableControls(true); });
}

// Applies one state to the capture controls and then works out the ones with further conditions:
// the parameter button needs a session with a properties dialog, and noise reduction needs a
// motion camera. The keying and onion-skin settings are sent to the preview again from what the
// lists show.
void IA_ImageAcquisitionWindow::EnableControls(bool enable)
{
    EnableIf(m_scanButton, enable);
    EnableIf(m_autoScanButton, enable);
    EnableIf(m_autoCaptureGroup, enable);
    EnableIf(m_lockCaptureButton, enable);
    EnableIf(m_lightTableGroup, enable);
    EnableIf(m_onionSkin, enable);
    EnableIf(m_keyingType, enable);
    EnableIf(m_keyingGroup, enable);
    EnableIf(m_deviceParamsButton, enable && m_session && m_session->hasPropertiesDialog());
    EnableIf(m_noiseReduction, enable && m_device && m_device->deviceType() == IMA_Device::MotionCamera);
    const int index = m_keyingType ? m_keyingType->currentIndex() : 0;
    // A combo box without a selection reports -1; that and any index above 3 become 0, so the cast
    // stays within the known entries.
    const auto space = IMA_Filters::t_ColorSpace(index >= 0 && index <= 3 ? index : 0);
    if (m_preview)
        m_preview->setColorSpace(space);
    EnableKeying(space != IMA_Filters::eNone);
    OnOnionSkinChange();
}

void IA_ImageAcquisitionWindow::currentParamsChanged()
{
    if (!m_session)
        return;
    if (m_resolution && m_resolution->isEnabled()) {
        // The session may settle on another value than the one asked for, so its answer is read
        // back and shown. The same is done for the source below.
        m_session->setResolution(currentResolution());
        setResolution(m_session->resolution());
    }
    if (m_source && m_source->isEnabled()) {
        m_session->setSource(m_source->currentText());
        setSource(m_session->source());
    }
}

bool IA_ImageAcquisitionWindow::setSource(QString const& source)
{
    if (!m_source || !m_source->isEnabled())
        return false;
    // Only an exact match counts. An unknown source leaves the list as it is and returns false.
    const int index = m_source->findText(source, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    m_source->setCurrentIndex(index);
    return true;
}

bool IA_ImageAcquisitionWindow::setResolution(double resolution)
{
    if (!m_resolution || !m_resolution->isEnabled() || m_resolution->count() == 0 || !m_session)
        return false;
    // The value is compared as display text, built as in currentResolution. Six significant digits
    // turn 299.99999 into 300, so a tiny rounding difference still finds its entry. The format
    // must agree with the one used to fill the list.
    const QString text = WindowTr("%1 %2").arg(QString::number(resolution, 'g', 6), m_session->resolutionScale());
    const int index = m_resolution->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    m_resolution->setCurrentIndex(index);
    return true;
}

// Goes from the shown text back to a number by formatting each resolution of the session until one
// matches. This returns the session's own double and needs no parsing of translated text. A result
// of -1.0 means that there is no usable choice.
double IA_ImageAcquisitionWindow::currentResolution() const
{
    if (!m_resolution || !m_resolution->isEnabled() || !m_session)
        return -1.0;
    const QString scale = m_session->resolutionScale();
    for (double r : m_session->resolutions())
        if (WindowTr("%1 %2").arg(QString::number(r, 'g', 6), scale) == m_resolution->currentText())
            return r;
    return -1.0;
}

void IA_ImageAcquisitionWindow::OnKeyingTypeChanged()
{
    const int index = m_keyingType ? m_keyingType->currentIndex() : 0;
    const auto space = IMA_Filters::t_ColorSpace(index >= 0 && index <= 3 ? index : 0);
    if (m_preview)
        m_preview->setColorSpace(space);
    EnableKeying(space != IMA_Filters::eNone);
}

// Enables what the chosen keying type can use: chroma keying needs a picked colour, luma keying
// the luma correction, and both use the range, matte, background and effect. The enable argument
// comes from the callers' colour space, but the kind is read from the list again.
void IA_ImageAcquisitionWindow::EnableKeying(bool enable)
{
    const int index = m_keyingType ? m_keyingType->currentIndex() : 0;
    const bool chroma = index == 1 || index == 2;
    EnableIf(m_lumaCorrection, enable && index == 3);
    EnableIf(m_pickColourButton, enable && chroma);
    EnableIf(m_pickedColour, enable && chroma);
    // The two labels have no member pointer, so all four are reached by their names in the form.
    for (const char* name : {"_minimumSlider", "_maximumSlider", "labelMinimum", "lblMaximum"})
        EnableIf(Child<QWidget>(this, name), enable);
    EnableIf(m_matte, enable);
    EnableIf(m_hideBackground, enable);
    EnableIf(m_effect, enable);
    // The intensity controls depend on the keying type as well as on the effect, so they have to
    // be worked out again here.
    OnEffectChange();
}

void IA_ImageAcquisitionWindow::OnEffectChange()
{
    const int index = m_effect ? m_effect->currentIndex() : 0;
    // Index 0, no selection and anything above 5 all mean no effect.
    const auto effect = IMA_Filters::t_EffectFilter(index >= 1 && index <= 5 ? index : 0);
    const bool keyed = m_keyingType && m_keyingType->currentIndex() != 0;
    // An intensity is of use only with an effect chosen and keying switched on; either one alone
    // leaves the control and its label disabled.
    EnableIf(m_effectIntensity, effect != IMA_Filters::eNoEffect && keyed);
    EnableIf(Child<QWidget>(this, "labelIntensity"), effect != IMA_Filters::eNoEffect && keyed);
    if (m_preview)
        m_preview->setEffectFilter(effect);
}

void IA_ImageAcquisitionWindow::EffectFilterIntensityChanged()
{
    // "High" gives 2.0, and "Low" or a missing list gives 1.0. The preview is called only when the
    // value differs.
    const double intensity = m_effectIntensity && m_effectIntensity->currentIndex() == 1 ? 2.0 : 1.0;
    if (m_preview && m_preview->EffectFilterIntensity() != intensity)
        m_preview->setEffectFilterIntensity(intensity);
}

void IA_ImageAcquisitionWindow::blendChanged(int value)
{
    const double blend = value / 100.0;
    if (m_preview && m_preview->Blend() != blend)
        m_preview->setBlend(blend);
}

// Keeps the minimum at least one below the maximum. With the maximum at 20, dragging this slider
// to 25 fails the test and sets it back to 19; that emits valueChanged again, and the second call
// passes 19 to the preview.
void IA_ImageAcquisitionWindow::minimumChanged(int value)
{
    if (!m_preview)
        return;
    if (value < m_preview->Maximum()) {
        if (m_preview->Minimum() != value)
            m_preview->setMinimum(value);
    } else if (m_minimumSlider && m_maximumSlider) {
        m_minimumSlider->setValue(m_maximumSlider->value() - 1);
    }
}

// The mirror of minimumChanged: with the minimum at 5, dragging this slider to 3 sets it to 6, and
// the nested call stores 6 in the preview.
void IA_ImageAcquisitionWindow::maximumChanged(int value)
{
    if (!m_preview)
        return;
    if (value > m_preview->Minimum()) {
        if (m_preview->Maximum() != value)
            m_preview->setMaximum(value);
    } else if (m_minimumSlider && m_maximumSlider) {
        m_maximumSlider->setValue(m_minimumSlider->value() + 1);
    }
}

// Holds the effect filter off while a range slider is dragged. SliderReleased must follow to lift
// it, so a slider needs both signals connected.
void IA_ImageAcquisitionWindow::SliderPressed()
{
    if (m_preview)
        m_preview->SetForceStopEffectFilter(true);
}

void IA_ImageAcquisitionWindow::SliderReleased()
{
    if (m_preview)
        m_preview->SetForceStopEffectFilter(false);
}

void IA_ImageAcquisitionWindow::OnUseMatte()
{
    if (m_preview && m_matte)
        m_preview->setMatte(m_matte->isChecked());
}

void IA_ImageAcquisitionWindow::OnLumaCorrection()
{
    if (m_preview && m_lumaCorrection)
        m_preview->setLumaCorrection(m_lumaCorrection->isChecked());
}

void IA_ImageAcquisitionWindow::OnHideBackground()
{
    if (m_preview && m_hideBackground)
        m_preview->setBackground(m_hideBackground->isChecked());
}

void IA_ImageAcquisitionWindow::OnAspectRatioChange()
{
    // No selection gives -1, which is raised to 0, the entry that keeps the aspect ratio.
    if (m_preview && m_aspectRatio)
        m_preview->setOnionSkinAspectRatio(IA_PreviewWidget::t_aspectRatio(std::max(0, m_aspectRatio->currentIndex())));
}

void IA_ImageAcquisitionWindow::OnOnionSkinChange()
{
    VerifyOnionSkinOptions();
    if (!m_preview || !m_onionSkin)
        return;
    if (m_onionSkin->currentText() == WindowTr("Disabled")) {
        m_preview->setShowOnionSkin(false);
        return;
    }
    // The name has to reach the controler before refDrawingChanged runs, because
    // getReferenceDrawing looks the level up by it. The list holds decorated names, the same form
    // that the lookup compares.
    m_preview->setShowOnionSkin(true);
    if (m_controler)
        m_controler->SetCurrentDecoratedLevelName(UT_String(m_onionSkin->currentText()));
    refDrawingChanged();
}

// Runs on a new onion-skin choice and whenever the position or selection in the scene moves. If
// the reference level has no drawing there, a null image is passed on to the preview.
void IA_ImageAcquisitionWindow::refDrawingChanged()
{
    VerifyOnionSkinOptions();
    if (m_preview && m_controler)
        m_preview->setBackgroundImage(m_controler->getReferenceDrawing());
}

// Rebuilds the list from the scene's bitmap levels, the only kind getReferenceDrawing accepts, and
// tries to keep the user's choice by its name.
void IA_ImageAcquisitionWindow::refDopeSheetChanged()
{
    VerifyOnionSkinOptions();
    if (!m_onionSkin)
        return;
    // Must be taken before clear, which empties the current text.
    const QString kept = m_onionSkin->currentText();
    m_onionSkin->clear();
    m_onionSkin->addItem(WindowTr("Disabled"));
    AS_CellIterator walk(AS_GlobalCellIteratorObservable::GetInstance());
    if (walk.GetDopeSheet() && walk.BeginFullIteration(true)) {
        do {
            AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
            if (level && level->GetLevelType() == eBitmapLevel)
                m_onionSkin->addItem(level->GetDecoratedLevelName().ToQString());
        } while (walk.NextLevel());
    }
    // If the level was removed or renamed, findText returns -1 and the box goes blank;
    // ReconnectDevice turns a blank into "Disabled" at the next showing.
    m_onionSkin->setCurrentIndex(m_onionSkin->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The button's checked state decides everything here, so a click and the delayed call from
// OnColorSelected can share this slot.
void IA_ImageAcquisitionWindow::ManageColorPicking()
{
    if (!m_preview)
        return;
    if (m_pickColourButton && m_pickColourButton->isChecked()) {
        m_preview->m_pickingColor = true;
        m_preview->update();
        ConnectEyeDropper();
    } else {
        m_preview->m_pickingColor = false;
        m_preview->update();
        DisconnectEyeDropper();
    }
}

void IA_ImageAcquisitionWindow::ConnectEyeDropper()
{
    // An eye dropper that already exists is kept, so repeated calls do not create a second one or
    // connect it twice.
    if (m_eyeDropper || !m_preview)
        return;
    // Starts from a snapshot of the displayed picture with its position and size; later pictures
    // reach it through ImageChanged.
    m_eyeDropper = new CUI_EyeDropper(m_preview, m_preview->DisplayPixmap()->toImage(), m_preview->DisplayPosition(),
                                      m_preview->DisplaySize());
    connect(m_eyeDropper, &CUI_EyeDropper::ColorChanged, this, qOverload<QRgb>(&IA_ImageAcquisitionWindow::OnColorChanged));
    connect(m_eyeDropper, &CUI_EyeDropper::ColorSelected, this, &IA_ImageAcquisitionWindow::OnColorSelected);
    // These signatures are matched as text at run time, so a change on either side still compiles
    // but leaves the eye dropper without new pictures.
    connect(m_preview, SIGNAL(ImageChanged(QPixmap*, QPoint, QSize)), m_eyeDropper,
            SLOT(OnImageChanged(QPixmap*, QPoint, QSize)));
}

// Deleting the object also removes its connections, and deleting null does nothing. The pointer
// must be cleared, as ConnectEyeDropper takes a set pointer to mean that picking is active.
void IA_ImageAcquisitionWindow::DisconnectEyeDropper()
{
    delete m_eyeDropper;
    m_eyeDropper = nullptr;
}

// Follows the eye dropper while the user is still looking for a colour: this slot itself updates
// the swatch and leaves setting the key colour to OnColorSelected.
void IA_ImageAcquisitionWindow::OnColorChanged(QRgb colour)
{
    if (m_pickedColour)
        m_pickedColour->SetColor(QColor::fromRgba(colour));
}

void IA_ImageAcquisitionWindow::OnColorSelected(QRgb colour)
{
    if (m_pickedColour) {
        m_pickedColour->SetColor(QColor::fromRgba(colour));
        if (m_preview)
            m_preview->setChromaKeyColor(m_pickedColour->GetColor());
    }
    // setChecked does not emit clicked, so ManageColorPicking has to be called separately below.
    if (m_pickColourButton)
        m_pickColourButton->setChecked(false);
    // Delayed because this slot runs inside a signal of the eye dropper, and ManageColorPicking
    // deletes that object. Called directly, it would destroy the sender in the middle of its own
    // signal.
    QTimer::singleShot(1, this, &IA_ImageAcquisitionWindow::ManageColorPicking);
}

// Takes colours coming from the swatch itself, which apply to the keying at once, without the eye
// dropper.
void IA_ImageAcquisitionWindow::OnColorChanged(QColor colour)
{
    if (m_pickedColour)
        m_pickedColour->SetColor(colour);
    if (m_preview)
        m_preview->setChromaKeyColor(colour);
}

// The right arrow belongs to shown options and the left arrow to hidden ones. The flag is flipped
// at the end, so both branches test the state before the click.
void IA_ImageAcquisitionWindow::ShowTab()
{
    if (!m_showTabButton)
        return;
    if (m_optionsShown) {
        m_showTabButton->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String("icons/leftArrow.png")));
        if (m_optionsFrame)
            m_optionsFrame->hide();
    } else {
        m_showTabButton->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String("icons/rightArrow.png")));
        if (m_optionsFrame)
            m_optionsFrame->show();
    }
    m_optionsShown = !m_optionsShown;
}

void IA_ImageAcquisitionWindow::OnLockCapture()
{
    if (!m_lockCaptureButton)
        return;
    // The button's state has already changed when this runs, so checked means that the lock starts
    // now. The scan button then takes the mouse, and other widgets get no clicks until it is
    // released; a key press in eventFilter is the way out.
    if (m_lockCaptureButton->isChecked()) {
        setCursor(RM_GuiResource::RM_LoadCursor(UT_String("cc_cursor.png"), 0, 0));
        if (m_scanButton)
            m_scanButton->grabMouse();
    } else {
        unsetCursor();
        if (m_scanButton)
            m_scanButton->releaseMouse();
    }
}

bool IA_ImageAcquisitionWindow::eventFilter(QObject* object, QEvent* event)
{
    // Acts only while the mouse lock is on; otherwise events go on to the base class.
    if (object == this && m_lockCaptureButton && m_lockCaptureButton->isChecked()) {
        if (event->type() == QEvent::KeyPress) {
            // Unchecking in code does not emit clicked, so OnLockCapture is called by hand to
            // release the mouse and restore the cursor.
            m_lockCaptureButton->setChecked(false);
            OnLockCapture();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // A press that the scan button ignores can travel up through its parents to this
            // window and still takes a picture. Returning true ends the event here.
            capture();
            return true;
        }
    }
    return IA_CaptureWidget::eventFilter(object, event);
}

void IA_ImageAcquisitionWindow::pauseSession()
{
    // Stops the live preview during scene playback. Devices of other types are left alone, and
    // resumeSession applies the same test, so the two stay paired.
    if (m_session && m_device && m_device->deviceType() == IMA_Device::MotionCamera)
        m_session->stopPreviewing();
}

void IA_ImageAcquisitionWindow::resumeSession()
{
    // The session is both the context and a captured copy: if it is deleted within the 10 ms, Qt
    // drops the call, and a later change of m_session does not redirect it.
    if (m_session && m_device && m_device->deviceType() == IMA_Device::MotionCamera)
        QTimer::singleShot(10, m_session, [session = m_session] { session->startPreviewing(); });
}

void IA_ImageAcquisitionWindow::RemoveQueuedCaptureEvent()
{
    // The window's own manager: the process-wide one holds none of its
    // frames. Only waiting previews go.
    if (m_manager)
        m_manager->RemoveQueuedCaptureEvent();
}

// Reached when the controler is handed a null image. The session is marked as failed before the
// message appears, so code that reads the state while the message is up already sees the failure.
void IA_ImageAcquisitionWindow::OnNoConnection()
{
    if (m_session && m_session->interfacePtr())
        m_session->interfacePtr()->setMediaStarted(IMA_SessionInterface::eMediaFailed);
    UT_MessageBox(UT_MessageHandler::eError, UT_String(WindowTr("Error")),
                  UT_String(WindowTr("No image received. Your device might be in use by another application.\nPlease "
                                     "close that application and select your capture device again.\n[E1247]")));
    StopAutoCapture();
    if (m_deviceList)
        m_deviceList->setCurrentIndex(0);
    // Called by hand because setCurrentIndex emits nothing when index 0 is already selected; a
    // second run after a real change does no harm.
    OnCurrentDeviceChanged(0);
    if (m_preview)
        m_preview->setImage(QImage());
}

IA_ImageAcquisitionDialog::IA_ImageAcquisitionDialog(QString const& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(title.isEmpty() ? WindowTr("Capture") : title);
    // The dialog is the parent and so deletes the window with itself. After a failed load it stays
    // empty, and ShowDialog returns false.
    m_window = IA_ImageAcquisitionWindow::Load(this);
    if (!m_window)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_window);
    resize(m_window->size());
    setSizePolicy(m_window->sizePolicy());
    connect(m_window, &IA_ImageAcquisitionWindow::OnCloseCapture, this, &QDialog::accept);
}

bool IA_ImageAcquisitionDialog::ShowDialog(int mode)
{
    // Without its form there is nothing to capture with.
    if (!m_window || !m_window->Controler())
        return false;
    // The mode is set first, as this also makes the controler follow the project that is open now.
    // The integer must be one of the Mode values, 0 to 2.
    m_window->Controler()->SetInsertMode(IA_ImageAcquisitionControler::Mode(mode));
    m_window->ReconnectDevice();
    // Blocks until the dialog closes. The window lives on, so the steps below return it to its
    // starting state for the next showing, whichever way the dialog was closed.
    const bool accepted = exec() == QDialog::Accepted;
    // The slot is declared protected in the base class, so it is invoked by name, and only while
    // auto-capture is running.
    if (m_window->AutoCaptureRunning())
        QMetaObject::invokeMethod(m_window, "OnStartAutoCapture");
    m_window->EnableControls(false);
    // Cleared so that the first image of the next showing is announced again and enables the
    // controls.
    m_window->SetFirstImageReceived(false);
    m_window->setCurrentDevice(static_cast<IMA_Device*>(nullptr));
    return accepted;
}
