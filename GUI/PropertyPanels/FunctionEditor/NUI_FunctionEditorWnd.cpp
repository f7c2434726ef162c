/*
 * Lays out the widgets around the curve graph, hands them to the controller and decides at which
 * side the editing panel docks. The constructor makes the boxes and value fields first, as the
 * status bar, the panel and, last, the controller take pointers to them. The panel is docked only
 * when the window is shown, and each resize may move it to the other side. A click on a status bar
 * toggle travels as a signal to the window, which remembers what each tool group asked for apart
 * from the switch for all tool bars, so turning the bars off and on brings back the same ones.
 */
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"

#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CProjectionDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/GUT_DockWidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Qt looks a translation up by context and text together, so both must match the translation file;
// without a match the text itself comes back.
QString PanelText(const char* context, const char* text)
{
    return UT_String(QCoreApplication::translate(context, text)).ToQString();
}

// The sides the editing panel docks at, with their panel direction and sizes.
struct PanelPlacement
{
    UI_MultipleDirectionWidgetInterface::eLayoutDirection direction;
    // Serves as the panel's minimum size too, not only as the dock's hint.
    QSize hint;
    int minWidth;
    int maxWidth;
    int minHeight;
    int maxHeight;
};

// In pixels. A move to the other side needs one dimension below this and the other at or above it.
constexpr int kPanelSwitchSize = 500;

} // namespace

NUI_FctEditorPanel::NUI_FctEditorPanel(QWidget* parent)
    : UI_MultipleDirectionWidgetInterface(parent)
{
    // Leaves a layout that holds nothing but the stretch, which AddWidget counts on. The method is
    // virtual, but during construction this class's version runs.
    UpdateLayout();
}

void NUI_FctEditorPanel::AddWidget(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_widgets.push_back(widget);
    // The stretch is the last item, so count() - 1 puts the widget just before it: with two
    // widgets and the stretch, count() is 3 and the third widget goes in at index 2.
    if (m_layout)
        m_layout->insertWidget(m_layout->count() - 1, widget);
}

void NUI_FctEditorPanel::UpdateLayout()
{
    // The old layout must go first, because a widget that still has a layout does not accept
    // another. Deleting a layout leaves its widgets alive, and m_widgets keeps their order for the
    // new one.
    delete m_layout;
    if (layoutDirection() == eHorizontal)
        m_layout = new QHBoxLayout(this);
    else
        m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    for (QWidget* widget : m_widgets) {
        // A widget with a direction of its own turns along with the panel. Others, such as the
        // check box, fail the cast and are only added.
        if (auto* directed = dynamic_cast<UI_MultipleDirectionWidgetInterface*>(widget))
            directed->setLayoutDirection(layoutDirection());
        m_layout->addWidget(widget);
    }
    m_layout->addStretch(0);
}

// The sync box is made by the caller and may be null; the bar then goes without it. The order of
// the addPermanentWidget calls is the order from left to right.
NU_FctEditorStatusBar::NU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox)
    : QStatusBar(parent)
    , m_frame(new QLabel(this))
    , m_value(new QLabel(this))
    , m_sync(syncBox)
{
    setObjectName(QStringLiteral("NU_FctEditorStatusBar"));
    SetFrame(0);
    SetValue(0.0);
    const unsigned int colour = palette().color(palette().currentColorGroup(), QPalette::Window).rgba();
    auto toggle = [this, colour](const char* icon, const char* tip) {
        auto* button = new QToolButton(this);
        button->setFixedSize(24, 24);
        button->setCheckable(true);
        button->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), colour));
        button->setAutoRaise(true);
        // Starts checked, to agree with a panel and tool bars that start out switched on. It comes
        // before the connections, and they listen to clicked, which setChecked does not send.
        button->setChecked(true);
        button->setToolTip(PanelText("NU_FctEditorStatusBar", tip));
        return button;
    };
    m_panel = toggle("icons/SceneUILib/toggle_ToolPanel.png", "Show/Hide Editing Panel");
    connect(m_panel, &QToolButton::clicked, this, &NU_FctEditorStatusBar::OnShowHideEditingPanel);
    m_toolBars = toggle("icons/SceneUILib/toggle_toolbars.png", "Show/Hide Toolbars");
    connect(m_toolBars, &QToolButton::clicked, this, &NU_FctEditorStatusBar::OnShowHideToolBar);
    if (m_sync)
        m_sync->setMinimumHeight(24);
    m_frame->setMinimumWidth(50);
    m_value->setMinimumWidth(50);
    addPermanentWidget(m_frame, 0);
    // The stretch of 1 gives the spare width to the value, while the widgets added with 0 keep
    // their own.
    addPermanentWidget(m_value, 1);
    if (m_sync)
        addPermanentWidget(m_sync, 0);
    addPermanentWidget(m_toolBars, 0);
    addPermanentWidget(m_panel, 0);
}

void NU_FctEditorStatusBar::SetFrame(int frame)
{
    m_frame->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Frames") + QString::asprintf(" : %d", frame));
}

void NU_FctEditorStatusBar::SetValue(double value)
{
    // printf formatting without a locale: always a decimal point.
    m_value->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Value") + QString::asprintf(" : %.4f", value));
}

QString NU_FctEditorStatusBar::FrameText() const
{
    return m_frame->text();
}

QString NU_FctEditorStatusBar::ValueText() const
{
    return m_value->text();
}

void NU_FctEditorStatusBar::OnShowHideEditingPanel(bool checked)
{
    emit showEditingPanel(checked);
}

void NU_FctEditorStatusBar::OnShowHideToolBar(bool checked)
{
    emit showToolBar(checked);
}

NUI_FunctionEditorWnd::NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent)
    : QMainWindow(parent)
    , m_syncBox(nullptr)
    , m_constantBox(nullptr)
    , m_tools(new CToolsDlg(this))
    , m_picker(new CCurvePickerDlg(this, nullptr))
    , m_curveType(new CCurveTypeDlg(eSPCurveInterpolation, this, nullptr))
    , m_reshape(new CReshapeDlg(this))
    , m_projection(new CProjectionDlg(this))
    , m_values(nullptr)
    , m_values1D(nullptr)
    , m_statusBar(nullptr)
    , m_editor(nullptr)
{
    setObjectName(QStringLiteral("NUI_FunctionEditorWnd"));
    m_reshape->setPopupMode(QToolButton::MenuButtonPopup);
    m_syncBox = new QCheckBox(PanelText("NUI_FunctionEditorWnd", "Sync Current Frame"), this);
    m_constantBox = new QCheckBox(PanelText("NUI_FunctionEditorWnd", "Constant Segment"), this);
    m_values = new CValuesDlg(this);
    m_values1D = new C1DValuesDlg(this);
    m_statusBar = new NU_FctEditorStatusBar(this, m_syncBox);
    m_statusBar->setSizeGripEnabled(false);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &NU_FctEditorStatusBar::showEditingPanel, this, &NUI_FunctionEditorWnd::OnShowHideEditingPanel);
    connect(m_statusBar, &NU_FctEditorStatusBar::showToolBar, this, &NUI_FunctionEditorWnd::OnShowHideToolBar);

    // The dock joins the window at the first show, without a title bar and
    // with nothing the user could close, move or float.
    m_dock = new GUT_DockWidget(UT_String("name"), UT_String("title"), this, Qt::WindowFlags());
    m_dock->setTitleBarWidget(new GUT_NoTitleBar(m_dock));
    m_panel = new NUI_FctEditorPanel(m_dock);
    m_panel->AddWidget(m_values1D);
    m_panel->AddWidget(m_values);
    m_panel->AddWidget(m_constantBox);
    m_panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    m_dock->setInterneWidget(m_panel);
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_tools->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_tools);
    // The tools are a tool bar themselves and go in as they are; the other groups are wrapped in a
    // plain bar each.
    m_toolBars[CFunctionEditor2::eToolsGroupTools] = m_tools;
    auto plainBar = [this](CFunctionEditor2::enToolsGroup group, QWidget* content) {
        auto* bar = new QToolBar(this);
        bar->setMovable(false);
        if (content)
            bar->addWidget(content);
        addToolBar(Qt::TopToolBarArea, bar);
        m_toolBars[group] = bar;
    };
    plainBar(CFunctionEditor2::eToolsGroupCurvePicker, m_picker);
    plainBar(CFunctionEditor2::eToolsGroupCurveType, m_curveType);
    plainBar(CFunctionEditor2::eToolsGroupReshape, m_reshape);
    plainBar(CFunctionEditor2::eToolsGroupProjection, m_projection);
    // No group counts as asked for until ShowTool names it. This runs before the controller is
    // made, so it cannot overwrite a request from there.
    for (const auto& entry : m_toolBars)
        m_groupShown[entry.first] = false;

    // Comes last because it takes pointers to the finished widgets. While the controller's
    // constructor runs, editor() still returns null.
    m_editor = new CFunctionEditor2(set, settings, this, m_tools, m_picker, m_curveType, m_reshape, m_projection, m_syncBox,
                                    m_constantBox, m_values, m_values1D);
    setCentralWidget(m_editor);
}

NUI_FunctionEditorWnd::~NUI_FunctionEditorWnd()
{
    // The maps hold plain pointers and own nothing; the bars are children of the window and are
    // deleted with it.
    m_toolBars.clear();
    m_groupShown.clear();
}

QToolBar* NUI_FunctionEditorWnd::GetToolBar(CFunctionEditor2::enToolsGroup group) const
{
    auto it = m_toolBars.find(group);
    return it == m_toolBars.end() ? nullptr : it->second;
}

// Asking for a group while the bars are switched off keeps its bar hidden but records the request,
// and OnShowHideToolBar(true) then shows it. A group without a bar is recorded as well.
void NUI_FunctionEditorWnd::ShowTool(CFunctionEditor2::enToolsGroup group, bool show)
{
    if (QToolBar* bar = GetToolBar(group))
        bar->setVisible(show && m_toolBarsShown);
    m_groupShown[group] = show;
}

bool NUI_FunctionEditorWnd::IsToolShown(CFunctionEditor2::enToolsGroup group) const
{
    auto it = m_groupShown.find(group);
    return it != m_groupShown.end() && it->second;
}

void NUI_FunctionEditorWnd::OnShowHideToolBar(bool show)
{
    m_toolBarsShown = show;
    for (const auto& entry : m_toolBars)
        entry.second->setVisible(show && IsToolShown(entry.first));
}

void NUI_FunctionEditorWnd::UpdateFrameValue(double frame, double value)
{
    // The cast cuts toward zero, so a key at frame 4.5 reads as frame 4.
    m_statusBar->SetFrame(int(frame));
    m_statusBar->SetValue(value);
}

void NUI_FunctionEditorWnd::OnShowHideEditingPanel(bool show)
{
    m_dock->setVisible(show);
}

void NUI_FunctionEditorWnd::SetEditionPanelArea(Qt::DockWidgetArea area)
{
    // Along the top or bottom the panel is fixed at 85 high and free in width; at the left or
    // right it is fixed at 143 wide and free in height.
    PanelPlacement placement{};
    switch (area) {
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        placement = {UI_MultipleDirectionWidgetInterface::eHorizontal, QSize(450, 85), 0, 5000, 85, 85};
        break;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        placement = {UI_MultipleDirectionWidgetInterface::eVertical, QSize(143, 255), 143, 143, 0, 5000};
        break;
    default: return;
    }
    addDockWidget(area, m_dock);
    m_panel->setLayoutDirection(placement.direction);
    m_dock->setSizeHint(placement.hint);
    m_dock->setMinimumSizeHint(QSize(0, 0));
    m_panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_panel->setMinimumSize(placement.hint);
    // All four limits are set each time, since those of the previous side would otherwise remain:
    // a dock coming from the bottom would still be held to a height of 85.
    m_dock->setMinimumSize(placement.minWidth, placement.minHeight);
    m_dock->setMaximumSize(placement.maxWidth, placement.maxHeight);
}

void NUI_FunctionEditorWnd::UpdatePanelPosition(const QSize& size)
{
    // Keeps the division below from dividing by zero for a window without height.
    const double height = size.height() == 0 ? 0.000001 : double(size.height());
    const double ratio = size.width() / height;
    // Before the first show the dock is in no area, so neither branch applies and an early resize
    // moves nothing.
    const Qt::DockWidgetArea area = dockWidgetArea(m_dock);
    // At 900 x 400 the ratio is 2.25 and a panel at the bottom moves to the right; at 400 x 900 it
    // is 0.44 and the panel moves back. From 0.8 to 1.2 it stays where it is, so small changes
    // around a square do not make it jump.
    if (ratio > 1.2) {
        if (size.height() < kPanelSwitchSize && size.width() >= kPanelSwitchSize && area == Qt::BottomDockWidgetArea)
            SetEditionPanelArea(Qt::RightDockWidgetArea);
    } else if (ratio < 0.8) {
        if (size.width() < kPanelSwitchSize && size.height() >= kPanelSwitchSize && area == Qt::RightDockWidgetArea)
            SetEditionPanelArea(Qt::BottomDockWidgetArea);
    }
}

void NUI_FunctionEditorWnd::resizeEvent(QResizeEvent* e)
{
    UpdatePanelPosition(e->size());
    QMainWindow::resizeEvent(e);
}

void NUI_FunctionEditorWnd::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Chosen anew at each show, whatever side the panel was at before; a square window gets it at
    // the right.
    SetEditionPanelArea(width() >= height() ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
    // A nudge of the size lays out the freshly docked panel.
    const QSize size = this->size();
    // Two steps are needed, as a resize to the present size has no effect.
    resize(size.width() + 1, size.height() + 1);
    resize(size);
}
