#pragma once

// DS_ImportKeyingDlg: the choice of images to import with keying. The user
// browses for pictures, steps through them in a zoomable preview and builds
// a chain of keying sets (chroma or luma keying between two thresholds, a
// filter on the mask, luma correction); each saved set is applied to the
// result of the ones before. Nothing reaches the scene here: the import
// command takes the files and the sets and keys every file the same way.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Acquisition/IMA_Filters.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class CUI_EyeDropper;
class GUT_WaitCursorInterface;
class QCheckBox;
class QComboBox;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class UI_ColorLabel;
class UT_Progress;

class DS_ImportKeyingDlg : public UI_DialogController
{
    Q_OBJECT

public:
    struct PixmapInfo
    {
        PL_FileSpec file;
        int key = 0; // the picture's key in the pixmap cache
    };
    // One saved keying set.
    struct KeyingParameters
    {
        int effectFilter = 0;
        int keyingType = 0;
        QColor keyColour;
        double minimum = 5.0;
        double maximum = 20.0;
        double intensity = 1.0;
        bool lumaCorrection = false;
    };

    explicit DS_ImportKeyingDlg(QWidget* parent);
    ~DS_ImportKeyingDlg() override;

    // Opens the file choice, then fits the first picture into the view.
    void LaunchBrowser();
    // The chosen pictures and the saved sets; a keying type still chosen
    // is saved as the last set first.
    void GetPixmapInfoAndKeyingParameters(std::vector<PixmapInfo>& images, std::list<KeyingParameters>& sets);
    // True when the file loaded into the image; failures are reported.
    static bool LoadFile(QImage& image, const PL_FileSpec& file, GUT_WaitCursorInterface* waitCursor);
    // The saved sets applied in order, each to the result of the one
    // before; the chain ends at the first null result, whose input stands.
    static QImage ApplySavedSets(const QImage& image, const std::list<KeyingParameters>& sets, UT_Progress* progress);

    // The keying filter the dialog and the import call; tests record it.
    using KeyingFilter = std::function<void(IMA_Filters::t_ColorSpace, const QColor&, int, int,
                                            IMA_Filters::t_EffectFilter, double, bool, bool, const QImage&, QImage&,
                                            const QImage&, bool, UT_Progress*)>;
    // An empty filter restores the real one.
    static void UseKeyingFilterForTests(KeyingFilter filter);

    // For tests and the import.
    int GetCurrentIndex() const { return m_currentIndex; }
    const std::vector<PixmapInfo>& GetImages() const { return m_images; }
    const std::list<KeyingParameters>& GetSavedSets() const { return m_sets; }
    QPixmap GetShownPixmap() const { return m_pixmap; }
    QImage GetWorkingImage() const { return m_image; }
    QColor GetKeyColour() const { return m_keyColour; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetKeyingType() const { return m_keyingType; }
    bool IsPicking() const { return m_dropper != nullptr; }
    CUI_EyeDropper* GetEyeDropper() const { return m_dropper; }

public slots:
    void OnBrowse();
    void FitInView();
    void OnColorChanged(const QColor& colour);
    void OnColorChanged(QRgb colour);
    void OnColorSelected(QRgb colour);
    void ColorPicked();
    void ManageColorPicking();
    void OnEffectFilterIntensityChanged();
    void OnKeyingTypeChanged(bool refresh = false);
    void OnEffectChange(bool refresh = true);
    void OnUseMatte();
    void OnLumaCorrection();
    void OnHideDamier();
    void OnMinimumChanged(int value);
    void OnMaximumChanged(int value);
    void SliderPressed();
    void SliderReleased();
    void OnPreviousImage();
    void OnNextImage();
    void OnSaveKeyingParameters();
    void OnZoomInPreview();
    void OnZoomOutPreview();

private:
    void Init();
    void UpdateCurrentBitmap(int index);
    void UpdateWithSavedKeying();
    QImage ApplyKeying(const QImage& image, bool hideCheckerboard, bool noMatte, UT_Progress* progress);
    void RefreshImageWithKeying(bool restoreTransform, bool noProgress);
    void UpdatePreview(bool fit);
    void EnableKeying(bool enable, bool refresh);
    void UpdateControls();
    void ConnectEyeDropper();
    void DisconnectEyeDropper();
    void ClearPixmapItem();

    std::vector<PixmapInfo> m_images;
    std::list<KeyingParameters> m_sets;
    int m_currentIndex = 0;

    std::unique_ptr<QGraphicsScene> m_scene;
    QGraphicsPixmapItem* m_item = nullptr;
    QPixmap m_pixmap;
    QImage m_image;
    QPixmap m_savedPixmap;
    QImage m_savedImage;
    QTransform m_savedTransform;
    QImage m_damier;
    bool m_sliderPressed = false;
    bool m_reducedPreview = false;

    int m_effectFilter = 0;
    int m_keyingType = 0;
    QColor m_keyColour = Qt::white;
    double m_minimum = 5.0;
    double m_maximum = 20.0;
    double m_intensity = 1.0;
    bool m_lumaCorrection = false;
    bool m_useMatte = false;
    bool m_hideDamier = true;
    int m_pickedKeyingIndex = 0;
    CUI_EyeDropper* m_dropper = nullptr;

    QPointer<QGraphicsView> m_view;
    QPointer<QPushButton> m_zoomIn, m_zoomOut, m_browse, m_previous, m_next, m_applyAll;
    QPointer<QLineEdit> m_filesText;
    QPointer<QToolButton> m_pick;
    QPointer<UI_ColorLabel> m_colourLabel;
    QPointer<QComboBox> m_keyingCombo, m_effectCombo, m_intensityCombo;
    QPointer<QCheckBox> m_matte, m_luma, m_damierBox;
    QPointer<QLabel> m_minimumLabel, m_maximumLabel, m_intensityLabel, m_currentLabel, m_titleLabel;
    QPointer<QSlider> m_minimumSlider, m_maximumSlider;
};
