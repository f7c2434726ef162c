/*
 * Maps the current tool's id to the widgets registered for it and rebuilds the panel's layout
 * around them. A ToolSelected signal from either manager reaches its slot, which collects the
 * matching widgets and passes them to UpdatedLayout. Both managers share one layout and one list
 * of shown widgets, so the latest accepted selection replaces what the other put there.
 */
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"

#include "GUI/Windows/GUT_ToolManagerInterface.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

QUI_ToolsPropertiesDlg::QUI_ToolsPropertiesDlg(QWidget* parent)
    : QWidget(parent)
{}

QUI_ToolsPropertiesDlg::~QUI_ToolsPropertiesDlg() = default;

void QUI_ToolsPropertiesDlg::RegisterDrawingToolWidget(const std::vector<int>& toolIds, QWidget* widget)
{
    m_drawingEntries.push_back({toolIds, widget});
}

void QUI_ToolsPropertiesDlg::RegisterSceneToolWidget(const std::vector<int>& toolIds, QWidget* widget)
{
    m_sceneEntries.push_back({toolIds, widget});
}

// The old manager's signal is disconnected first, so a replaced manager no longer drives the
// panel. Attaching lays nothing out by itself; the panel changes at the next ToolSelected.
void QUI_ToolsPropertiesDlg::Attach(Manager& slot, GUT_ToolManagerInterface* manager, const char* changedSlot)
{
    if (slot.object)
        disconnect(slot.object, SIGNAL(ToolSelected()), this, changedSlot);
    slot.manager = manager;
    slot.object = manager ? manager->GetToolManagerObject() : nullptr;
    if (slot.object)
        connect(slot.object, SIGNAL(ToolSelected()), this, changedSlot);
}

void QUI_ToolsPropertiesDlg::SetDrawingToolManager(GUT_ToolManagerInterface* manager)
{
    Attach(m_drawingManager, manager, SLOT(OnDrawingToolChanged()));
}

void QUI_ToolsPropertiesDlg::SetSceneToolManager(GUT_ToolManagerInterface* manager)
{
    Attach(m_sceneManager, manager, SLOT(OnSceneToolChanged()));
}

// Matches keep registration order, which becomes their order from top to bottom. With {1, 2}
// registered for A and then {2} for B, tool 2 gives A, B and tool 1 gives only A. Entries whose
// widget was destroyed are skipped.
std::list<QWidget*> QUI_ToolsPropertiesDlg::WidgetsFor(const std::vector<Entry>& entries, int toolId) const
{
    std::list<QWidget*> widgets;
    for (const Entry& entry : entries)
        if (entry.widget && std::find(entry.toolIds.begin(), entry.toolIds.end(), toolId) != entry.toolIds.end())
            widgets.push_back(entry.widget);
    return widgets;
}

void QUI_ToolsPropertiesDlg::OnDrawingToolChanged()
{
    if (!m_drawingManager.object)
        return;
    UpdatedLayout(WidgetsFor(m_drawingEntries, m_drawingManager.manager->GetCurrentToolIdentifier()));
}

void QUI_ToolsPropertiesDlg::OnSceneToolChanged()
{
    // A selection in a scene manager that is not the current one leaves the panel as it is.
    if (!m_sceneManager.object || !m_sceneManager.manager->IsCurrentToolManager())
        return;
    UpdatedLayout(WidgetsFor(m_sceneEntries, m_sceneManager.manager->GetCurrentToolIdentifier()));
}

bool QUI_ToolsPropertiesDlg::IsAlive(const QWidget* widget) const
{
    // The notice is a child of the panel and in no entry, so the search below would not find it.
    if (widget == m_notice)
        return true;
    for (const auto* entries : {&m_drawingEntries, &m_sceneEntries})
        for (const Entry& entry : *entries)
            if (entry.widget == widget)
                return true;
    return false;
}

void QUI_ToolsPropertiesDlg::ReplaceLayout(QVBoxLayout* layout)
{
    // Deleting a layout leaves its widgets to the panel.
    delete m_layout;
    // The old layout must be gone by now, because QWidget::setLayout refuses a second one.
    m_layout = layout;
    setLayout(layout);
}

void QUI_ToolsPropertiesDlg::UpdatedLayout(std::list<QWidget*> widgets)
{
    // A panel that has laid out nothing yet shows the notice for a tool
    // without widgets, though no widgets were shown before either.
    if (widgets == m_shown && m_layout)
        return;
    // m_shown holds raw pointers, so each is checked against the guarded entries before it is
    // touched.
    for (QWidget* widget : m_shown)
        if (IsAlive(widget))
            widget->hide();
    if (widgets.empty()) {
        EmptyLayout();
        return;
    }
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(5, 11, 5, 11);
    // Installed before it is filled, so addWidget makes each widget a child of the panel and
    // show() does not open it as a separate window.
    ReplaceLayout(layout);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget, 0, Qt::Alignment());
        widget->show();
        // A fixed height leaves the spare space to the stretch below, which keeps the widgets at
        // the top.
        widget->setSizePolicy(QSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed));
    }
    layout->addStretch();
    m_shown = std::move(widgets);
}

void QUI_ToolsPropertiesDlg::EmptyLayout()
{
    if (!m_notice) {
        m_notice = new QLabel(tr("This tool has no properties."), this);
        QFont italic = m_notice->font();
        italic.setStyle(QFont::StyleItalic);
        m_notice->setFont(italic);
    }
    auto* layout = new QVBoxLayout;
    ReplaceLayout(layout);
    layout->addSpacing(10);
    layout->addWidget(m_notice, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_notice->show();
    // Listing the notice as shown lets the next UpdatedLayout hide it like any other widget.
    m_shown = {m_notice};
}
