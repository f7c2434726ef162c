#pragma once

// CPropertyTabsWindow: a host that arranges a main properties page with the
// pen, colour-palette, cells and text pages as tabs of one tab widget, by
// tab group. The shell makes none (its create operation answers null), so
// the Properties panel shows by itself; the window is kept for the
// workspaces that name it.

#include "GUI/Windows/GUT_PropertyPanel.h"

#include <array>
#include <cstdint>

class QTabWidget;

class CPropertyTabsWindow : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    enum TabGroup : std::int32_t {
        eGroupNone = 0,
        eGroupDrawing = 1,
        eGroupImage = 2,
        eGroupPeg = 3,
        eGroupCamera = 4,
        eGroupMotionPoint = 5,
        eGroupPenOnly = 6,
        eGroupMedia = 7,
        eGroupPage = 8,
        eGroupDropShadow = 9,
        eGroupColorTransform = 10,
        eGroupEmpty = 11,
        eGroupBone = 12,
        eGroupSkeleton = 13,
    };
    enum Page { eMainPage = 0, eCellsPage, eTextPage, ePenPage, eColorPalettePage, kPages };

    CPropertyTabsWindow(QWidget* parent, const char* name);

    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    void DisplayTabGroup(TabGroup group);
    TabGroup GetTabGroup() const { return m_current; }
    QTabWidget* GetTabWidget() const { return m_tabs; }
    QWidget* GetPlaceholder() const { return m_placeholder; }
    QWidget* GetPage(Page page) const { return m_pages[page]; }
    // The page of a role; the window takes it, and the one it held goes.
    void SetPage(Page page, QWidget* widget);

private:
    QTabWidget* m_tabs = nullptr;
    QWidget* m_placeholder = nullptr;
    std::array<QWidget*, kPages> m_pages{};
    TabGroup m_current = eGroupNone;
    TabGroup m_wanted = eGroupNone;
};
