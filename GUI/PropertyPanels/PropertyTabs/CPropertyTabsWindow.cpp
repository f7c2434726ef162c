/*
 * Arranges a fixed set of pages as tabs, choosing which appear and under what titles from the
 * requested group. DisplayTabGroup rebuilds the tab row whenever the group differs from m_current,
 * and SetPage swaps in a real page and forces such a rebuild. Pages belong to the window and are
 * reused from group to group.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPropertyTabsWindow.h"

#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

// False without a current effect level or when the level has no effect, as casting null gives
// null. A class derived from Effect matches too.
template <class Effect>
bool CurrentEffectIs()
{
    AS_EffectLevel* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentEffectLevelPtr();
    return level && dynamic_cast<Effect*>(level->GetEffect());
}

} // namespace

CPropertyTabsWindow::CPropertyTabsWindow(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{
    m_tabs = new QTabWidget(this);
    m_placeholder = new QWidget(this);
    // Blank widgets fill every slot, so a tab can be added before SetPage has supplied its real
    // page.
    for (QWidget*& page : m_pages)
        page = new QWidget(this);
    for (QWidget* page : m_pages)
        page->hide();
    m_placeholder->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabs);
    // A group other than the current one, so that the first request builds the tabs.
    m_current = TabGroup(-1);
    DisplayTabGroup(eGroupNone);
}

// Takes ownership of the widget and deletes the page it replaces, so pointers to the old page are
// dead afterwards. Null or the page already in place is ignored.
void CPropertyTabsWindow::SetPage(Page page, QWidget* widget)
{
    if (!widget || widget == m_pages[page])
        return;
    const TabGroup shown = m_current;
    widget->setParent(this);
    widget->hide();
    delete m_pages[page];
    m_pages[page] = widget;
    // Without this the request below would equal m_current and return, leaving the new page out of
    // the tabs.
    m_current = TabGroup(-1);
    DisplayTabGroup(shown);
}

void CPropertyTabsWindow::DisplayTabGroup(TabGroup group)
{
    if (group == m_current)
        return;
    m_tabs->setUpdatesEnabled(false);
    // removeTab does not delete the page, so the same widgets can be added again below.
    while (m_tabs->count() > 0) {
        m_tabs->setCurrentIndex(0);
        m_tabs->removeTab(m_tabs->currentIndex());
    }
    m_placeholder->hide();
    for (QWidget* page : m_pages)
        page->hide();

    const auto main = [this](const QString& title) { m_tabs->addTab(m_pages[eMainPage], title); };
    const auto cells = [this] { m_tabs->addTab(m_pages[eCellsPage], tr("Cells")); };
    const auto text = [this] { m_tabs->addTab(m_pages[eTextPage], tr("Text")); };
    const auto penAndPalette = [this] {
        m_tabs->addTab(m_pages[ePenPage], tr("Pen"));
        m_tabs->addTab(m_pages[eColorPalettePage], tr("Colour Palette"));
    };
    switch (group) {
    case eGroupDrawing:
    case eGroupPage:
        main(tr("Drawing"));
        cells();
        text();
        penAndPalette();
        break;
    case eGroupImage:
        main(tr("Image"));
        cells();
        penAndPalette();
        break;
    // The comma runs both calls in order, which puts the main page first.
    case eGroupPeg: main(tr("Peg")), penAndPalette(); break;
    case eGroupCamera: main(tr("Camera")), penAndPalette(); break;
    case eGroupMotionPoint: main(tr("Motion Point")), penAndPalette(); break;
    case eGroupPenOnly: penAndPalette(); break;
    case eGroupMedia: main(tr("Media")), penAndPalette(); break;
    case eGroupDropShadow:
        // The effect is checked as the tabs are built; if it is of another kind, the group has
        // just the pen and palette tabs.
        if (CurrentEffectIs<FX_DropShadow>())
            main(tr("Drop Shadow"));
        penAndPalette();
        break;
    case eGroupColorTransform:
        if (CurrentEffectIs<FX_ColorTransform>())
            main(tr("Colour Transform"));
        penAndPalette();
        break;
    case eGroupBone: main(tr("Bone")), penAndPalette(); break;
    case eGroupSkeleton: main(tr("Skeleton")), penAndPalette(); break;
    // eGroupNone ends here, with the blank placeholder as its single untitled tab.
    default: m_tabs->addTab(m_placeholder, QString()); break;
    }
    m_current = group;
    m_tabs->setUpdatesEnabled(true);
    m_tabs->setCurrentIndex(0);
}

void CPropertyTabsWindow::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // The blank widgets from the constructor are not property panels, so the cast skips them.
    for (Page page : {ePenPage, eColorPalettePage, eCellsPage, eMainPage})
        if (auto* panel = qobject_cast<GUT_PropertyPanel*>(m_pages[page]))
            panel->Initialize(doc);
    if (!doc) {
        m_wanted = eGroupNone;
        DisplayTabGroup(eGroupNone);
    }
}
