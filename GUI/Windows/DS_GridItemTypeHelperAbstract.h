#pragma once

// DS_GridItemTypeHelperAbstract: what a cell of the exposure-sheet grid asks
// of the helper of its level's kind: paint the level's cell, make the cell
// editor, show the cell's and the column head's context menu. The helpers
// themselves belong to the exposure sheet, which registers them with
// GUT_HelperFactory at start-up; the factory hands out one helper per level
// kind, pointed at the grid item that asked last.

#include <vector>

class AS_DopeSheetLevelObj;
class DS_DopeSheetGridItem;
class QAction;
class QMenu;
class QPainter;
class QRect;
class QWidget;

class DS_GridItemTypeHelperAbstract
{
public:
    explicit DS_GridItemTypeHelperAbstract(const DS_DopeSheetGridItem* item)
        : m_gridItem(item)
    {}
    virtual ~DS_GridItemTypeHelperAbstract();

    virtual void PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level, int frame) = 0;
    virtual QWidget* CreateEditor(QWidget* parent, const AS_DopeSheetLevelObj* level, int frame) = 0;
    // The menu to show, or null; `actions` receives extra entries.
    virtual QMenu* ShowContextMenu(AS_DopeSheetLevelObj* level, int frame, std::vector<QAction*>& actions) = 0;
    virtual QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj* level) = 0;

    // The grid item the helper serves now; meaningful only until the next
    // request to the factory.
    const DS_DopeSheetGridItem* GetGridItem() const { return m_gridItem; }
    void SetGridItem(const DS_DopeSheetGridItem* item) { m_gridItem = item; }

private:
    const DS_DopeSheetGridItem* m_gridItem;
};
