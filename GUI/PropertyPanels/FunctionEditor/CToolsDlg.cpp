/*
 * Builds a tool bar from a table of tools and reports clicks as ToolBtnClicked with the tool's id.
 * Each tool is reachable in two ways: Button gives the widget, used for enabling and checking,
 * while the action map gives the bar's entry, used for showing and hiding. Only user clicks reach
 * the signal; state changes made through the public methods do not emit it. The bar carries out no
 * tool itself.
 */
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QStyle>
#include <QToolButton>

#include <string>

namespace {

using namespace NUI_FECommon;

// One button of the bar. The row's position matters as well as its id, because createToolsDlg
// pairs rows with member pointers by index.
struct ToolDef
{
    enFEDTools_t id;
    bool checkable;
    const char* icon;
    const char* tip;
    const char* help;
};

// In bar order: the grabber stands before zoom.
const ToolDef kTools[] = {
    {eFEDSelect, true, "tools/scene/static_transform_tool_on.small.png", "Select", "IDS_WHATSTHIS_F1DE_SELECT"},
    {eFEDGrabber, true, "tools/grabber_on.png", "Grabber", "IDS_WHATSTHIS_F1DE_GRABBER"},
    {eFEDZoom, true, "tools/zoom_on.png", "Zoom", "IDS_WHATSTHIS_F1DE_ZOOM"},
    {eFEDGrid, true, "tools/onion/grid_toggle_on.png", "Toggle grid", "IDS_WHATSTHIS_F1DE_GRID"},
    {eFEDFitToWindow, false, "tools/view/snap_to_camera_on.png", "Fit to window", "IDS_WHATSTHIS_F1DE_FITWINDOW"},
    {eFEDAddPoint, false, "tools/add_key_on.png", "Add", "IDS_WHATSTHIS_F1DE_ADDPOINT"},
    {eFEDDeletePoint, false, "tools/remove_key_on.png", "Delete", "IDS_WHATSTHIS_F1DE_DELETEPOINT"},
    {eFEDLockInTime, true, "tools/lock_on.png", "Lock in time", "IDS_WHATSTHIS_F1DE_LOCKINTIME"},
};

} // namespace

CToolsDlg::CToolsDlg(QWidget* parent)
    : QToolBar(parent)
{
    createToolsDlg();
}

CToolsDlg::~CToolsDlg()
{
    // Forgets the pointers only; the actions belong to the tool bar, which deletes them.
    m_actions.clear();
}

QToolButton* CToolsDlg::addButton(QWidget* parent, bool checkable, const char* icon, enFEDTools_t id)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(25, 25);
    button->setCheckable(checkable);
    const unsigned int colour = palette().color(QPalette::Current, QPalette::Window).rgba();
    // The plain icon set is what the fading variant gives on this platform.
    button->setIcon(checkable ? RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), colour)
                              : RM_GuiResource::RM_LoadIconSet(UT_String(icon)));
    // addWidget wraps the button in an action, which is kept because ShowButton needs it later.
    m_actions[id] = addWidget(button);
    return button;
}

void CToolsDlg::createToolsDlg()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Must list the members in the order of kTools: index 1 is the grabber row and so fills
    // m_grabber. A new row needs an entry here too, or the loops would read past the end of this
    // array.
    QToolButton** fields[] = {&m_select, &m_grabber, &m_zoom, &m_grid, &m_fit, &m_add, &m_delete, &m_lock};
    for (std::size_t i = 0; i < std::size(kTools); ++i)
        *fields[i] = addButton(this, kTools[i].checkable, kTools[i].icon, kTools[i].id);
    // Only these three exclude one another. Grid and lock are checkable but stay out of the group,
    // so they switch on and off without changing the chosen tool.
    group->addButton(m_select);
    group->addButton(m_grabber);
    group->addButton(m_zoom);
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, nullptr);
    const std::string table = UT_W2S(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable));
    for (std::size_t i = 0; i < std::size(kTools); ++i) {
        // Valid only after the first loop has filled the members.
        QToolButton* button = *fields[i];
        button->setIconSize(QSize(extent, extent));
        button->setAutoRaise(true);
        button->setWhatsThis(UT_LoadString(UT_String(kTools[i].help), table.c_str()).ToQString());
        button->setToolTip(QCoreApplication::translate("CToolsDlg", kTools[i].tip));
    }
    connect(m_select, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnArrow);
    connect(m_grabber, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnGrab);
    connect(m_zoom, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnZoom);
    connect(m_grid, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnGrid);
    connect(m_fit, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnFit);
    connect(m_add, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnAdd);
    connect(m_delete, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnDelete);
    connect(m_lock, &QToolButton::clicked, this, &CToolsDlg::OnClickedBtnLock);
}

QToolButton* CToolsDlg::Button(enFEDTools_t tool) const
{
    switch (tool) {
    case eFEDSelect: return m_select;
    case eFEDZoom: return m_zoom;
    case eFEDGrabber: return m_grabber;
    case eFEDGrid: return m_grid;
    case eFEDFitToWindow: return m_fit;
    case eFEDAddPoint: return m_add;
    case eFEDDeletePoint: return m_delete;
    case eFEDLockInTime: return m_lock;
    }
    // A tool without a button gives null, which EnableButton and ToggleButton treat as nothing to
    // do.
    return nullptr;
}

void CToolsDlg::ShowButton(enFEDTools_t tool, bool show)
{
    // A widget on a tool bar is hidden through its action.
    auto it = m_actions.find(tool);
    // Searching instead of indexing keeps an unknown tool from adding a null action to the map.
    if (it != m_actions.end())
        it->second->setVisible(show);
}

void CToolsDlg::EnableButton(enFEDTools_t tool, bool enable)
{
    if (QToolButton* button = Button(tool))
        button->setEnabled(enable);
}

// setChecked raises no clicked signal, so ToolBtnClicked stays silent. Fit, add and delete are not
// checkable and ignore the call. Checking select, grabber or zoom unchecks the other two, but
// unchecking the one that is checked has no effect, since an exclusive group keeps its choice.
void CToolsDlg::ToggleButton(enFEDTools_t tool, bool checked)
{
    if (QToolButton* button = Button(tool))
        button->setChecked(checked);
}

// Clicking select while it is already checked leaves it checked and still emits.
void CToolsDlg::OnClickedBtnArrow()
{
    emit ToolBtnClicked(eFEDSelect);
}

void CToolsDlg::OnClickedBtnGrab()
{
    emit ToolBtnClicked(eFEDGrabber);
}

void CToolsDlg::OnClickedBtnZoom()
{
    emit ToolBtnClicked(eFEDZoom);
}

// The check mark has already flipped when this runs. The signal carries only the tool, so a
// receiver that needs on or off must read it from the button.
void CToolsDlg::OnClickedBtnGrid()
{
    emit ToolBtnClicked(eFEDGrid);
}

// The button holds no state, so each click is a single request; add and delete work the same way.
void CToolsDlg::OnClickedBtnFit()
{
    emit ToolBtnClicked(eFEDFitToWindow);
}

void CToolsDlg::OnClickedBtnAdd()
{
    emit ToolBtnClicked(eFEDAddPoint);
}

void CToolsDlg::OnClickedBtnDelete()
{
    emit ToolBtnClicked(eFEDDeletePoint);
}

// As with the grid, the new lock state is in the button and not in the signal.
void CToolsDlg::OnClickedBtnLock()
{
    emit ToolBtnClicked(eFEDLockInTime);
}
