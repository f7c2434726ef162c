/*
 * Hosts one canvas view in a window, with a strip of buttons and a scroll bar below it and a
 * matching column to its right, both loaded from forms. The constructor builds the widgets;
 * SetEditorEnvironment then takes over an environment's canvas widget, and Release hands it back.
 * Scrolling runs both ways: a moved bar positions the canvas, and UpdateScrollBars copies the
 * canvas position back with signals blocked so the two don't chase each other. Reset and zoom
 * commands are passed to the canvas by slot name. The shared state is m_environment, which is null
 * while nothing is attached, so the handlers check it first.
 */
#include "GUI/Views/CScrollDrawView.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace {

using GuiConfig = UT_Config<GUT_ConfigGUI>;

// The translation context is spelled out because a free function has no tr() of its own.
// CheckViewButtons compares the resulting labels with the environment's name, so a label is more
// than display text.
QString FrameTr(const char* text)
{
    return QCoreApplication::translate("CScrollDrawView", text);
}

// A strip button whose label is shortened with an ellipsis when the frame
// is narrow (the whole label is its tool tip), or, in the right column,
// written upwards so the column stays as narrow as its scroll bar.
class StripToolButton : public QToolButton
{
public:
    StripToolButton(QWidget* parent, bool upright)
        : QToolButton(parent)
        , m_upright(upright)
    {
        // A tool button keeps its size; this one gives way along the strip.
        setSizePolicy(upright ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                      upright ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        if (!m_upright)
            return QToolButton::sizeHint();
        // The style measures the label as if it were horizontal, so the two sides are swapped: a
        // hint of 90 by 22 becomes 22 wide and 90 tall.
        const QSize across = QToolButton::sizeHint();
        return QSize(across.height(), across.width());
    }
    QSize minimumSizeHint() const override
    {
        // Room for a letter and the ellipsis along the strip.
        const QSize full = QToolButton::sizeHint();
        // Capping at the full width keeps the minimum from exceeding the size hint. If the letter
        // and ellipsis measure 20, the minimum is 28, but a button whose hint is only 24 long
        // stays at 24.
        const int least = std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("R\u2026")) + 8);
        return m_upright ? QSize(full.height(), least) : QSize(least, full.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The label is taken out of the option before the style draws, so the style paints just
        // the button itself. The text is then drawn by hand, shortened and, if upright, turned;
        // left in, it would appear twice.
        const QString label = option.text;
        option.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        const QRect inner =
            style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this).adjusted(3, 3, -3, -3);
        // The colour group depends on the enabled state alone, so an enabled button in an inactive
        // window keeps its active text colour.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        if (!m_upright) {
            painter.drawText(inner, Qt::AlignCenter, fontMetrics().elidedText(label, Qt::ElideRight, inner.width()));
            return;
        }
        // QRect::bottom() is one less than top plus height, hence the added 1. For a 22 by 90
        // button, inner is 16 by 84 at (3, 3), so the origin moves to (3, 87). After the turn x
        // runs upwards and y to the right, and the text gets a rectangle 84 long and 16 high.
        painter.translate(inner.left(), inner.bottom() + 1);
        painter.rotate(-90);
        const QRect along(0, 0, inner.height(), inner.width());
        painter.drawText(along, Qt::AlignCenter, fontMetrics().elidedText(label, Qt::ElideRight, along.width()));
    }

private:
    bool m_upright;
};

// The strips' labelled buttons are strip buttons; the tool buttons that
// carry an action, and everything else, are what the form names.
class StripFactory : public UI_WidgetFactory
{
public:
    explicit StripFactory(bool upright)
        : m_upright(upright)
    {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        // These names must agree with the forms and with the tables in the CScrollDrawView
        // constructor. A labelled button left out of this list comes from the base factory,
        // without the shortened or upright label.
        static const QStringList labelled = {
            QStringLiteral("switchView"),      QStringLiteral("resetView"),      QStringLiteral("resetCenter"),
            QStringLiteral("resetRotation"),   QStringLiteral("resetZoom"),      QStringLiteral("switchToDrawing"),
            QStringLiteral("switchToCamera"),  QStringLiteral("switchToSide"),   QStringLiteral("switchToTop")};
        if (className == QLatin1String("QToolButton") && labelled.contains(name)) {
            auto* button = new StripToolButton(parent, m_upright);
            // The constructor finds the buttons with findChild by this name, so a button without
            // it would be treated as absent from the form.
            button->setObjectName(name);
            return button;
        }
        return UI_WidgetFactory::createWidget(className, parent, name);
    }

private:
    bool m_upright;
};

// A strip from its form; null when the form is not there or does not load.
QWidget* LoadStrip(const char* form, QWidget* parent, bool upright)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String(form), false);
    QFile file(path.ToQString());
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    // The factory lives only for the load. That is enough, because each button keeps its own copy
    // of the upright flag.
    StripFactory factory(upright);
    return factory.load(&file, parent);
}

void SetUpLabelled(QToolButton* button, QString const& text, int edge, bool upright)
{
    button->setAutoRaise(false);
    button->setText(text);
    // The tool tip holds the whole label because the painted one may be cut. An edge of zero or
    // less skips the minimum below and leaves the button at its own size.
    button->setToolTip(text);
    // The configured edge is the strip's thickness; along the strip the
    // label decides.
    if (edge > 0 && upright)
        button->setMinimumWidth(edge);
    else if (edge > 0)
        button->setMinimumHeight(edge);
}

// The scroll bar goes into the strip's frame for it; false when the strip
// has none.
bool PlaceScrollBar(QWidget* strip, QScrollBar* bar)
{
    auto* frame = strip ? strip->findChild<QFrame*>(QStringLiteral("scrollbarFrame")) : nullptr;
    if (!frame)
        return false;
    // A widget can hold only one layout, so one that came with the form is reused. Adding the bar
    // makes it a child of the frame, and from then on it hides and shows with the strip.
    QLayout* layout = frame->layout();
    if (!layout) {
        layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(bar);
    return true;
}

// The scroll bar's value without telling its receivers.
void SetQuietly(QScrollBar* bar, int value)
{
    // Without the blocker valueChanged would reach OnHScroll or OnVScroll, which would write the
    // position back to the canvas and also pull the keyboard focus to it.
    const QSignalBlocker blocker(bar);
    bar->setValue(value);
}

} // namespace

CScrollDrawView::CScrollDrawView(QWidget* parent, const char* name)
    : QMainWindow(parent)
    , m_central(new QWidget(this))
    , m_layout(new QGridLayout(m_central))
    , m_hScroll(new QScrollBar(Qt::Horizontal, m_central))
    , m_vScroll(new QScrollBar(Qt::Vertical, m_central))
{
    // Set before the tool bar is built, because RebuildOwnToolBar derives the bar's name from the
    // object name. A null name becomes an empty one.
    setObjectName(QString::fromUtf8(name ? name : ""));
    setCentralWidget(m_central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (const GUT_AppServices* asked = GUT_AppServices::Get(); asked && asked->ViewFramesHaveToolBar())
        RebuildOwnToolBar();
    const int edge = GuiConfig::GetInt(GUT_ConfigGUI::IntConfig_t(35), 0);
    const bool horizontal = GuiConfig::GetBool(GUT_ConfigGUI::eBool6, true);
    const bool vertical = GuiConfig::GetBool(GUT_ConfigGUI::eBool7, true);

    m_hScroll->setObjectName(QStringLiteral("hscrollbar"));
    // With tracking on, valueChanged is sent during a drag as well as at its end, so the canvas
    // follows the slider.
    m_hScroll->setTracking(true);
    m_hScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_vScroll->setObjectName(QStringLiteral("vscrollbar"));
    m_vScroll->setTracking(true);
    m_vScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The bottom row: the view resets and the canvas tools, then the
    // horizontal scroll bar. A strip whose form is missing is left out, and
    // so is a button the form lacks.
    QWidget* strip = LoadStrip("forms/QUI_HScrollBarButton.ui", m_central, false);
    // Each row ties a button's name in the form to its label and to the frame slot it runs. Those
    // slots pass the request on to whichever canvas is attached at the time of the click.
    const struct
    {
        const char* name;
        const char* text;
        void (CScrollDrawView::*slot)();
    } resets[] = {
        {"switchView", "Switch View Points", &CScrollDrawView::OnSceneSwitchviews},
        {"resetView", "Reset View", &CScrollDrawView::OnResetCanvasTransform},
        {"resetCenter", "Reset Centre", &CScrollDrawView::OnResetCanvasCenter},
        {"resetRotation", "Reset Rotation", &CScrollDrawView::OnResetCanvasRotation},
        {"resetZoom", "Reset Zoom", &CScrollDrawView::OnResetCanvasZoom},
    };
    for (auto const& reset : resets)
        if (auto* button = strip ? strip->findChild<QToolButton*>(QString::fromLatin1(reset.name)) : nullptr) {
            SetUpLabelled(button, FrameTr(reset.text), edge, false);
            connect(button, &QToolButton::clicked, this, reset.slot);
        }
    // The pan, zoom and rotate buttons carry the application's tool
    // actions, so they run and mirror the tools; a missing action leaves its
    // button out.
    const struct
    {
        const char* name;
        const char* action;
    } tools[] = {
        {"panBtn", "grabberTool"},
        {"zoomToolBtn", "zoomTool"},
        {"rotateCanvasBtn", "canvasRotateTool"},
    };
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    for (auto const& tool : tools) {
        auto* button = strip ? strip->findChild<QToolButton*>(QString::fromLatin1(tool.name)) : nullptr;
        if (!button)
            continue;
        GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(tool.action)) : nullptr;
        if (!action) {
            button->hide();
            continue;
        }
        // These buttons take the edge on both sides, whereas the labelled ones take it only across
        // the strip.
        if (edge > 0)
            button->setMinimumSize(edge, edge);
        action->addTo(button, false);
        action->validateAction();
    }
    if (auto* zoom = strip ? strip->findChild<QComboBox*>(QStringLiteral("zoomFactorCombo")) : nullptr)
        zoom->hide();
    const bool hInFrame = PlaceScrollBar(strip, m_hScroll);

    // The right column: the four view buttons, then the vertical scroll bar.
    QWidget* column = LoadStrip("forms/QUI_VScrollBarButton.ui", m_central, true);
    // Row order matters: the row number is the index into m_viewButtons, and the first row is the
    // one treated as the drawing view.
    const struct
    {
        const char* name;
        const char* text;
        void (CScrollDrawView::*signal)(CScrollDrawView*);
    } editors[] = {
        {"switchToDrawing", "Drawing View", &CScrollDrawView::switchToDrawing},
        {"switchToCamera", "Camera View", &CScrollDrawView::switchToCamera},
        {"switchToSide", "Side View", &CScrollDrawView::switchToSide},
        {"switchToTop", "Top View", &CScrollDrawView::switchToTop},
    };
    int index = 0;
    for (auto const& editor : editors) {
        auto* button = column ? column->findChild<QToolButton*>(QString::fromLatin1(editor.name)) : nullptr;
        m_viewButtons[index] = button;
        // The index moves on before the missing-button check, so a button the form lacks leaves a
        // null in its own place and doesn't shift the later ones. Only the first row sees index 0
        // here.
        const bool drawing = index++ == 0;
        if (!button)
            continue;
        SetUpLabelled(button, FrameTr(editor.text), edge, true);
        button->setCheckable(true);
        // Copied out and captured by value because the table is local to the constructor, while
        // the click handler runs long after it has returned.
        const auto signal = editor.signal;
        connect(button, &QToolButton::clicked, this, [this, signal, drawing] {
            // Full screen keeps to the drawing view.
            if (drawing || !window()->isFullScreen())
                emit(this->*signal)(this);
            // A click has already toggled the checkable button. Recomputing the marks from the
            // attached environment's name undoes that when no switch took place: clicking Camera
            // View in full screen leaves Drawing View checked if that is what is attached.
            CheckViewButtons();
        });
    }
    const bool vInFrame = PlaceScrollBar(column, m_vScroll);

    // A scroll bar without its strip's frame stays hidden and moves nothing.
    if (horizontal) {
        // If the strip did not load, the bar takes the cell itself, but hInFrame is then false and
        // it ends up hidden and unconnected.
        m_layout->addWidget(strip ? strip : m_hScroll, 1, 0);
        if (hInFrame)
            connect(m_hScroll, &QScrollBar::valueChanged, this, &CScrollDrawView::OnHScroll);
        else
            m_hScroll->hide();
    } else {
        if (strip)
            strip->hide();
        // Hidden separately from the strip, because a bar that found no frame is still a direct
        // child of the central widget and would show there on its own.
        m_hScroll->hide();
    }
    if (vertical) {
        m_layout->addWidget(column ? column : m_vScroll, 0, 1);
        if (vInFrame)
            connect(m_vScroll, &QScrollBar::valueChanged, this, &CScrollDrawView::OnVScroll);
        else
            m_vScroll->hide();
    } else {
        if (column)
            column->hide();
        m_vScroll->hide();
    }
    // All spare room goes to cell (0, 0), where the canvas widget is placed, so the strip and the
    // column keep their own thickness.
    m_layout->setRowStretch(0, 1);
    m_layout->setColumnStretch(0, 1);
    RegisterDropTypes();
}

CScrollDrawView::~CScrollDrawView()
{
    // The canvas widget is a child of m_central while attached, and Qt deletes children with their
    // parent. Releasing here detaches it before that happens.
    Release();
}

// Undoes SetEditorEnvironment. Calling it again does nothing, since m_environment is cleared at
// the end.
void CScrollDrawView::Release()
{
    if (!m_environment)
        return;
    // The environment's current frame is cleared only if it is still this one, so a frame that has
    // since taken over is left registered.
    if (m_environment->GetCurrentFrame() == this)
        m_environment->SetCurrentFrame(nullptr);
    if (CCanvasView* canvas = m_environment->GetCanvasView()) {
        canvas->RemoveListener(this);
        // The parent check makes sure the widget is still in this frame; one that has been moved
        // elsewhere is not touched. Clearing the parent ends this frame's ownership of it.
        if (QWidget* widget = canvas->GetCanvasWidget(); widget && widget->parentWidget() == m_central) {
            m_layout->removeWidget(widget);
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    m_environment = nullptr;
}

// Attaches an environment, or just detaches when given null. Passing the one already attached
// returns at once and so doesn't reread the scroll ranges.
void CScrollDrawView::SetEditorEnvironment(CVNEditorEnvironment* environment)
{
    if (environment == m_environment)
        return;
    Release();
    if (!environment)
        return;
    // The canvas widget can sit in only one frame, so the previous frame gives up the widget and
    // its listener before this one registers itself.
    if (CScrollDrawView* other = environment->GetCurrentFrame(); other && other != this)
        other->Release();
    m_environment = environment;
    environment->SetCurrentFrame(this);
    CCanvasView* canvas = environment->GetCanvasView();
    if (canvas) {
        canvas->RemoveListener(this);
        canvas->OnDisconnect();
        canvas->AddListener(this);
        int low = 0, high = 0;
        canvas->GetWorldHorizontalMinMaxRange(low, high);
        {
            // setRange pulls the current value into the new range and would announce the change.
            // With the bar at 500 and a new range of 0 to 300, OnHScroll would push 300 onto the
            // canvas just attached. The real position is read by UpdateScrollBars at the end.
            const QSignalBlocker blocker(m_hScroll);
            m_hScroll->setRange(low, high);
        }
        canvas->GetWorldVerticalMinMaxRange(low, high);
        {
            const QSignalBlocker blocker(m_vScroll);
            m_vScroll->setRange(low, high);
        }
    }
    if (QWidget* widget = canvas ? canvas->GetCanvasWidget() : nullptr) {
        // Giving a widget a new parent hides it, so show() has to follow, and focus is set only
        // once it is visible in its cell.
        widget->setParent(m_central);
        m_layout->addWidget(widget, 0, 0);
        widget->show();
        widget->setFocus(Qt::OtherFocusReason);
    }
    if (canvas)
        canvas->OnInitialUpdate();
    // The canvas becomes the drawing tools' view only if the environment has no scene planning
    // tool manager; otherwise the drawing tool manager is left as it was.
    if (canvas && !environment->GetScenePlanningToolManager() && environment->GetDrawingToolManager())
        environment->GetDrawingToolManager()->SetDrawingView(canvas);
    CheckViewButtons();
    // Comes after OnInitialUpdate so that the bars pick up any size or position the canvas settles
    // on there.
    UpdateScrollBars();
    setWindowTitle(environment->GetName().ToQString());
}

// Marks the button whose visible label equals the environment's name exactly. With no environment,
// or an empty name, all marks are cleared.
void CScrollDrawView::CheckViewButtons()
{
    const QString name = m_environment ? m_environment->GetName().ToQString() : QString();
    for (QToolButton* button : m_viewButtons)
        if (button)
            button->setChecked(!name.isEmpty() && button->text() == name);
}

void CScrollDrawView::UpdateScrollBars()
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    if (!canvas)
        return;
    int width = 0, height = 0;
    canvas->GetCanvasDimension(width, height);
    // One page is the visible canvas size: at a width of 640, a click beside the slider moves it
    // by up to 640. The ranges are not touched here, so a canvas position outside them is shown at
    // the nearest end.
    m_hScroll->setPageStep(width);
    m_hScroll->setSingleStep(canvas->GetHorizontalUnitIncrement());
    m_vScroll->setPageStep(height);
    m_vScroll->setSingleStep(canvas->GetVerticalUnitIncrement());
    int x = 0, y = 0;
    canvas->GetCanvasPosition(x, y);
    SetQuietly(m_hScroll, x);
    SetQuietly(m_vScroll, y);
}

// Runs for any change of the bar's value, whether from dragging, the keyboard or wheelEvent, but
// not for values set through SetQuietly.
void CScrollDrawView::OnHScroll(int value)
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    if (!canvas)
        return;
    canvas->SetHorizontalCanvasPosition(value);
    canvas->InvalidateCanvas();
    // Focus returns to the canvas after each move, so key presses go there and not to the scroll
    // bar.
    if (QWidget* widget = canvas->GetCanvasWidget())
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

void CScrollDrawView::OnVScroll(int value)
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    if (!canvas)
        return;
    // Works as OnHScroll does, for the other axis.
    canvas->SetVerticalCanvasPosition(value);
    canvas->InvalidateCanvas();
    if (QWidget* widget = canvas->GetCanvasWidget())
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

// Takes a SLOT() string and looks the slot up at run time. A canvas that lacks it is skipped
// silently, so a misspelt signature shows up as a command that does nothing, not as a compile
// error.
void CScrollDrawView::PerformOnView(const char* slot)
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    if (canvas && GUT_NullTarget::RespondsToSlot(canvas, slot))
        GUT_NullTarget::PerformSlot(canvas, slot);
}

void CScrollDrawView::UpdateOnView(const char* slot, GUT_CmdUI* cmdUI)
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    // The slot named here must take a single pointer argument, as cmdUI is passed on as an untyped
    // pointer. If the canvas doesn't respond, cmdUI is left unchanged.
    if (canvas && GUT_NullTarget::RespondsToSlot(canvas, slot))
        GUT_NullTarget::PerformSlotWithArg(canvas, slot, static_cast<void*>(cmdUI));
}

void CScrollDrawView::OnUpdateResetCanvasTransform(GUT_CmdUI* cmdUI)
{
    // The frame keeps no enabled or checked state for the resets; the canvas fills in cmdUI
    // through its slot of the same name. The three update methods below work the same way.
    UpdateOnView(SLOT(OnUpdateResetCanvasTransform(GUT_CmdUI*)), cmdUI);
}

void CScrollDrawView::OnUpdateResetCanvasCenter(GUT_CmdUI* cmdUI)
{
    UpdateOnView(SLOT(OnUpdateResetCanvasCenter(GUT_CmdUI*)), cmdUI);
}

void CScrollDrawView::OnUpdateResetCanvasRotation(GUT_CmdUI* cmdUI)
{
    UpdateOnView(SLOT(OnUpdateResetCanvasRotation(GUT_CmdUI*)), cmdUI);
}

void CScrollDrawView::OnUpdateResetCanvasZoom(GUT_CmdUI* cmdUI)
{
    UpdateOnView(SLOT(OnUpdateResetCanvasZoom(GUT_CmdUI*)), cmdUI);
}

void CScrollDrawView::OnResetCanvasTransform()
{
    // The strip's Reset View button ends up here. The frame does no transform work itself, and
    // with no canvas attached the click has no effect; the other resets and OnSceneSwitchviews
    // follow the same route.
    PerformOnView(SLOT(OnResetCanvasTransform()));
}

void CScrollDrawView::OnResetCanvasCenter()
{
    PerformOnView(SLOT(OnResetCanvasCenter()));
}

void CScrollDrawView::OnResetCanvasRotation()
{
    PerformOnView(SLOT(OnResetCanvasRotation()));
}

void CScrollDrawView::OnResetCanvasZoom()
{
    PerformOnView(SLOT(OnResetCanvasZoom()));
}

void CScrollDrawView::OnSceneSwitchviews()
{
    PerformOnView(SLOT(OnSceneSwitchviews()));
}

void CScrollDrawView::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    // The frame passes focus straight on to the canvas widget, and keeps it only when there is
    // none.
    if (QWidget* widget = canvas ? canvas->GetCanvasWidget() : nullptr)
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

// The tool bar is thrown away and loaded again on each show event, so the one built in the
// constructor lasts only until the first show.
void CScrollDrawView::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (const GUT_AppServices* services = GUT_AppServices::Get(); services && services->ViewFramesHaveToolBar())
        RebuildOwnToolBar();
}

void CScrollDrawView::RebuildOwnToolBar()
{
    delete m_toolBar;
    // Cleared at once because the method may return early below, and the tool bar handlers rely on
    // a null pointer to mean that there is no bar.
    m_toolBar = nullptr;
    const GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators)
        return;
    // Kept in a named variable so that the pointer from constData() stays valid during the call. A
    // frame called "side" gets "side carbon toolbar".
    const QByteArray name = QStringLiteral("%1 carbon toolbar").arg(objectName()).toUtf8();
    m_toolBar = new UI_CocoToolBar(this, name.constData());
    try {
        RM_GuiResource::RM_LoadToolBars(m_toolBar, UT_String("default_tool_bar.xml"), *accelerators);
    } catch (std::exception const&) {
        // A damaged definition leaves the frame without a tool bar.
        delete m_toolBar;
        m_toolBar = nullptr;
        return;
    }
    // Reached only after the definition has loaded, so a half-filled bar is never added to the
    // window.
    m_toolBar->AddToWindow(this);
}

void CScrollDrawView::OnShowHideToolbar()
{
    // The tool bar is optional, so this and the handlers below do nothing without one; the update
    // handlers then leave cmdUI as it came.
    if (m_toolBar)
        m_toolBar->OnShowHideToolbar();
}

void CScrollDrawView::OnUpdateShowHideToolbar(GUT_CmdUI* cmdUI)
{
    if (m_toolBar)
        m_toolBar->OnUpdateShowHideToolbar(cmdUI);
}

void CScrollDrawView::OnCustomizeToolbar()
{
    if (m_toolBar)
        m_toolBar->OnCustomizeToolbar();
}

void CScrollDrawView::OnUpdateCustomizeToolbar(GUT_CmdUI* cmdUI)
{
    if (m_toolBar)
        m_toolBar->OnUpdateCustomizeToolbar(cmdUI);
}

void CScrollDrawView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // An exact match: Control together with another modifier, such as Shift, scrolls instead of
    // zooming.
    if (event->modifiers() == Qt::ControlModifier) {
        // Only the sign counts, so an event of 120 and one of 240 each zoom by one step. The
        // horizontal delta stands in when the vertical one is zero; if both are zero nothing
        // zooms, yet the event is still accepted.
        const int steps = delta.y() != 0 ? delta.y() : delta.x();
        if (steps > 0)
            PerformOnView(SLOT(OnCanvasZoomIn()));
        else if (steps < 0)
            PerformOnView(SLOT(OnCanvasZoomOut()));
        event->accept();
        return;
    }
    // The angle is used directly as a distance: one usual notch of 120 upwards takes the value
    // from 500 to 380. setValue stops at the ends of the range, and its signal moves the canvas
    // through OnVScroll. When both deltas are set, only the vertical one is used.
    if (delta.y() != 0)
        m_vScroll->setValue(m_vScroll->value() - delta.y());
    else
        m_hScroll->setValue(m_hScroll->value() - delta.x());
    event->accept();
}
