/*
 * Shows the selected browser item as a picture that can be scrubbed and played. SelectItem works
 * out what the item is and its frame count, and DrawFrame renders one frame into m_canvas and
 * caches the pixmap by frame number. Playback goes through the slider: the timer moves it, and its
 * valueChanged signal draws. Enable recomputes m_showing, without which DrawFrame only clears the
 * picture, so it has to run before drawing whenever the selection, the visibility or the preview
 * switch changes.
 */
#include "GUI/Templates/QV_PreviewCtrl.h"

#include "Service/Scene/AS_CellIterator.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

QV_PreviewCtrl::QV_PreviewCtrl(QV_ItemCol& items, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
    , m_timer(this)
    , m_renderer(true, true, false, false, true, true, false)
{
    setObjectName(QStringLiteral("Template Browser Preview Ctrl"));
    m_canvas.SetBackground(Background());
    SetupRenderer();

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("preview label"));
    m_picture->setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Sunken));
    m_picture->setAutoFillBackground(true);
    m_picture->setBackgroundRole(QPalette::Window);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    // Below 75 by 60 the controls hide instead of holding the widget's size.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_row = new QHBoxLayout();
    m_row->setContentsMargins(5, 5, 5, 5);
    m_row->setSpacing(6);
    m_enableBox = new QCheckBox(this);
    m_enableBox->setObjectName(QStringLiteral("enable button"));
    m_enableBox->setFixedSize(20, 20);
    m_enableBox->setChecked(true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("frame slider"));
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_playButton = new QToolButton(this);
    m_playButton->setObjectName(QStringLiteral("Play-Stop"));
    m_playButton->setFixedSize(20, 20);
    m_playButton->setCheckable(true);
    m_playButton->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(
        UT_String("icons/TemplateBrowserLib/play.png"), UT_String("icons/TemplateBrowserLib/stop.png"),
        palette().color(QPalette::Button).rgb()));
    m_row->addWidget(m_enableBox);
    m_row->addWidget(m_slider);
    m_row->addWidget(m_playButton);
    m_layout->addLayout(m_row);

    // Connected after the check box got its initial state, so that setChecked call does not run
    // OnEnableButton during construction.
    connect(m_playButton, &QToolButton::toggled, this, &QV_PreviewCtrl::OnPlayStop);
    connect(m_enableBox, &QCheckBox::toggled, this, &QV_PreviewCtrl::OnEnableButton);
    connect(m_slider, &QSlider::valueChanged, this, &QV_PreviewCtrl::OnFrameSliderValueChanged);
    connect(&m_timer, &QTimer::timeout, this, &QV_PreviewCtrl::OnTimeout);
    Enable();
    if (isVisible())
        DrawFrame(m_currentFrame);
}

QV_PreviewCtrl::~QV_PreviewCtrl()
{
    // The timer stops first so that no tick arrives while the cache and the media are being given
    // up.
    m_timer.stop();
    m_cache.clear();
    ReleaseMedia();
}

VS_RGBA QV_PreviewCtrl::Background() const
{
    const QColor colour = palette().color(QPalette::Base);
    return VS_RGBA(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()), 255);
}

void QV_PreviewCtrl::SetupRenderer()
{
    // The picture size is handed over here, so this has to run again whenever m_pictureWidth or
    // m_pictureHeight changes; SizeUI does that.
    m_frameRenderer.Setup(true, unsigned(m_pictureWidth), unsigned(m_pictureHeight), &m_canvas, nullptr, &m_renderer,
                          32);
}

void QV_PreviewCtrl::ReleaseMedia()
{
    AS_MediaObj* media = m_media.get();
    // The shared pointer lets go first, so the manager is asked to release an object this control
    // no longer holds. The raw pointer only names it.
    m_media.reset();
    if (media && m_animationSet && m_animationSet->GetMediaManager())
        m_animationSet->GetMediaManager()->ReleaseMediaObj(media);
}

int QV_PreviewCtrl::FramesOf(CDopeSheetObj* scene)
{
    // The last frame index plus one: a maximum range of 23 gives 24 frames. Without a scene the
    // result is -1, which fails the two-frame test for playing.
    return scene ? scene->GetDSMaxRange() + 1 : -1;
}

void QV_PreviewCtrl::SelectItem(const QV_ItemId& id)
{
    // Selecting the same item again keeps its frame and cached pictures, while its frame count is
    // worked out anew below.
    if (id != m_selected) {
        m_selected = 0;
        m_timer.stop();
        // With m_selected at 0 this turns m_showing off, so a slider signal raised by the reset
        // clears the picture instead of drawing media about to be released.
        Enable();
        ReleaseMedia();
        m_frameCount = 0;
        m_currentFrame = 0;
        m_cache.clear();
        m_renderer.FreeTextureMemory();
    }
    if (!m_animationSet)
        return;
    if (m_previewOn) {
        const QV_ItemElem& entry = m_items.At(id);
        m_frameCount = 0;
        // m_selected is set only in a branch that recognises the item. An item that fits none,
        // such as a sound file, leaves it at 0 after a change of selection, and the preview stays
        // empty.
        if (!entry.GetNode() && entry.GetDrawingId() != -1 && entry.GetDrawingObj()) {
            // A single drawing has one frame, so it is shown but the slider and play button stay
            // disabled.
            m_frameCount = 1;
            m_selected = id;
        } else if (entry.IsDopeSheet() && entry.GetDopeSheet()) {
            m_frameCount = FramesOf(entry.GetDopeSheet());
            m_selected = id;
        } else if (auto* leaf = dynamic_cast<QV_TemplateNode*>(entry.GetNode());
                   leaf && leaf->GetFileType() != QV_Node::eSoundFileNode && m_animationSet->GetMediaManager()) {
            AS_MediaManager* manager = m_animationSet->GetMediaManager();
            UT_SharedPtr<AS_MediaObj> media(manager->FindOrAddTemplate(*leaf));
            AS_CellIterator cells;
            if (media.get() && media->GetCellIterator(cells)) {
                // A template is seen as it would be in a new scene of this
                // project: the default levels (its camera the project's).
                if (CDopeSheetObj* templateScene = media->GetDopeSheet())
                    templateScene->AddDefaultLevels(m_animationSet->GetCameraWidth(),
                                                    m_animationSet->GetCameraHeight());
                m_frameCount = FramesOf(media->GetDopeSheet());
                // The previous media goes back to the manager before m_media is overwritten, or it
                // would not be released through it.
                ReleaseMedia();
                m_media = media;
                m_selected = id;
            } else if (media.get()) {
                // Media without cells cannot be shown. It is given back in the same order as in
                // ReleaseMedia: the shared pointer first, then the manager.
                AS_MediaObj* failed = media.get();
                media.reset();
                manager->ReleaseMediaObj(failed);
            }
        }
    } else {
        // With the preview off the item is still remembered, so that OnEnableButton can select it
        // again when the box is checked.
        m_selected = id;
        m_frameCount = 0;
    }
    Enable();
    if (isVisible())
        DrawFrame(m_currentFrame);
}

void QV_PreviewCtrl::Enable()
{
    // isVisible() is false until the widget is shown and while SizeUI hides the controls, so
    // nothing is rendered at those times.
    m_showing = m_playButton && m_playButton->isVisible() && m_selected != 0 && m_animationSet && m_previewOn;
    const bool usable = m_showing && m_frameCount >= 2;
    {
        // The button mirrors the timer. Unblocked, setChecked would emit toggled and come back
        // here through OnPlay or OnStop.
        const QSignalBlocker blocker(m_playButton);
        m_playButton->setEnabled(usable);
        m_playButton->setChecked(m_timer.isActive());
    }
    m_slider->setEnabled(usable);
    if (usable) {
        // The slider is not blocked, so a changed value reaches m_currentFrame through
        // valueChanged. With the slider at 10 and 5 frames, setRange(0, 4) pulls both to 4.
        m_slider->setRange(0, m_frameCount - 1);
        m_slider->setValue(m_currentFrame);
    } else {
        m_slider->setRange(0, 1);
        m_slider->setValue(0);
    }
}

void QV_PreviewCtrl::DrawFrame(int frame)
{
    if (!m_showing) {
        m_picture->setPixmap(QPixmap());
        m_picture->setAutoFillBackground(true);
        return;
    }
    const auto cached = m_cache.find(frame);
    if (cached != m_cache.end()) {
        m_picture->setPixmap(cached->second);
        m_picture->setAutoFillBackground(false);
        return;
    }
    const QV_ItemElem& entry = m_items.At(m_selected);
    bool drawn = false;
    if (entry.GetNode()) {
        // A node is drawn from m_media, which SelectItem must have filled.
        drawn = m_media.get() && VS_RenderUtil::RenderMedia(m_frameRenderer, m_media.get(), unsigned(frame));
    } else if (entry.IsDopeSheet() && entry.GetDopeSheet()) {
        // The scene is attached for this one render and detached right after, so the renderer
        // keeps no pointer to a scene that may go away.
        m_frameRenderer.SetRenderScene(entry.GetDopeSheet());
        drawn = m_frameRenderer.Render(frame, nullptr, nullptr);
        m_frameRenderer.SetRenderScene(nullptr);
    } else if (AS_DopeSheetDrawingObj* drawing = entry.GetDrawingObj()) {
        m_renderer.FreeTextureMemory();
        VS_RenderUtil::RenderDrawing(drawing, entry.GetDopeSheet(), &m_canvas, Background(), &m_renderer, true, true);
        drawn = true;
    }
    if (!drawn || !m_canvas.GetImage()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setAutoFillBackground(true);
        return;
    }
    // copy() separates the pixmap's source from the canvas image, which the next frame draws over.
    const QPixmap picture = QPixmap::fromImage(m_canvas.GetImage()->copy());
    m_picture->setPixmap(picture);
    m_picture->setAutoFillBackground(false);
    // Counts four bytes a pixel, so a 200 by 150 picture takes 120000. The wide type keeps the
    // product from overflowing int. Over the limit the whole cache is dropped, and the new picture
    // is then stored.
    if ((long long)(m_cache.size()) * m_pictureWidth * m_pictureHeight * 4 > kCacheLimit)
        m_cache.clear();
    m_cache[frame] = picture;
}

void QV_PreviewCtrl::OnFrameSliderValueChanged(int newValue)
{
    m_currentFrame = newValue;
    if (isVisible())
        DrawFrame(m_currentFrame);
}

void QV_PreviewCtrl::OnPlay()
{
    m_timer.stop();
    // With fewer than two frames the method ends here, and this call has already put the pressed
    // button back up.
    Enable();
    if (m_frameCount < 2)
        return;
    // The interval is in whole milliseconds: 24 frames a second give 1000 / 24 = 41. Without a
    // project 12 frames a second are used.
    m_timer.start(1000 / (m_animationSet ? m_animationSet->GetFrameRate() : 12));
    // Needed a second time, since the button follows the timer and the timer has only now become
    // active.
    Enable();
    // Playing from the last frame starts over. Otherwise the first tick would stop at once.
    if (m_currentFrame == m_frameCount - 1) {
        m_currentFrame = 0;
        m_slider->setValue(0);
        if (isVisible())
            DrawFrame(m_currentFrame);
    }
}

void QV_PreviewCtrl::OnTimeout()
{
    // Playback does not loop: with 24 frames, the tick that finds frame 23 stops the timer and
    // releases the button.
    if (m_currentFrame >= m_frameCount - 1) {
        m_timer.stop();
        Enable();
        return;
    }
    ++m_currentFrame;
    // No draw call is needed here, because the changed value emits valueChanged and
    // OnFrameSliderValueChanged draws the frame.
    m_slider->setValue(m_currentFrame);
}

void QV_PreviewCtrl::OnStop()
{
    m_timer.stop();
    Enable();
}

void QV_PreviewCtrl::OnPlayStop(bool play)
{
    if (play)
        OnPlay();
    else
        OnStop();
}

void QV_PreviewCtrl::OnEnableButton(bool on)
{
    m_previewOn = on;
    // Kept aside because SelectItem(0) overwrites m_selected. Going through 0 forces the full
    // reset, which SelectItem skips for an unchanged id.
    const QV_ItemId previous = m_selected;
    SelectItem(0);
    SelectItem(previous);
}

void QV_PreviewCtrl::resizeEvent(QResizeEvent* event)
{
    setUpdatesEnabled(false);
    const QSize size = event->size();
    SizeUI(size.width() >= 75 && size.height() >= 60, size.width(), size.height());
    QWidget::resizeEvent(event);
    // Must follow SizeUI, which may have shown or hidden the play button that m_showing depends
    // on.
    Enable();
    setUpdatesEnabled(true);
    if (isVisible())
        DrawFrame(m_currentFrame);
}

void QV_PreviewCtrl::SizeUI(bool showControls, int width, int height)
{
    // Cached pictures have the old size, so they go at each resize.
    m_cache.clear();
    for (QWidget* w : {static_cast<QWidget*>(m_enableBox), static_cast<QWidget*>(m_playButton),
                       static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_picture)})
        w->setVisible(showControls);
    if (!showControls)
        return;
    m_row->activate();
    const int availableWidth = width - 10;
    const int availableHeight = height - m_row->minimumSize().height() - 12;
    const QV_ItemElem& entry = m_items.At(m_selected);
    // A single drawing is fitted into a square; scenes and templates take the shape of the
    // project's camera. A camera height of 0 keeps the square and avoids the division.
    double aspect = 1.0;
    if (m_animationSet && (entry.GetNode() || entry.IsDopeSheet()) && m_animationSet->GetCameraHeight() > 0)
        aspect = double(m_animationSet->GetCameraWidth()) / double(m_animationSet->GetCameraHeight());
    int fittedWidth = availableWidth;
    int fittedHeight = availableHeight;
    // The tighter side decides. For a 1920 by 1080 camera, 100 by 100 of room gives a height of
    // 56, while 200 by 100 gives a width of 177.
    if (availableHeight > 0 && aspect > double(availableWidth) / double(availableHeight))
        fittedHeight = int(availableWidth / aspect);
    else
        fittedWidth = int(availableHeight * aspect);
    // Very little room can make the fitted size zero or negative, and the renderer takes unsigned
    // sizes, so one pixel is the least.
    m_pictureWidth = std::max(1, fittedWidth - 1);
    m_pictureHeight = std::max(1, fittedHeight - 1);
    // Centres the picture in the room left: 177 wide in 200 starts at 23 / 2 + 5 = 16.
    m_picture->move((availableWidth - fittedWidth) / 2 + 5, (availableHeight - fittedHeight) / 2 + 5);
    m_picture->resize(m_pictureWidth, m_pictureHeight);
    const auto [w, h] = m_frameRenderer.GetCanvasSize();
    // The renderer is set up again only when its canvas size differs from the picture's.
    if (int(w) != m_pictureWidth || int(h) != m_pictureHeight)
        SetupRenderer();
}
