/*
 * Hosts the storyline window: a form loaded at run time with a scene list, a zoom slider and a
 * graphics view that holds the timeline and its ruler. FinishCreate builds the widgets and must
 * run before setAnimationSet can show anything; until then the handlers find null pointers and
 * return. Project changes arrive through the project's notifier and lead to Rebuild or a new
 * current scene. Frame changes travel both ways between the timeline and the global cell iterator
 * observable. The slider value is the source of the zoom, and fitting the view works by setting
 * the slider.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"

#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <cmath>

SQ_TransitionManagerDlg::SQ_TransitionManagerDlg(QWidget* parent)
    : QWidget(parent)
{
    // Registration starts here, before the form exists, so iterator updates can arrive while
    // m_timeline is still null.
    setObjectName(QStringLiteral("Storyline"));
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
}

SQ_TransitionManagerDlg::~SQ_TransitionManagerDlg()
{
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    // The project held, not only the open one: a closing project's notifier
    // must not keep this window.
    if (m_sceneList)
        m_sceneList->SetAnimationSet(nullptr);
    // The notifier may have been destroyed along with its project, so the stored pointer is
    // checked with IsAlive before it is dereferenced.
    if (m_notifier && AS_DopeSheetNotifProxy::IsAlive(m_notifier))
        const_cast<AS_DopeSheetNotifProxy*>(static_cast<const AS_DopeSheetNotifProxy*>(m_notifier))
            ->RemoveObserver(this);
    m_notifier = nullptr;
}

// Maps the slider to a zoom factor along a square curve, which gives finer steps at the low end: 0
// gives 1, 50 gives 0.5 * 0.5 * 16 + 1 = 5, and 100 gives 17. fitTimelineToView holds the inverse,
// so the two formulas must change together.
float SQ_TransitionManagerDlg::ZoomOf(int value)
{
    const float v = float(value) / 100.0f;
    return v * v * 16.0f + 1.0f;
}

void SQ_TransitionManagerDlg::FinishCreate()
{
    // A second call after a successful load does nothing. After a failed load m_form is still
    // null, so a later call tries again.
    if (m_form)
        return;
    // The factory has to know the scene list class before it loads the form, or the findChild for
    // it below would find nothing.
    SQ_SceneListDlg::RegisterWidget();
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/SQ_TransitionManagerDlg.ui"), true);
    QFile file(path.ToQString());
    if (!path.empty() && file.open(QIODevice::ReadOnly)) {
        UI_WidgetFactory factory;
        m_form = factory.load(&file, this);
        file.close();
    }
    // Title and icon are set before the form is checked, so even a window without a form carries
    // them.
    const QString title = QCoreApplication::translate("SQ_TransitionManagerDlg", "Storyline");
    setWindowTitle(title);
    const UT_String icon = UT_CoreConfig::GetString(UT_ConfigCore::eAppIconSmall);
    if (!icon.empty())
        setWindowIcon(QIcon(RM_RenderResource::RM_LoadPixmap(icon)));
    if (!m_form)
        return; // an empty window: the resources are broken
    m_form->setFocusPolicy(Qt::StrongFocus);
    m_form->setWindowTitle(title);
    m_form->move(0, 0);

    if (auto* zoom = m_form->findChild<QLabel*>(QStringLiteral("zoomLabel"))) {
        zoom->setText(QString());
        zoom->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String("icons/magnifier.png")));
    }
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    GUT_Action* play = accelerators ? accelerators->GetAction(QStringLiteral("playbackPlayStopWithTransitions")) : nullptr;
    auto* playButton = m_form->findChild<QToolButton*>(QStringLiteral("playButton"));
    // The button shares the application's playback action. If the services, the accelerators, the
    // action or the button is missing, the rest of the window is still built.
    if (play && playButton) {
        play->addTo(playButton);
        playButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    // Copies each active colour to the inactive group, so the form keeps the same colours when its
    // window loses focus. The view gets the same palette below.
    QPalette palette = m_form->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setColor(QPalette::Inactive, QPalette::ColorRole(role),
                         palette.color(QPalette::Active, QPalette::ColorRole(role)));
    m_form->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_form);

    m_view = m_form->findChild<QGraphicsView*>(QStringLiteral("timelineContainer"));
    m_slider = m_form->findChild<QSlider*>(QStringLiteral("scaleSlider"));
    if (m_slider)
        connect(m_slider, &QSlider::valueChanged, this, &SQ_TransitionManagerDlg::onScaleChanged);
    if (m_view) {
        m_view->setPalette(palette);
        const QBrush background(palette.color(m_form->backgroundRole()));
        m_view->setBackgroundBrush(background);
        m_scene = new QGraphicsScene(this);
        m_scene->setBackgroundBrush(background);
        m_view->setScene(m_scene);
        m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        m_timeline = new SQ_TransitionTimelineWidget(m_view);
        m_timeline->setPos(0, 0);
        m_ruler = new SQ_StorylineTimingControl(m_view, m_timeline, SQ_StorylineTimingControl::eRuler);
        // Negative y puts the ruler above the timeline, which starts at 0. With a control height
        // of 20 the ruler sits at -24 and the margin at -28, 4 further up and also 4 to the left.
        m_ruler->setPos(0, -4 - SQ_StorylineTimingControl::controlHeight());
        auto* margin = new SQ_StorylineTimingControl(m_view, m_timeline, SQ_StorylineTimingControl::eMargin);
        margin->setPos(-4, -8 - SQ_StorylineTimingControl::controlHeight());
        m_scene->addItem(margin);
        m_scene->addItem(m_ruler);
        // addItem hands ownership of the item to the scene, which is itself a child of this
        // window.
        m_scene->addItem(m_timeline);
        connect(m_timeline, &SQ_TransitionTimelineWidget::updateCellIterator, this,
                &SQ_TransitionManagerDlg::OnUpdateTimeline);
    }
    // Found by type, not by name. The connections below need the timeline too, so this step comes
    // after the view is set up.
    m_sceneList = m_form->findChild<SQ_SceneListDlg*>();
    if (m_sceneList) {
        m_sceneList->FinishCreateAsSubview();
        if (m_timeline) {
            connect(m_sceneList, &SQ_SceneListDlg::sceneChanged, m_timeline,
                    &SQ_TransitionTimelineWidget::onDopesheetChange);
            connect(m_sceneList, &SQ_SceneListDlg::transitionWanted, m_timeline,
                    &SQ_TransitionTimelineWidget::selectTransitionAfter);
        }
    }
}

// Switches the window to another project, or to none when set is null. The old notifier is
// released before the new one is stored, so this window observes at most one project at a time.
void SQ_TransitionManagerDlg::setAnimationSet(CAnimationSetObj* set)
{
    if (m_sceneList)
        m_sceneList->SetAnimationSet(set);
    if (m_notifier && AS_DopeSheetNotifProxy::IsAlive(m_notifier))
        const_cast<AS_DopeSheetNotifProxy*>(static_cast<const AS_DopeSheetNotifProxy*>(m_notifier))
            ->RemoveObserver(this);
    // Cleared first because a null project, or one without a notifier, skips the assignment below
    // and would leave the old pointer behind.
    m_notifier = nullptr;
    m_set = set;
    if (set && set->GetDopeSheetNotifProxy()) {
        set->GetDopeSheetNotifProxy()->AddObserver(this);
        m_notifier = set->GetDopeSheetNotifProxy();
    }
    Rebuild();
}

void SQ_TransitionManagerDlg::Rebuild()
{
    if (!m_timeline)
        return;
    m_timeline->refreshContent(m_set);
    // Called directly because refreshing the content does not move the slider, so valueChanged
    // would not fire. Without a slider the timeline's present zoom is applied again to the new
    // content.
    if (m_slider)
        onScaleChanged();
    else
        m_timeline->setZoom(m_timeline->zoom());
    if (m_ruler)
        m_ruler->update();
}

void SQ_TransitionManagerDlg::onScaleChanged()
{
    if (m_timeline && m_slider) {
        m_timeline->setZoom(ZoomOf(m_slider->value()));
        if (m_ruler)
            m_ruler->Refit();
    }
}

// Picks the slider value at which all frames span the visible width. It runs on each resize and
// show, so a zoom chosen by hand lasts only until the next of these.
void SQ_TransitionManagerDlg::fitTimelineToView()
{
    if (!m_timeline || !m_view || !m_slider)
        return;
    const QRect viewport(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value(),
                         m_view->viewport()->width() - 1, m_view->viewport()->height() - 1);
    // Only the width of the mapped rectangle is used; the scroll position has no effect on the
    // result.
    const QRectF mapped = m_view->transform().inverted().mapRect(QRectF(viewport));
    const int frames = m_timeline->getNFrames();
    // Guards the division below; an empty timeline leaves the slider where it is.
    if (frames <= 0)
        return;
    // Solves ZoomOf for the slider, 0.0625 being 1/16. A width of 1000 for 200 frames needs zoom
    // 5: (5 - 1) * 0.0625 = 0.25, whose root 0.5 gives slider value 50.
    const double ratio = (mapped.width() / frames - 1.0) * 0.0625;
    // Negative when there is less than one unit of width per frame, for example 500 for 1000
    // frames. The curve cannot go below zoom 1 and the root would be invalid, so the slider goes
    // to its minimum.
    if (ratio < 0)
        m_slider->setValue(m_slider->minimum());
    else
        m_slider->setValue(int(100.0 * std::sqrt(ratio)));
}

void SQ_TransitionManagerDlg::resizeEvent(QResizeEvent* event)
{
    fitTimelineToView();
    QWidget::resizeEvent(event);
}

void SQ_TransitionManagerDlg::showEvent(QShowEvent* event)
{
    fitTimelineToView();
    QWidget::showEvent(event);
}

// Passes a change made in the timeline on to the global observable, naming this window as the
// first argument.
void SQ_TransitionManagerDlg::OnUpdateTimeline(const AS_CellIteratorObserverData& record)
{
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(this, record);
}

void SQ_TransitionManagerDlg::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (!m_timeline)
        return;
    // The frame is read from the global observable, not from the record; the record only decides
    // whether the playback state is updated as well.
    m_timeline->onUpdateTimeline(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
    if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
        m_timeline->onPlaybackStateUpdate(data);
}

void SQ_TransitionManagerDlg::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Nothing is done ahead of the switch; the work follows with eCurrentSceneChanged.
    if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    // Tested before the subject, so a change of current scene only informs the timeline and never
    // causes a full rebuild, whatever subject it carries.
    if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanged) {
        if (m_timeline && m_set)
            m_timeline->onDopesheetChange(m_set->GetCurrentDopeSheet());
        return;
    }
    const bool sceneKind = data.subject == AS_DopeSheetUpdateData::eSceneSubject &&
                           (data.kind == AS_DopeSheetUpdateData::eSceneAdded ||
                            data.kind == AS_DopeSheetUpdateData::eSceneDeleted || data.kind == 3 ||
                            data.kind == AS_DopeSheetUpdateData::eSceneReordered ||
                            data.kind == AS_DopeSheetUpdateData::eSceneVisibilityChanged ||
                            data.kind == AS_DopeSheetUpdateData::eScenePropertiesChanged);
    // Subjects 1 to 9 rebuild for any kind that gets this far, while the scene subject is also
    // accepted for the kinds listed above.
    if (sceneKind || (data.subject >= 1 && data.subject <= 9))
        Rebuild();
}

// This and the commands below are forwarded to the scene list. Without one the commands do nothing
// and the update handlers leave cmdUI untouched.
void SQ_TransitionManagerDlg::OnNewScene()
{
    if (m_sceneList)
        m_sceneList->OnNewScene();
}

void SQ_TransitionManagerDlg::OnDeleteScene()
{
    if (m_sceneList)
        m_sceneList->OnDeleteScene();
}

void SQ_TransitionManagerDlg::OnMakeCurrent()
{
    if (m_sceneList)
        m_sceneList->OnMakeCurrent();
}

void SQ_TransitionManagerDlg::OnUpdateDeleteScene(GUT_CmdUI* cmdUI)
{
    if (m_sceneList)
        m_sceneList->OnUpdateDeleteScene(cmdUI);
}

void SQ_TransitionManagerDlg::OnUpdateMakeCurrent(GUT_CmdUI* cmdUI)
{
    if (m_sceneList)
        m_sceneList->OnUpdateMakeCurrent(cmdUI);
}
