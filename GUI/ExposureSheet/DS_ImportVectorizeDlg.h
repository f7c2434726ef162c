#pragma once

// DS_ImportVectorizeDlg: how pictures are turned into vector drawings: black
// and white or with texture, one noise filter and a threshold from 0 to 100,
// with a preview of the first picture. In file mode it also chooses the
// picture files; in bitmap mode it previews a bitmap handed in (a scan). It
// changes nothing: the import reads the choices once the dialog is accepted.
// An accepted dialog's choices open the next one while the program runs.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QPixmap>
#include <QPointer>

#include <memory>
#include <vector>

class BM_Bitmap;
class QButtonGroup;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class DS_ImportVectorizeDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // `source` (bitmap mode only) is duplicated.
    DS_ImportVectorizeDlg(QWidget* parent, bool fileMode, const BM_Bitmap* source);
    ~DS_ImportVectorizeDlg() override;

    // 2 with texture, else 0.
    int GetVectorizeType() const;
    // The filter's bit: 1 none, 2 mean 5, 4 mean 9, 32 high-pass, 128 sharpening.
    unsigned GetFilter() const;
    // The threshold as a level from 0 to 255.
    unsigned char GetThreshold() const;
    std::vector<PL_FileSpec> GetFilesList() const { return m_files; }

    // The remembered choices, back to the first dialog's.
    static void ResetRememberedChoices();
    static unsigned char LastThreshold() { return s_lastThreshold; }
    static int LastVectorizeType() { return s_lastVectorizeType; }
    static int LastFilter() { return s_lastFilter; }

    const BM_Bitmap* GetSourceBitmap() const { return m_source.get(); }
    bool IsPreviewUpToDate() const { return m_previewUpToDate; }
    QGraphicsPixmapItem* GetPreviewItem() const { return m_item; }

public slots:
    void Accept() override;
    void OnBrowse();
    void OnPressPreviewBtn();
    void OnUpdatePreview();
    void OnParametersChange();
    void OnSpinBoxValueChanged(int value);
    void OnUpdateFinished();
    void OnToggleAutoRefresh(int state);
    void OnNewPrevew(const QPixmap& preview);
    void OnZoomInPreview();
    void OnZoomOutPreview();

private:
    void UpdateGuiControlState();

    static unsigned char s_lastThreshold;
    static int s_lastVectorizeType;
    static int s_lastFilter;

    std::vector<PL_FileSpec> m_files;
    std::unique_ptr<BM_Bitmap> m_source;
    std::unique_ptr<QGraphicsScene> m_scene;
    QGraphicsPixmapItem* m_item = nullptr;
    bool m_previewUpToDate = false;

    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_filterGroup = nullptr;
    QPointer<QSpinBox> m_threshold;
    QPointer<QGraphicsView> m_view;
    QPointer<QPushButton> m_previewButton, m_zoomIn, m_zoomOut, m_browse, m_ok;
    QPointer<QGroupBox> m_filesGroup;
    QPointer<QLineEdit> m_filesText;
};
