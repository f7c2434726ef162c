/*
 * Lets the user pick image files, preview them one at a time and key a colour or a brightness
 * range out of them. Settled keying settings collect in one ordered list that applies to all the
 * images; the setting still being tuned lives in the members and runs on top of that list.
 * Changing image rebuilds `m_image` from the cached or reloaded picture plus the saved sets, and
 * control changes then recompute `m_pixmap` from `m_image` and show it. The caller fetches the
 * images and the sets at the end through `GetPixmapInfoAndKeyingParameters`. Widgets are looked up
 * by name and may be null, so they are tested before use.
 */
#include "GUI/ExposureSheet/DS_ImportKeyingDlg.h"

#include "GUI/ColorPanels/CUI_EyeDropper.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

DS_ImportKeyingDlg::KeyingFilter& KeyingFilterSlot()
{
    // Built on first use and shared by all dialogs in the process. While it is empty,
    // `RunKeyingFilter` calls the `IMA_Filters` function.
    static DS_ImportKeyingDlg::KeyingFilter filter;
    return filter;
}

// Both keying paths, `ApplySavedSets` and `ApplyKeying`, go through here, so a replacement filter
// sees the saved sets as well as the live setting.
void RunKeyingFilter(IMA_Filters::t_ColorSpace method, const QColor& key, int minimum, int maximum,
                     IMA_Filters::t_EffectFilter effect, double intensity, bool matte, bool hideBackground,
                     const QImage& source, QImage& output, const QImage& background, bool luma, UT_Progress* progress)
{
    if (const DS_ImportKeyingDlg::KeyingFilter& filter = KeyingFilterSlot())
        filter(method, key, minimum, maximum, effect, intensity, matte, hideBackground, source, output, background,
               luma, progress);
    else
        IMA_Filters::filterKeying(method, key, minimum, maximum, effect, intensity, matte, hideBackground, source,
                                  output, background, luma, progress);
}

// Free functions have no `tr()`, so the translation context is named by hand; it has to stay the
// same as the one in the translation files.
QString KeyingTr(const char* text)
{
    return QCoreApplication::translate("DS_ImportKeyingDlg", text);
}

// Null when the form failed to give a dialog, or when no child has both this name and this type.
// Renaming a widget in the form therefore compiles but leaves the control without effect.
template <class T>
T* KeyingChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

void KeyingEnable(QWidget* widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

constexpr double kKeyingZoom = 1.1;

} // namespace

// Order matters here: the widgets are found first, then filled and connected, and only then does
// `Init` bring them to the empty state. `EnableKeying` comes last because it reads the combo boxes
// that `Init` has reset.
DS_ImportKeyingDlg::DS_ImportKeyingDlg(QWidget* parent)
    : UI_DialogController(nullptr, "Import with keying Dialog")
    , m_scene(std::make_unique<QGraphicsScene>())
{
    LoadDialog("forms/DS_ImportKeyingDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // `CustomizeWindowHint` drops the default title bar buttons, so only the hints listed here
    // apply and no close button is asked for. Changing the flags hides a visible window, hence
    // this is done before the dialog is shown.
    if (dialog)
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::CustomizeWindowHint);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    m_view = KeyingChild<QGraphicsView>(dialog, "_previewGV");
    m_zoomIn = KeyingChild<QPushButton>(dialog, "_zoomInBtn");
    m_zoomOut = KeyingChild<QPushButton>(dialog, "_zoomOutBtn");
    m_filesText = KeyingChild<QLineEdit>(dialog, "_filesTxt");
    m_browse = KeyingChild<QPushButton>(dialog, "_browseBtn");
    m_pick = KeyingChild<QToolButton>(dialog, "_pickColourToolButton");
    m_colourLabel = KeyingChild<UI_ColorLabel>(dialog, "_pickedColour");
    m_keyingCombo = KeyingChild<QComboBox>(dialog, "_keyingTypeComboBox");
    m_effectCombo = KeyingChild<QComboBox>(dialog, "_effectComboBox");
    m_intensityCombo = KeyingChild<QComboBox>(dialog, "_effectFilterIntensityCB");
    m_matte = KeyingChild<QCheckBox>(dialog, "_matteCheckBox");
    m_luma = KeyingChild<QCheckBox>(dialog, "_lumaCorrection");
    m_damierBox = KeyingChild<QCheckBox>(dialog, "_damier");
    m_minimumLabel = KeyingChild<QLabel>(dialog, "_lblMinimum");
    m_maximumLabel = KeyingChild<QLabel>(dialog, "_lblMaximum");
    m_intensityLabel = KeyingChild<QLabel>(dialog, "_lblIntensity");
    m_minimumSlider = KeyingChild<QSlider>(dialog, "_minimumSlider");
    m_maximumSlider = KeyingChild<QSlider>(dialog, "_maximumSlider");
    m_previous = KeyingChild<QPushButton>(dialog, "_previousImageButton");
    m_next = KeyingChild<QPushButton>(dialog, "_nextImageButton");
    m_applyAll = KeyingChild<QPushButton>(dialog, "_applyAllButton");
    m_currentLabel = KeyingChild<QLabel>(dialog, "_lblCurrentImage");
    m_titleLabel = KeyingChild<QLabel>(dialog, "_lblImageTitle");

    // The item index is cast straight to `IMA_Filters::t_ColorSpace`, with 0 for no keying, and
    // index 3 is tested elsewhere as the luma method. Items can't be reordered or inserted without
    // changing those places.
    if (m_keyingCombo) {
        // The method names are the filters' own, not translated.
        m_keyingCombo->addItems({QStringLiteral("None"), QStringLiteral("Chroma Keying (YUV)"),
                                 QStringLiteral("Chroma Keying (RGB)"), QStringLiteral("Luma Keying (YUV)")});
        // `activated` fires on the user's choice only, not on `setCurrentIndex`. The code that
        // resets the combo relies on this, and updates `m_keyingType` itself afterwards.
        connect(m_keyingCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { OnKeyingTypeChanged(); });
    }
    if (m_effectCombo) {
        // As with the keying types, the index is used as the enum value, here of
        // `IMA_Filters::t_EffectFilter`, so the order is fixed.
        m_effectCombo->addItems({QStringLiteral("None"), QStringLiteral("Gaussian"), QStringLiteral("Mean"),
                                 QStringLiteral("Erode"), QStringLiteral("Dilate"), QStringLiteral("Distance")});
        m_effectCombo->setCurrentIndex(0);
        connect(m_effectCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { OnEffectChange(); });
    }
    if (m_intensityCombo) {
        m_intensityCombo->addItems({KeyingTr("Low"), KeyingTr("High")});
        m_intensityCombo->setEnabled(false);
        connect(m_intensityCombo, QOverload<int>::of(&QComboBox::activated), this,
                &DS_ImportKeyingDlg::OnEffectFilterIntensityChanged);
    }
    KeyingEnable(m_intensityLabel, false);
    if (m_colourLabel) {
        m_colourLabel->SetColor(Qt::black);
        connect(m_colourLabel, &UI_ColorLabel::ColorChanged, this,
                QOverload<const QColor&>::of(&DS_ImportKeyingDlg::OnColorChanged));
    }
    if (m_pick) {
        m_pick->setCheckable(true);
        connect(m_pick, &QToolButton::clicked, this, &DS_ImportKeyingDlg::ManageColorPicking);
    }
    // `clicked` is emitted for the user's clicks and not by `setChecked`, so setting the starting
    // states runs no slot.
    struct Box
    {
        QCheckBox* box;
        bool checked;
        void (DS_ImportKeyingDlg::*slot)();
    } boxes[] = {{m_matte, false, &DS_ImportKeyingDlg::OnUseMatte},
                 {m_luma, false, &DS_ImportKeyingDlg::OnLumaCorrection},
                 {m_damierBox, true, &DS_ImportKeyingDlg::OnHideDamier}};
    for (const Box& b : boxes) {
        if (!b.box)
            continue;
        b.box->setCheckable(true);
        b.box->setChecked(b.checked);
        connect(b.box, &QCheckBox::clicked, this, b.slot);
    }
    KeyingEnable(m_luma, false);
    for (QSlider* slider : {m_minimumSlider.data(), m_maximumSlider.data()}) {
        if (!slider)
            continue;
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        // With tracking off, `valueChanged` comes when the handle is let go and not at each step
        // of a drag, which spares a run of the filter per pixel of movement.
        slider->setTracking(false);
        // Set before the signals are connected, so neither handler runs while the other slider
        // still has its old value.
        slider->setValue(slider == m_minimumSlider ? 5 : 20);
        connect(slider, &QSlider::sliderPressed, this, &DS_ImportKeyingDlg::SliderPressed);
        connect(slider, &QSlider::sliderReleased, this, &DS_ImportKeyingDlg::SliderReleased);
    }
    if (m_minimumSlider)
        connect(m_minimumSlider, &QSlider::valueChanged, this, &DS_ImportKeyingDlg::OnMinimumChanged);
    if (m_maximumSlider)
        connect(m_maximumSlider, &QSlider::valueChanged, this, &DS_ImportKeyingDlg::OnMaximumChanged);
    struct Button
    {
        QPushButton* button;
        void (DS_ImportKeyingDlg::*slot)();
    } buttons[] = {{m_previous, &DS_ImportKeyingDlg::OnPreviousImage},
                   {m_next, &DS_ImportKeyingDlg::OnNextImage},
                   {m_applyAll, &DS_ImportKeyingDlg::OnSaveKeyingParameters},
                   {m_zoomIn, &DS_ImportKeyingDlg::OnZoomInPreview},
                   {m_zoomOut, &DS_ImportKeyingDlg::OnZoomOutPreview},
                   {m_browse, &DS_ImportKeyingDlg::OnBrowse}};
    for (const Button& b : buttons)
        if (b.button)
            connect(b.button, &QPushButton::clicked, this, b.slot);
    for (QPushButton* button : {m_zoomIn.data(), m_zoomOut.data()})
        if (button) {
            // Holding a zoom button down keeps zooming, one step of `kKeyingZoom` per repeat.
            button->setAutoRepeat(true);
            button->setEnabled(false);
        }
    for (QPushButton* button : {m_previous.data(), m_next.data(), m_applyAll.data()})
        KeyingEnable(button, false);
    if (m_view) {
        m_view->setDragMode(QGraphicsView::ScrollHandDrag);
        m_view->setRenderHint(QPainter::Antialiasing, true);
        // A provisional size; `UpdatePreview` replaces it with that of the picture.
        m_scene->setSceneRect(0, 0, 200, 200);
        m_view->setScene(m_scene.get());
    }
    // Qt counts this limit in kilobytes, hence the division. The cache belongs to the whole
    // application, so the new limit holds outside this dialog too.
    QPixmapCache::setCacheLimit(int(PR_Preferences::GetMaximumSingleBitmapSize() / 1024));
    Init();
    m_keyingType = m_keyingCombo ? m_keyingCombo->currentIndex() : 0;
    EnableKeying(m_keyingType != 0, true);
}

// The view is a widget of the dialog and does not own the scene, so it lets go of it before
// `m_scene` is destroyed.
DS_ImportKeyingDlg::~DS_ImportKeyingDlg()
{
    DisconnectEyeDropper();
    ClearPixmapItem();
    if (m_view)
        m_view->setScene(nullptr);
}

// The replacement stays in force for later dialogs; passing an empty function brings the built-in
// filter back.
void DS_ImportKeyingDlg::UseKeyingFilterForTests(KeyingFilter filter)
{
    KeyingFilterSlot() = std::move(filter);
}

// `removeItem` hands ownership of the item back to the caller, which is why it is deleted here.
// Resetting the pointer makes a second call harmless and lets `UpdatePreview` add a new item.
void DS_ImportKeyingDlg::ClearPixmapItem()
{
    if (!m_item)
        return;
    m_scene->removeItem(m_item);
    delete m_item;
    m_item = nullptr;
}

// Drops the images together with the saved sets, so keying settled for one selection of files does
// not carry over to the next. `m_keyingType` is not touched: callers set it afterwards, the
// constructor directly and `OnBrowse` through `UpdateCurrentBitmap`.
void DS_ImportKeyingDlg::Init()
{
    if (m_currentLabel)
        m_currentLabel->setText(QStringLiteral("0/0"));
    if (m_titleLabel)
        m_titleLabel->clear();
    if (m_filesText)
        m_filesText->clear();
    // Cache keys are plain numbers starting again at 0 for each selection. Without this, key "0"
    // could still return the first picture of the previous one. The call empties the application's
    // whole pixmap cache.
    QPixmapCache::clear();
    m_images.clear();
    m_sets.clear();
    ClearPixmapItem();
    m_pixmap = QPixmap();
    m_image = QImage();
    m_savedPixmap = QPixmap();
    m_savedImage = QImage();
    m_savedTransform.reset();
    m_currentIndex = 0;
    m_sliderPressed = false;
    m_reducedPreview = false;
    if (m_keyingCombo) {
        m_keyingCombo->setCurrentIndex(0);
        m_keyingCombo->setEnabled(false);
    }
    if (m_effectCombo)
        m_effectCombo->setCurrentIndex(0);
}

// `fitInView` uses the viewport's size at the moment of the call, so the fit is repeated 100 ms
// later from the event loop, after layout changes made in the meantime.
void DS_ImportKeyingDlg::LaunchBrowser()
{
    OnBrowse();
    QTimer::singleShot(100, this, &DS_ImportKeyingDlg::FitInView);
}

void DS_ImportKeyingDlg::OnBrowse()
{
    BM_System* bitmaps = BM_System::GetInstance();
    if (!bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension, filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec pictures;
    pictures.IFileSpec(PL_FileSpec::PicturesFolder);
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    const std::vector<PL_FileSpec> files =
        GUT_FileDialog::GetOpenFileName(true, pictures, filter, GetDialog(), "ImageImport", UT_String());
    // Cancelling leaves the current images and sets as they are, since `Init` runs only after this
    // point.
    if (files.empty())
        return;
    if (RM_CursorManagerInterface::m_instance)
        wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
    Init();
    QString names;
    for (const PL_FileSpec& file : files) {
        QImage image;
        // Files that can't be loaded are skipped and the rest still go in. `LoadFile` has already
        // told the user.
        if (!LoadFile(image, file, wait.get()) || image.isNull())
            continue;
        PixmapInfo info;
        info.file = file;
        // The key equals the image's position in `m_images`, because it is taken just before the
        // push. With three files of which the second fails, the first gets key 0 and the third key
        // 1.
        info.key = int(m_images.size());
        QPixmapCache::insert(QString::number(info.key), QPixmap::fromImage(image));
        m_images.push_back(info);
        names += file.GetName(true).ToQString() + QStringLiteral(", ");
    }
    if (m_filesText)
        m_filesText->setText(names);
    // This shows the first image without changing the zoom; the `UpdatePreview(true)` after it
    // fits the picture to the view. If nothing was loaded, the first call resets the controls and
    // the second returns at once.
    UpdateCurrentBitmap(0);
    UpdatePreview(true);
}

// Reports problems in one of two ways: messages in the error log are displayed and cleared, and a
// failed load with an empty log gets a general warning. Logged messages alone don't mean failure:
// if a bitmap came back as well, it is converted and used. On a failed load `image` is left
// untouched.
bool DS_ImportKeyingDlg::LoadFile(QImage& image, const PL_FileSpec& file, GUT_WaitCursorInterface* waitCursor)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    BM_System* bitmaps = BM_System::GetInstance();
    std::unique_ptr<BM_Bitmap> bitmap(bitmaps ? bitmaps->Load(file, 0, true) : nullptr);
    if (log && !log->IsEmpty()) {
        // The wait cursor is switched off around the message and on again after it. `waitCursor`
        // may be null, as when an image is reloaded from `UpdateCurrentBitmap`.
        if (waitCursor)
            waitCursor->Disable();
        log->DisplayErrorMessages(UT_String());
        log->Clear();
        if (waitCursor)
            waitCursor->Enable();
    } else if (!bitmap) {
        if (waitCursor)
            waitCursor->Disable();
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(KeyingTr("Error")),
                      UT_String(KeyingTr("Cannot import file %1.\n[E1071]").arg(file.GetName(true).ToQString())));
        if (waitCursor)
            waitCursor->Enable();
    }
    if (!bitmap)
        return false;
    BM_Util::Convert(*bitmap, image);
    return !image.isNull();
}

// Chains the sets: each runs on the output of the one before, so their order affects the result.
// An empty list returns the image unchanged. The matte is off, the background hidden and no
// checkerboard passed, whatever the preview's check boxes say.
QImage DS_ImportKeyingDlg::ApplySavedSets(const QImage& image, const std::list<KeyingParameters>& sets,
                                          UT_Progress* progress)
{
    QImage running = image;
    for (const KeyingParameters& set : sets) {
        QImage output;
        RunKeyingFilter(IMA_Filters::t_ColorSpace(set.keyingType), set.keyColour, int(set.minimum), int(set.maximum),
                        IMA_Filters::t_EffectFilter(set.effectFilter), set.intensity, false, true, running, output,
                        QImage(), set.lumaCorrection, progress);
        // A set without output ends the chain, and the result so far is returned. If the second of
        // three sets gives nothing, the caller gets the first one's result and the third is not
        // tried.
        if (output.isNull())
            break;
        running = output;
    }
    return running;
}

// A keying type still selected counts as wanted, so it is saved as a last set before the copies
// are made. That also resets the combo and redraws the preview, so a second call does not add the
// set again.
void DS_ImportKeyingDlg::GetPixmapInfoAndKeyingParameters(std::vector<PixmapInfo>& images,
                                                          std::list<KeyingParameters>& sets)
{
    if (m_keyingCombo && m_keyingCombo->currentIndex() != 0)
        OnSaveKeyingParameters();
    images = m_images;
    sets = m_sets;
}

// Rebuilds everything that depends on the current image. An empty list, an index out of range or a
// picture that can't be loaded ends in the reset branch, with keying switched off and the preview
// emptied.
void DS_ImportKeyingDlg::UpdateCurrentBitmap(int index)
{
    bool reset = true;
    if (m_images.empty()) {
        if (m_currentLabel)
            m_currentLabel->setText(QStringLiteral("0/0"));
    } else if (index >= 0 && index < int(m_images.size())) {
        KeyingEnable(m_keyingCombo, true);
        m_currentIndex = index;
        if (m_currentLabel)
            m_currentLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(m_images.size()));
        const PixmapInfo& info = m_images[std::size_t(index)];
        QPixmap cached;
        // Qt may evict pixmaps once the cache is full, so a miss is normal: the file is read again
        // and put back.
        if (QPixmapCache::find(QString::number(info.key), &cached)) {
            m_image = cached.toImage();
        } else {
            QImage loaded;
            LoadFile(loaded, info.file, nullptr);
            m_image = loaded;
            if (!loaded.isNull())
                QPixmapCache::insert(QString::number(info.key), QPixmap::fromImage(loaded));
        }
        // Runs before the checkerboard is made, because that takes its size from `m_image` as the
        // saved sets leave it.
        UpdateWithSavedKeying();
        if (!m_pixmap.isNull()) {
            m_damier = IMA_Filters::CreateDamier(m_image.width(), m_image.height());
            UpdatePreview(false);
            reset = false;
        }
    }
    if (reset) {
        if (m_keyingCombo) {
            m_keyingCombo->setCurrentIndex(0);
            m_keyingCombo->setEnabled(false);
        }
        if (m_effectCombo)
            m_effectCombo->setCurrentIndex(0);
        m_currentIndex = index;
        ClearPixmapItem();
        m_pixmap = QPixmap();
        m_scene->invalidate();
    }
    // Read back after the branches above, since a reset or `OnSaveKeyingParameters` may have set
    // the combo to 0 without a signal. If a type is still selected, `EnableKeying` refreshes and
    // the live setting is applied to the new image too.
    m_keyingType = m_keyingCombo ? m_keyingCombo->currentIndex() : 0;
    EnableKeying(m_keyingType != 0, true);
    UpdateControls();
}

// After this, `m_image` already contains the saved sets. Live keying takes it as input, so the
// sets are not run again for each slider move.
void DS_ImportKeyingDlg::UpdateWithSavedKeying()
{
    if (!m_sets.empty() && !m_image.isNull()) {
        GUT_ProgressWnd progress(GetDialog(), nullptr, true, Qt::WindowFlags());
        m_image = ApplySavedSets(m_image, m_sets, &progress);
    }
    m_pixmap = m_image.isNull() ? QPixmap() : QPixmap::fromImage(m_image);
}

// Applies the live setting to `image`. Passing false for the two flags keeps what the check boxes
// chose, while true overwrites the member itself and so lasts beyond the call.
QImage DS_ImportKeyingDlg::ApplyKeying(const QImage& image, bool hideCheckerboard, bool noMatte, UT_Progress* progress)
{
    if (hideCheckerboard)
        m_hideDamier = true;
    if (noMatte)
        m_useMatte = false;
    // Type 0 means no keying, so the picture passes through unchanged.
    if (m_keyingType < 1 || m_keyingType > 3)
        return image;
    QImage output;
    RunKeyingFilter(IMA_Filters::t_ColorSpace(m_keyingType), m_keyColour, int(m_minimum), int(m_maximum),
                    IMA_Filters::t_EffectFilter(m_effectFilter), m_intensity, m_useMatte, m_hideDamier, image, output,
                    m_damier, m_lumaCorrection, progress);
    // A filter run without output falls back to the input, so the preview is not blanked.
    return output.isNull() ? image : output;
}

// Starts from `m_image` each time, not from the last `m_pixmap`. Moving the minimum from 5 to 6
// and on to 7 thus gives the same picture as going straight to 7.
void DS_ImportKeyingDlg::RefreshImageWithKeying(bool restoreTransform, bool noProgress)
{
    if (m_image.isNull() || m_pixmap.isNull())
        return;
    std::unique_ptr<GUT_ProgressWnd> progress;
    if (!noProgress && !m_sliderPressed)
        progress = std::make_unique<GUT_ProgressWnd>(GetDialog(), nullptr, true, Qt::WindowFlags());
    m_pixmap = QPixmap::fromImage(ApplyKeying(m_image, false, false, progress.get()));
    // Puts back the zoom and scroll scale that `SliderPressed` saved before it fitted the reduced
    // picture to the view.
    if (restoreTransform && m_view)
        m_view->setTransform(m_savedTransform);
    UpdatePreview(false);
}

void DS_ImportKeyingDlg::UpdatePreview(bool fit)
{
    if (!m_view || m_pixmap.isNull())
        return;
    // The scene owns the item, and it is reused for later pictures. `ClearPixmapItem` must reset
    // the pointer whenever the item goes.
    if (!m_item)
        m_item = m_scene->addPixmap(m_pixmap);
    else
        m_item->setPixmap(m_pixmap);
    m_scene->setSceneRect(0, 0, m_pixmap.width(), m_pixmap.height());
    if (fit)
        m_view->fitInView(m_item->boundingRect(), Qt::KeepAspectRatio);
    m_item->show();
    m_scene->invalidate(m_scene->sceneRect(), QGraphicsScene::ItemLayer);
}

void DS_ImportKeyingDlg::FitInView()
{
    UpdatePreview(true);
}

// Keeps the minimum below the maximum. With a maximum of 20, a move to 40 sets the slider to 19;
// that emits `valueChanged` again, and the second pass stores 19 and refreshes.
void DS_ImportKeyingDlg::OnMinimumChanged(int value)
{
    if (value < m_maximum) {
        if (value == m_minimum)
            return;
        m_minimum = value;
        RefreshImageWithKeying(false, true);
    } else if (m_minimumSlider && m_maximumSlider) {
        m_minimumSlider->setValue(m_maximumSlider->value() - 1);
    }
}

// Mirror of `OnMinimumChanged`: with a minimum of 5, a move to 3 sets the slider to 6, which comes
// back here and is stored.
void DS_ImportKeyingDlg::OnMaximumChanged(int value)
{
    if (value > m_minimum) {
        if (value == m_maximum)
            return;
        m_maximum = value;
        RefreshImageWithKeying(false, true);
    } else if (m_minimumSlider && m_maximumSlider) {
        m_maximumSlider->setValue(m_minimumSlider->value() + 1);
    }
}

void DS_ImportKeyingDlg::OnEffectFilterIntensityChanged()
{
    // Low, the first entry, gives 1.0 and High gives 2.0.
    const double intensity = m_intensityCombo && m_intensityCombo->currentIndex() == 1 ? 2.0 : 1.0;
    if (intensity != m_intensity)
        m_intensity = intensity;
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnUseMatte()
{
    m_useMatte = m_matte && m_matte->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnLumaCorrection()
{
    m_lumaCorrection = m_luma && m_luma->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnHideDamier()
{
    m_hideDamier = m_damierBox && m_damierBox->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnEffectChange(bool refresh)
{
    m_effectFilter = m_effectCombo ? m_effectCombo->currentIndex() : 0;
    // The strength matters only when an effect is chosen and keying is on. `isEnabled` is read
    // here, so `EnableKeying` has to set the effect combo's state before it calls this method.
    const bool intensity = m_effectFilter != 0 && m_effectCombo && m_effectCombo->isEnabled() && m_keyingCombo &&
                           m_keyingCombo->currentIndex() != 0;
    KeyingEnable(m_intensityCombo, intensity);
    KeyingEnable(m_intensityLabel, intensity);
    if (refresh)
        RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnKeyingTypeChanged(bool refresh)
{
    // The type is stored before `EnableKeying`, because the refresh at its end reads
    // `m_keyingType`.
    m_keyingType = m_keyingCombo ? m_keyingCombo->currentIndex() : 0;
    // A chroma type waits for its key colour before it refreshes.
    EnableKeying(m_keyingType != 0, refresh || m_keyingType == 0 || m_keyingType == 3);
}

void DS_ImportKeyingDlg::EnableKeying(bool enable, bool refresh)
{
    // Luma keying works without a key colour, so for it the colour picker and the swatch are
    // disabled and the luma correction box is enabled; for the chroma types it is the other way
    // round.
    const bool luma = enable && m_keyingCombo && m_keyingCombo->currentIndex() == 3;
    KeyingEnable(m_luma, luma);
    KeyingEnable(m_pick, luma ? false : enable);
    KeyingEnable(m_colourLabel, luma ? false : enable);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_minimumSlider, m_maximumSlider, m_minimumLabel,
                                                           m_maximumLabel, m_effectCombo, m_matte, m_damierBox,
                                                           m_applyAll})
        KeyingEnable(widget, enable);
    OnEffectChange(refresh);
}

// Moves the live setting to the end of the saved list. The combo goes back to 0 before the image
// is rebuilt; otherwise the same keying would be applied twice, once from the list and once live.
void DS_ImportKeyingDlg::OnSaveKeyingParameters()
{
    KeyingParameters set;
    set.effectFilter = m_effectFilter;
    set.keyingType = m_keyingType;
    set.keyColour = m_keyColour;
    set.minimum = m_minimum;
    set.maximum = m_maximum;
    set.intensity = m_intensity;
    set.lumaCorrection = m_lumaCorrection;
    m_sets.push_back(set);
    if (m_keyingCombo)
        m_keyingCombo->setCurrentIndex(0);
    UpdateCurrentBitmap(m_currentIndex);
}

void DS_ImportKeyingDlg::OnNextImage()
{
    // Both buttons stay disabled while the image is loaded and keyed. `UpdateControls`, at the end
    // of `UpdateCurrentBitmap`, enables them again according to the new index.
    KeyingEnable(m_previous, false);
    KeyingEnable(m_next, false);
    UpdateCurrentBitmap(m_currentIndex + 1);
}

void DS_ImportKeyingDlg::OnPreviousImage()
{
    KeyingEnable(m_previous, false);
    KeyingEnable(m_next, false);
    UpdateCurrentBitmap(m_currentIndex - 1);
}

void DS_ImportKeyingDlg::UpdateControls()
{
    const int count = int(m_images.size());
    // With three images, index 0 enables only the next button, 1 enables both and 2 only the
    // previous one. With none, index 0 is not below -1, so both are off.
    KeyingEnable(m_previous, m_currentIndex > 0);
    KeyingEnable(m_next, m_currentIndex < count - 1);
    const bool zoom = !m_pixmap.isNull() && count > 0;
    KeyingEnable(m_zoomIn, zoom);
    KeyingEnable(m_zoomOut, zoom);
    if (m_titleLabel)
        m_titleLabel->setText(count > 0 && m_currentIndex >= 0 && m_currentIndex < count
                                  ? m_images[std::size_t(m_currentIndex)].file.GetName(true).ToQString()
                                  : QString());
}

void DS_ImportKeyingDlg::OnZoomInPreview()
{
    if (m_view)
        m_view->scale(kKeyingZoom, kKeyingZoom);
}

void DS_ImportKeyingDlg::OnZoomOutPreview()
{
    // The exact inverse factor, so as many steps out as in return to the starting scale, apart
    // from rounding.
    if (m_view)
        m_view->scale(1.0 / kKeyingZoom, 1.0 / kKeyingZoom);
}

void DS_ImportKeyingDlg::SliderPressed()
{
    if (m_sliderPressed || !m_view)
        return;
    m_sliderPressed = true;
    const QSize viewport = m_view->viewport()->size();
    // An 800 by 600 viewport has 480,000 pixels: a 640 by 480 image is keyed whole, while one of
    // 1920 by 1080 is swapped for a grab of the view. The products are 64-bit because those of
    // large images would overflow an `int`.
    if (qint64(viewport.width()) * viewport.height() >= qint64(m_image.width()) * m_image.height())
        return;
    // Keying runs on what the view shows while the slider moves.
    m_reducedPreview = true;
    m_savedPixmap = m_pixmap;
    m_savedImage = m_image;
    m_savedTransform = m_view->transform();
    const QFrame::Shape shape = m_view->frameShape();
    // `grab` takes widget coordinates, so a frame would end up in the picture as a border. The
    // shape is restored right after.
    m_view->setFrameShape(QFrame::NoFrame);
    m_pixmap = m_view->grab(QRect(0, 0, viewport.width(), viewport.height()));
    m_view->setFrameShape(shape);
    m_image = m_pixmap.toImage();
    UpdatePreview(true);
}

void DS_ImportKeyingDlg::SliderReleased()
{
    if (!m_sliderPressed)
        return;
    // Cleared before the refresh, which shows a progress window only when no slider is held.
    m_sliderPressed = false;
    if (m_reducedPreview) {
        m_reducedPreview = false;
        m_image = m_savedImage;
        m_pixmap = m_savedPixmap;
        // The saved pixmap was keyed with the earlier values, so it is recomputed from the
        // full-size image.
        RefreshImageWithKeying(true, false);
    } else {
        RefreshImageWithKeying(false, false);
    }
}

// Checked, it starts picking: the type is remembered and set to 0, so the preview shows the
// picture without live keying and that is what gets sampled. Unchecked, it restores the type,
// which refreshes with the new key colour. `EnableKeying(false)` also disables the pick button, so
// the way back is through `OnColorSelected`.
void DS_ImportKeyingDlg::ManageColorPicking()
{
    if (m_pick && m_pick->isChecked()) {
        m_pickedKeyingIndex = m_keyingCombo ? m_keyingCombo->currentIndex() : 0;
        if (m_keyingCombo)
            m_keyingCombo->setCurrentIndex(0);
        m_keyingType = 0;
        EnableKeying(false, true);
        // Comes after the refresh, because the dropper samples a grab of the view taken at this
        // moment.
        ConnectEyeDropper();
    } else {
        if (m_keyingCombo)
            m_keyingCombo->setCurrentIndex(m_pickedKeyingIndex);
        m_keyingType = m_pickedKeyingIndex;
        EnableKeying(m_keyingType != 0, true);
        DisconnectEyeDropper();
    }
}

void DS_ImportKeyingDlg::ConnectEyeDropper()
{
    if (m_dropper || !m_view)
        return;
    // The view's own pixels: what the user sees of the picture, without the
    // scroll bars, and nothing of other programs.
    const int width = m_view->width() - (m_view->verticalScrollBar()->isVisible() ? m_view->verticalScrollBar()->width() : 0);
    const int height =
        m_view->height() - (m_view->horizontalScrollBar()->isVisible() ? m_view->horizontalScrollBar()->height() : 0);
    const QImage image = m_view->grab(QRect(0, 0, width, height)).toImage();
    // Otherwise a press on the picture would start dragging the view instead of picking a colour.
    m_view->setDragMode(QGraphicsView::NoDrag);
    m_dropper = new CUI_EyeDropper(m_view, image, QPoint(0, 0), image.size());
    if (m_item)
        m_item->setCursor(m_view->cursor());
    connect(m_dropper, &CUI_EyeDropper::ColorChanged, this, QOverload<QRgb>::of(&DS_ImportKeyingDlg::OnColorChanged));
    connect(m_dropper, &CUI_EyeDropper::ColorSelected, this, &DS_ImportKeyingDlg::OnColorSelected);
}

void DS_ImportKeyingDlg::DisconnectEyeDropper()
{
    if (!m_dropper)
        return;
    delete m_dropper;
    m_dropper = nullptr;
    if (m_view) {
        m_view->setDragMode(QGraphicsView::ScrollHandDrag);
        if (m_item)
            m_item->setCursor(m_view->cursor());
    }
}

void DS_ImportKeyingDlg::OnColorChanged(QRgb colour)
{
    if (m_colourLabel)
        m_colourLabel->SetColor(QColor::fromRgba(colour));
}

void DS_ImportKeyingDlg::OnColorSelected(QRgb colour)
{
    if (m_colourLabel)
        m_colourLabel->SetColor(QColor::fromRgba(colour));
    m_keyColour = QColor::fromRgba(colour);
    // `setChecked` does not emit `clicked`, so `ManageColorPicking` has to be called explicitly.
    if (m_pick)
        m_pick->setChecked(false);
    // Delayed because `ManageColorPicking` deletes the dropper, and the dropper is the object
    // whose signal is being handled right now.
    QTimer::singleShot(1, this, &DS_ImportKeyingDlg::ManageColorPicking);
}

void DS_ImportKeyingDlg::OnColorChanged(const QColor& colour)
{
    // Passing through `rgba()` gives the label a plain RGB colour with eight bits per channel,
    // whatever colour model the argument uses.
    if (m_colourLabel)
        m_colourLabel->SetColor(QColor::fromRgba(colour.rgba()));
    m_keyColour = colour;
}

void DS_ImportKeyingDlg::ColorPicked()
{
    if (m_colourLabel)
        m_keyColour = m_colourLabel->GetColor();
}
