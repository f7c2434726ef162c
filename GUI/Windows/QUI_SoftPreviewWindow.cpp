/*
 * Shows the rendered preview of one frame and starts the rendering of more. User choices and scene
 * or frame changes set the shared members for scene, frame, quality and render mode;
 * UpdateWidgetsState then brings the widgets in line with them and the preview cache. A render
 * request runs through OnRenderButtonClicked, which works out the frame range, to OnRender, which
 * has the cache generate the pictures behind a progress window. Rendering needs a document, so
 * SetWorkingDoc has to come first.
 */
#include "GUI/Windows/QUI_SoftPreviewWindow.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {
const UT_String kPreviewSection("PreviewWnd");
const UT_String kSyncKey("linkToCurrentFrame");
const UT_String kQualityKey("RenderingQuality");
const UT_String kRangeKey("RenderRange");

// The index is the row of the quality box, so the rows must keep the order of the enum's values.
// Out-of-range input is clamped: -1 becomes 0 and 7 becomes 2.
GUT_PreviewCacheInterface::eQuality Quality(int index)
{
    return static_cast<GUT_PreviewCacheInterface::eQuality>(std::clamp(index, 0, 2));
}

// Does nothing without the application services or when nothing plays, so callers need not check
// first.
void StopPlayback()
{
    QUI_AppServices* app = QUI_AppServices::Get();
    if (app && app->InPlayback())
        app->StopPlayback();
}
} // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(nullptr))
{
    m_scene->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
    setScene(m_scene);
    // The item is made once with an empty pixmap and later only given new pictures, so m_item
    // stays valid as long as the scene does.
    m_item = m_scene->addPixmap(QPixmap());
}

PreviewWidget::~PreviewWidget()
{
    // The scene has no parent and a view does not own its scene, so it is deleted here, once the
    // view has let go of it. The pixmap item goes with it.
    setScene(nullptr);
    delete m_scene;
}

void PreviewWidget::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    // Fits the picture again to the new size. With no picture yet the rectangle is null and
    // fitInView does nothing.
    fitInView(m_item->boundingRect(), Qt::KeepAspectRatio);
}

QUI_SoftPreviewWindow::QUI_SoftPreviewWindow(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{
    setWindowTitle(tr("Effect Preview"));
    // Read when a window shows it: docked, the panel never does.
    const UT_String icon = UT_CoreConfig::GetString(UT_ConfigCore::eAppIconSmall);
    // Both lambdas hold their own copy of the icon name, because they may run after the
    // constructor has returned.
    setWindowIcon(RM_DeferredIcon::Make([icon] { return QIcon(RM_RenderResource::RM_LoadPixmap(icon)); },
                                        [icon] { return RM_CoreResource::RM_GetResourcePath(icon, false).empty(); }));
    QPalette look = palette();
    // Copies the active brushes over the inactive ones, so the panel looks the same when its
    // window loses the focus.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        look.setBrush(QPalette::Inactive, r, look.brush(QPalette::Active, r));
    }
    setPalette(look);

    m_stack = new QStackedWidget(this);
    m_preview = new PreviewWidget(this);
    m_sync = new QCheckBox(tr("Sync Current Frame"), this);
    m_renderButton = new QToolButton(this);
    m_renderButton->setText(tr("Render"));
    m_renderButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_clear = new QAction(tr("Clear"), this);
    m_renderSingle = new QAction(tr("Render Single Frame"), this);
    m_renderRange = new QAction(tr("Render Playback Range"), this);
    m_renderFromCurrent = new QAction(tr("Render from Current Frame"), this);
    for (QAction* action : {m_renderSingle, m_renderRange, m_renderFromCurrent})
        action->setCheckable(true);
    auto* menu = new QMenu(this);
    menu->addAction(m_renderSingle);
    menu->addAction(m_renderRange);
    menu->addAction(m_renderFromCurrent);
    menu->addSeparator();
    menu->addAction(m_clear);
    m_renderButton->setMenu(menu);

    m_quality = new QComboBox(this);
    // The row number is what gets stored as the quality and what OnRender turns into a divisor, so
    // reordering these rows would change the meaning of saved settings. The texts are replaced
    // once the camera size is known.
    m_quality->addItem(tr("Quarter Size"));
    m_quality->addItem(tr("Half Size"));
    m_quality->addItem(tr("Full Size"));

    auto* notice = new QFrame;
    notice->setFrameShape(QFrame::Box);
    notice->setLineWidth(1);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->addStretch();
    noticeRow->addWidget(new QLabel(tr("No Preview Available"), notice));
    noticeRow->addStretch();
    auto* noticeColumn = new QVBoxLayout(notice);
    noticeColumn->addStretch();
    noticeColumn->addLayout(noticeRow);
    noticeColumn->addStretch();
    // The order fixes the page numbers that UpdateWidgetsState uses: 0 for the notice, 1 for the
    // picture. The notice was made without a parent and gets one here.
    m_stack->addWidget(notice);
    m_stack->addWidget(m_preview);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_stack);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_renderButton);
    controls->addStretch();
    controls->addWidget(m_quality);
    controls->addStretch();
    controls->addWidget(m_sync);
    column->addLayout(controls);

    connect(menu, &QMenu::aboutToShow, this, &QUI_SoftPreviewWindow::OnMenuAboutToShow);
    connect(m_renderButton, &QToolButton::clicked, this, &QUI_SoftPreviewWindow::OnRenderButtonClicked);
    // activated fires only on a choice by the user, so setting the stored row below neither stops
    // playback nor refreshes the panel early.
    connect(m_quality, QOverload<int>::of(&QComboBox::activated), this,
            &QUI_SoftPreviewWindow::OnQualityComboActivated);
    connect(m_sync, &QCheckBox::clicked, this, &QUI_SoftPreviewWindow::UpdateWidgetsState);
    connect(m_clear, &QAction::triggered, this, &QUI_SoftPreviewWindow::OnClearCache);
    connect(m_renderSingle, &QAction::triggered, this, &QUI_SoftPreviewWindow::OnRenderSingleSelected);
    connect(m_renderRange, &QAction::triggered, this, &QUI_SoftPreviewWindow::OnRenderRangeSelected);
    connect(m_renderFromCurrent, &QAction::triggered, this, &QUI_SoftPreviewWindow::OnRenderFromCurrentSelected);

    PR_Preferences* preferences = PR_Preferences::GetInstance();
    m_sync->setChecked(preferences->LoadUserPref(kPreviewSection, kSyncKey, 1) == 1);
    m_quality->setCurrentIndex(std::clamp(preferences->LoadUserPref(kPreviewSection, kQualityKey, 0), 0, 2));
    // The mode is taken as stored, without clamping; UpdateWidgetsState and OnRenderButtonClicked
    // both cope with a value outside the three modes.
    m_renderMode = preferences->LoadUserPref(kPreviewSection, kRangeKey, 0);

    // No document is set yet, so the first scene comes from the global animation set. An id of -1
    // stands for no scene.
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    const CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    m_previewScene = scene ? scene->GetId() : -1;
    m_previewFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    // Must follow the combo box before the first UpdateWidgetsState, which reads the member and
    // not the box.
    m_qualityIndex = m_quality->currentIndex();
    UpdateWidgetsState();
}

QUI_SoftPreviewWindow::~QUI_SoftPreviewWindow()
{
    // The child widgets are deleted later, by the base class destructor, so the check box can
    // still be read here.
    StoreSettings();
}

void QUI_SoftPreviewWindow::StoreSettings() const
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->StoreUserPref(kPreviewSection, kSyncKey, m_sync->isChecked() ? 1 : 0);
    preferences->StoreUserPref(kPreviewSection, kQualityKey, m_qualityIndex);
    preferences->StoreUserPref(kPreviewSection, kRangeKey, m_renderMode);
}

QAction* QUI_SoftPreviewWindow::GetRenderAction(RenderMode mode) const
{
    switch (mode) {
    case eSingleFrame: return m_renderSingle;
    case ePlaybackRange: return m_renderRange;
    case eFromCurrentFrame: return m_renderFromCurrent;
    }
    // Reached only for a value outside the enum; callers that pass a stored number should expect
    // null.
    return nullptr;
}

// The scene comes from the document but the frame from the global cell iterator. Without a
// document or a current scene the id becomes -1, while the frame is still taken.
void QUI_SoftPreviewWindow::TakeCurrentFrame()
{
    CAnimationSetObj* set = m_doc ? m_doc->GetAnimationSet() : nullptr;
    const CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    m_previewScene = scene ? scene->GetId() : -1;
    m_previewFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
}

void QUI_SoftPreviewWindow::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_doc = doc;
    // With no document the panel keeps its last scene, frame and picture; rendering stops working
    // because OnRenderButtonClicked returns early.
    if (!doc)
        return;
    TakeCurrentFrame();
    UpdateWidgetsState();
    if (GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get())
        cache->clearCache();
}

void QUI_SoftPreviewWindow::Refresh()
{
    UpdateWidgetsState();
}

void QUI_SoftPreviewWindow::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&)
{
    UpdateWidgetsState();
}

void QUI_SoftPreviewWindow::OnUpdateCellIterator(const AS_CellIteratorObserverData&)
{
    // With syncing off the preview stays on the frame taken last, however the current frame moves.
    if (!m_doc || !m_sync->isChecked())
        return;
    TakeCurrentFrame();
    UpdateWidgetsState();
}

// Brings the size texts, the picture and the button text in line with the members. The camera size
// is compared before the cache is asked for a picture, because a new size clears the cache.
void QUI_SoftPreviewWindow::UpdateWidgetsState()
{
    GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get();
    if (m_doc) {
        if (m_sync->isChecked())
            TakeCurrentFrame();
        if (const CAnimationSetObj* set = m_doc->GetAnimationSet()) {
            const int width = set->GetCameraWidth();
            const int height = set->GetCameraHeight();
            // Remembering the last size keeps ordinary refreshes from clearing the cache; only a
            // real change does.
            if (width != m_lastCameraWidth || height != m_lastCameraHeight) {
                m_lastCameraWidth = width;
                m_lastCameraHeight = height;
                // Whole-number division: a camera of 1920 x 1080 gives 480 x 270 here and 960 x
                // 540 for half size.
                m_quality->setItemText(0, tr("Quarter Size (%1 x %2)").arg(width / 4).arg(height / 4));
                m_quality->setItemText(1, tr("Half Size (%1 x %2)").arg(width / 2).arg(height / 2));
                m_quality->setItemText(2, tr("Full Size (%1 x %2)").arg(width).arg(height));
                if (cache)
                    cache->clearCache();
            }
        }
    }

    const GUT_PreviewCacheInterface::eQuality quality = Quality(m_qualityIndex);
    if (cache && cache->isPreviewAvailable(m_previewScene, m_previewFrame, quality)) {
        m_preview->GetItem()->setPixmap(cache->getPreview(m_previewScene, m_previewFrame, quality));
        const QRectF bounds = m_preview->GetItem()->boundingRect();
        // A scene's automatic rectangle grows but does not shrink, so without this a quarter-size
        // picture shown after a full-size one would sit in an area still measured for the larger.
        m_preview->setSceneRect(bounds);
        m_preview->fitInView(bounds, Qt::KeepAspectRatio);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(0);
        m_preview->setEnabled(true);
    }

    switch (m_renderMode) {
    case eSingleFrame: m_renderButton->setText(tr("Render Single Frame")); break;
    case ePlaybackRange: m_renderButton->setText(tr("Render Playback Range")); break;
    case eFromCurrentFrame: m_renderButton->setText(tr("Render from Current Frame")); break;
    // An unknown stored mode leaves the button's text as it was, "Render" at first.
    default: break;
    }
}

void QUI_SoftPreviewWindow::OnQualityComboActivated(int index)
{
    StopPlayback();
    m_qualityIndex = index;
    UpdateWidgetsState();
}

// Picking a mode in the menu also starts a render in that mode.
void QUI_SoftPreviewWindow::SelectRenderMode(int mode)
{
    m_renderMode = mode;
    UpdateWidgetsState();
    // The zero delay lets the menu close and its handler return before rendering opens a progress
    // window. As the timer is tied to this panel, the call is dropped if the panel is destroyed
    // first.
    QTimer::singleShot(0, this, &QUI_SoftPreviewWindow::OnRenderButtonClicked);
}

void QUI_SoftPreviewWindow::OnRenderSingleSelected()
{
    SelectRenderMode(eSingleFrame);
}

void QUI_SoftPreviewWindow::OnRenderRangeSelected()
{
    SelectRenderMode(ePlaybackRange);
}

void QUI_SoftPreviewWindow::OnRenderFromCurrentSelected()
{
    SelectRenderMode(eFromCurrentFrame);
}

void QUI_SoftPreviewWindow::OnClearCache()
{
    if (GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get())
        cache->clearCache();
    // Refreshes after the clearing, so that the panel does not go on showing a picture the cache
    // has dropped.
    UpdateWidgetsState();
}

void QUI_SoftPreviewWindow::OnMenuAboutToShow()
{
    const GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get();
    const int used = cache ? static_cast<int>(cache->usedAt()) : 0;
    m_clear->setText(tr("Clear (%1% used)").arg(used));
    // Clicking a checkable action toggles its own mark, so the three are set afresh from
    // m_renderMode each time the menu opens. That leaves at most one marked.
    m_renderSingle->setChecked(m_renderMode == eSingleFrame);
    m_renderRange->setChecked(m_renderMode == ePlaybackRange);
    m_renderFromCurrent->setChecked(m_renderMode == eFromCurrentFrame);
}

void QUI_SoftPreviewWindow::OnRenderButtonClicked()
{
    if (!m_doc)
        return;
    // Taken even when syncing is off: a render always starts from the current frame or the
    // playback range, not from the frame the preview was left on.
    TakeCurrentFrame();
    int first = 0, last = 0;
    CAnimationSetObj* set = m_doc->GetAnimationSet();
    if (CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr)
        scene->GetSPCompositionOrder()->GetFrameRange(first, last);
    const SPO_SettingsMgr* settings = m_doc->GetSPOSettingMgr();
    // With frame 12 current and playback set to 5 to 20, a single frame gives 12 to 12, the
    // playback range 5 to 20, and rendering from the current frame 12 to 20. An unknown mode acts
    // like a single frame. The scene's own range serves only when the document has no settings
    // manager.
    int from = m_previewFrame, to = m_previewFrame;
    if (m_renderMode == ePlaybackRange) {
        from = settings ? settings->GetPlaybackStartFrame() : first;
        to = settings ? settings->GetPlaybackEndFrame() : last;
    } else if (m_renderMode == eFromCurrentFrame) {
        to = settings ? settings->GetPlaybackEndFrame() : last;
    }
    OnRender(m_previewScene, from, to);
    UpdateWidgetsState();
}

void QUI_SoftPreviewWindow::OnRender(const AS_DopeSheetId& scene, int from, int to)
{
    StopPlayback();
    // An end before the start is raised to it, so one frame is still rendered: starting at 30 with
    // playback ending at 20 gives 30 to 30.
    to = std::max(to, from);
    const CAnimationSetObj* set = m_doc ? m_doc->GetAnimationSet() : nullptr;
    const std::int64_t height = set ? set->GetCameraHeight() : 0;
    // The progress range counts picture rows at the chosen quality. Frames 1 to 100 of a camera
    // 1080 high at half size make 100 * 1080 / 2 = 54000 steps.
    const std::int64_t divisor = m_qualityIndex == 0 ? 4 : m_qualityIndex == 1 ? 2 : 1;
    // Long ranges of tall frames outgrow an int.
    const std::int64_t steps = (static_cast<std::int64_t>(to) - from + 1) * height / divisor;
    {
        // The enclosing block ends the progress window's life before the panel is refreshed below.
        GUT_ProgressWnd progress(this, nullptr, true, Qt::WindowFlags());
        progress.setCaption(UT_String(tr("Rendering Preview")));
        progress.setCancelButtonText(tr("Stop"));
        // Clamped to what an int can hold; without an animation set the height is zero and so is
        // the range.
        progress.SetRange(0, static_cast<unsigned>(std::clamp<std::int64_t>(steps, 0, INT_MAX)), 1);
        progress.SetPos(0);
        progress.Show();
        progress.PeekAndPump();
        if (GUT_PreviewCacheInterface* cache = GUT_PreviewCacheInterface::Get())
            cache->generatePreview(scene, from, to, Quality(m_qualityIndex), &progress);
    }
    UpdateWidgetsState();
}
