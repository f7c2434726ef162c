/*
 * Lets the user choose how bitmaps are turned into vectors, with a preview on demand. The picture
 * comes either from files the user browses for or from a bitmap handed to the constructor, and its
 * presence enables both the preview and OK. A changed parameter or a new file only marks the
 * preview stale; the vectoriser runs when a preview is requested, and its pixmap goes into a
 * zoomable scene. The control states are recomputed in one place from the source, the stale flag
 * and the chosen type. Accepting stores the choices in statics, which the next dialog starts from.
 */
#include "GUI/ExposureSheet/DS_ImportVectorizeDlg.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

// Kept as the raw spin box value and button ids, not as the codes the getters return, so the
// constructor can put them straight back into the controls.
unsigned char DS_ImportVectorizeDlg::s_lastThreshold = 70;
int DS_ImportVectorizeDlg::s_lastVectorizeType = 0;
int DS_ImportVectorizeDlg::s_lastFilter = 0;

namespace {

QString VectorizeTr(const char* text)
{
    return QCoreApplication::translate("DS_ImportVectorizeDlg", text);
}

// Gives null when there is no dialog, or when the form has no child of that name and type, so
// callers test the result before using it.
template <class T>
T* VectorizeChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

constexpr double kVectorizeZoom = 1.1;

} // namespace

DS_ImportVectorizeDlg::DS_ImportVectorizeDlg(QWidget* parent, bool fileMode, const BM_Bitmap* source)
    : UI_DialogController(nullptr, "Import and Vectorize Dialog")
    , m_scene(std::make_unique<QGraphicsScene>())
{
    LoadDialog("forms/DS_ImportVectorizeDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // Ids follow the position in the list and advance even past a missing button, so the numbers
    // that GetVectorizeType and GetFilter rely on never shift. The slot hangs on clicked, which
    // setChecked does not emit, so preselecting a button here does not run it.
    auto group = [&](const char* box, std::initializer_list<const char*> names) {
        auto* buttons = new QButtonGroup(VectorizeChild<QGroupBox>(dialog, box));
        int id = 0;
        for (const char* name : names) {
            if (auto* button = VectorizeChild<QRadioButton>(dialog, name)) {
                buttons->addButton(button, id);
                connect(button, &QRadioButton::clicked, this, &DS_ImportVectorizeDlg::OnParametersChange);
            }
            ++id;
        }
        if (QAbstractButton* first = buttons->button(0))
            first->setChecked(true);
        return buttons;
    };
    // Both groups must exist before the spin box is connected: setting its value further down can
    // already reach UpdateGuiControlState, which dereferences them.
    m_typeGroup = group("_vectTypeGroup", {"_blackNWhiteRBtn", "_withTextureRBtn"});
    m_filterGroup = group("m_filtersGroup", {"m_noFilterButton", "m_mean5Button", "m_mean9Button", "m_highpassButton",
                                             "m_sharpeningButton"});
    m_threshold = VectorizeChild<QSpinBox>(dialog, "m_thresholdEdit");
    if (m_threshold)
        connect(m_threshold, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &DS_ImportVectorizeDlg::OnSpinBoxValueChanged);
    m_view = VectorizeChild<QGraphicsView>(dialog, "_previewGV");
    if (m_view) {
        m_view->setDragMode(QGraphicsView::ScrollHandDrag);
        m_view->setRenderHint(QPainter::Antialiasing, true);
        m_scene->setSceneRect(0, 0, 200, 200);
        m_view->setScene(m_scene.get());
    }
    m_previewButton = VectorizeChild<QPushButton>(dialog, "_previewBtn");
    m_zoomIn = VectorizeChild<QPushButton>(dialog, "_zoomInBtn");
    m_zoomOut = VectorizeChild<QPushButton>(dialog, "_zoomOutBtn");
    // Holding a zoom button down keeps scaling the view.
    for (QPushButton* zoom : {m_zoomIn.data(), m_zoomOut.data()})
        if (zoom)
            zoom->setAutoRepeat(true);
    if (UI_OKCancelButtons* bar = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        m_ok = bar->getOKButton();
    m_filesGroup = VectorizeChild<QGroupBox>(dialog, "_filesSelectionGroup");
    m_browse = VectorizeChild<QPushButton>(dialog, "_browseBtn");
    m_filesText = VectorizeChild<QLineEdit>(dialog, "_filesTxt");
    for (QWidget* widget : std::initializer_list<QWidget*>{m_filesGroup, m_browse, m_filesText})
        if (widget)
            widget->setVisible(fileMode);
    if (fileMode) {
        if (m_browse)
            connect(m_browse, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnBrowse);
    } else if (source) {
        // Works on its own copy, so the caller keeps its bitmap.
        m_source.reset(source->Duplicate());
    }
    if (m_threshold) {
        m_threshold->setValue(70);
        m_threshold->setRange(0, 100);
    }
    if (m_previewButton)
        connect(m_previewButton, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnPressPreviewBtn);
    if (m_zoomIn)
        connect(m_zoomIn, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnZoomInPreview);
    if (m_zoomOut)
        connect(m_zoomOut, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnZoomOutPreview);

    // The last accepted dialog's choices.
    if (m_threshold)
        m_threshold->setValue(s_lastThreshold);
    // An id without a button yields null, and the default first button then stays checked.
    if (QAbstractButton* type = m_typeGroup->button(s_lastVectorizeType))
        type->setChecked(true);
    if (QAbstractButton* filter = m_filterGroup->button(s_lastFilter))
        filter->setChecked(true);
    m_previewUpToDate = false;
    UpdateGuiControlState();
    // Deferred to the event loop, so the file dialog opens after construction has finished. With
    // this as the context object, the call is dropped if the controller is destroyed first.
    if (fileMode)
        QTimer::singleShot(0, this, &DS_ImportVectorizeDlg::OnBrowse);
}

DS_ImportVectorizeDlg::~DS_ImportVectorizeDlg()
{
    // The scene belongs to this controller and not to the view, so the view lets go of it before
    // it is destroyed.
    if (m_view)
        m_view->setScene(nullptr);
}

// Repeats the initial values of the statics, so the two places must change together. A dialog
// already open keeps its controls as they are.
void DS_ImportVectorizeDlg::ResetRememberedChoices()
{
    s_lastThreshold = 70;
    s_lastVectorizeType = 0;
    s_lastFilter = 0;
}

// Translates the button id into the vectoriser's type value: id 1 gives 2, and anything else,
// including no checked button (-1), gives 0.
int DS_ImportVectorizeDlg::GetVectorizeType() const
{
    return m_typeGroup->checkedId() == 1 ? 2 : 0;
}

// Button ids are consecutive but the filter codes are not, so id 3 becomes 32 and id 4 becomes
// 128. Id 0 and an empty selection both give 1.
unsigned DS_ImportVectorizeDlg::GetFilter() const
{
    switch (m_filterGroup->checkedId()) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 32;
    case 4:
        return 128;
    default:
        return 1;
    }
}

// Scales the 0 to 100 entry to a byte and drops the fraction: 70 gives 178, 50 gives 127. Without
// a spin box the result is 0.
unsigned char DS_ImportVectorizeDlg::GetThreshold() const
{
    // 100 gives 254: 100 x 2.55 is just below 255 in double precision.
    const double level = (m_threshold ? m_threshold->value() : 0) * 2.55;
    return level >= 255.0 ? 255 : static_cast<unsigned char>(level);
}

void DS_ImportVectorizeDlg::OnBrowse()
{
    BM_System* bitmaps = BM_System::GetInstance();
    if (!bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension, filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec pictures;
    pictures.IFileSpec(PL_FileSpec::PicturesFolder);
    std::vector<PL_FileSpec> files =
        GUT_FileDialog::GetOpenFileName(true, pictures, filter, GetDialog(), "ImageImport", UT_String());
    // Cancelling leaves the earlier files and source in place.
    if (files.empty())
        return;
    m_files = std::move(files);
    QString names;
    for (const PL_FileSpec& file : m_files)
        names += file.GetName(true).ToQString() + QStringLiteral(", ");
    if (m_filesText)
        m_filesText->setText(names);
    // Only the first file is loaded, as the sample for the preview; the others are just kept in
    // the list. If loading gives null, the preview and OK buttons are disabled.
    m_source.reset(bitmaps->Load(m_files.front(), 0, false));
    m_previewUpToDate = false;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnPressPreviewBtn()
{
    OnUpdatePreview();
}

void DS_ImportVectorizeDlg::OnUpdatePreview()
{
    QPixmap preview;
    {
        IM_BmpVectorize vectorizer(AS_GlobalCellIteratorObservable::GetInstance(), CAnimationSetObj::s_pAS);
        vectorizer.Init(m_source.get());
        GUT_ProgressWnd progress(m_view, nullptr, true, Qt::WindowFlags());
        vectorizer.GetPreview(preview, QRect(QPoint(0, 0), QPoint(1024, 1024)), GetThreshold(), GetFilter(),
                              BM_BmpVectorizeBase::eVectorizationType(GetVectorizeType()), &progress);
    }
    // Without a vectoriser there is no picture to show.
    if (!preview.isNull())
        OnNewPrevew(preview);
    m_scene->invalidate(m_scene->sceneRect(), QGraphicsScene::ItemLayer);
    // Set after OnNewPrevew, which refreshes the controls while the flag is still false; the
    // second refresh is what disables the preview button until something changes.
    m_previewUpToDate = true;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnParametersChange()
{
    m_previewUpToDate = false;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnSpinBoxValueChanged(int)
{
    m_previewUpToDate = false;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnUpdateFinished()
{
    m_previewUpToDate = true;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnToggleAutoRefresh(int state)
{
    // Only the checked state triggers a preview, and it does so at once.
    if (state == Qt::Checked)
        OnUpdatePreview();
}

void DS_ImportVectorizeDlg::OnNewPrevew(const QPixmap& preview)
{
    if (m_item) {
        // The same item, so the view keeps its zoom.
        m_item->setPixmap(preview);
    } else {
        // The first pixmap sets the scene rectangle and the starting zoom; the view is filled
        // completely, so a picture of other proportions extends past its edges. The scene owns the
        // item.
        m_item = m_scene->addPixmap(preview);
        m_scene->setSceneRect(0, 0, preview.width(), preview.height());
        if (m_view)
            m_view->fitInView(m_item, Qt::KeepAspectRatioByExpanding);
    }
    // Must precede the control update, which enables zooming only for a visible item.
    m_item->show();
    m_scene->invalidate(m_scene->sceneRect(), QGraphicsScene::ItemLayer);
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnZoomInPreview()
{
    if (m_view)
        m_view->scale(kVectorizeZoom, kVectorizeZoom);
}

void DS_ImportVectorizeDlg::OnZoomOutPreview()
{
    // The exact reciprocal of zooming in, so one step each way returns to the same scale.
    if (m_view)
        m_view->scale(1.0 / kVectorizeZoom, 1.0 / kVectorizeZoom);
}

// Needs both button groups, but copes with missing buttons and spin box. Call it after any change
// to the source, the stale flag, the type or the shown item.
void DS_ImportVectorizeDlg::UpdateGuiControlState()
{
    const bool source = m_source != nullptr;
    if (m_previewButton)
        m_previewButton->setEnabled(source && !m_previewUpToDate);
    if (m_ok)
        m_ok->setEnabled(source);
    const bool shown = m_item && m_item->isVisible();
    for (QPushButton* zoom : {m_zoomIn.data(), m_zoomOut.data()})
        if (zoom)
            zoom->setEnabled(shown);
    // The textured kind has its own threshold and no filter.
    const bool plain = m_typeGroup->checkedId() != 1;
    // Disabling keeps the values, so GetFilter and GetThreshold still report them for the textured
    // type, and they come back into use when the type is switched.
    for (QAbstractButton* button : m_filterGroup->buttons())
        button->setEnabled(plain);
    if (m_threshold)
        m_threshold->setEnabled(plain);
}

void DS_ImportVectorizeDlg::Accept()
{
    // A missing spin box counts as -1 and so ends in the warning, which leaves the dialog open and
    // the remembered choices unchanged.
    const int value = m_threshold ? m_threshold->value() : -1;
    if (value < 0 || value > 100) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(VectorizeTr("Error")),
                      UT_String(VectorizeTr("Please enter an integer between 0 and 100.\n[E1072]")));
        return;
    }
    // Stored only once the value has passed, so a cancelled dialog does not alter what the next
    // one starts with. The range check also guarantees that it fits the byte.
    s_lastThreshold = static_cast<unsigned char>(value);
    s_lastVectorizeType = m_typeGroup->checkedId();
    s_lastFilter = m_filterGroup->checkedId();
    UI_DialogController::Accept();
}
