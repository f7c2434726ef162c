#pragma once

// The helpers of the exposure-sheet grid per level kind, and the grid item
// that asks for them. So far the helpers paint, edit and offer nothing of
// their own; what each kind shows comes with the grid.

#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

class DS_GridItemHelperImplBase : public DS_GridItemTypeHelperAbstract
{
public:
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    void PaintLevel(QPainter*, const QRect&, const AS_DopeSheetLevelObj*, int) override {}
    QWidget* CreateEditor(QWidget*, const AS_DopeSheetLevelObj*, int) override { return nullptr; }
    void ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&) override {}
    void ShowTopContextMenu(AS_DopeSheetLevelObj*) override {}
};

// Vector drawing and page levels.
class DS_GridItemVectorHelperImpl : public DS_GridItemHelperImplBase
{
public:
    using DS_GridItemHelperImplBase::DS_GridItemHelperImplBase;
};

class DS_GridItemBitmapHelperImpl : public DS_GridItemHelperImplBase
{
public:
    using DS_GridItemHelperImplBase::DS_GridItemHelperImplBase;
};

class DS_GridItemSoundHelperImpl : public DS_GridItemHelperImplBase
{
public:
    using DS_GridItemHelperImplBase::DS_GridItemHelperImplBase;
};

class DS_GridItemMediaHelperImpl : public DS_GridItemHelperImplBase
{
public:
    using DS_GridItemHelperImplBase::DS_GridItemHelperImplBase;
};

// A cell of the grid: for painting, editing and its context menu it asks
// the helper factory for its level's helper and uses it at once.
class DS_DopeSheetGridItem
{
public:
    DS_DopeSheetGridItem(AS_DopeSheetLevelObj* level, int frame);

    void Paint(QPainter* painter, const QRect& rect) const;
    QWidget* CreateEditor(QWidget* parent) const;
    void ShowContextMenu(std::vector<QAction*>& actions) const;

private:
    DS_GridItemTypeHelperAbstract* Helper() const;

    AS_DopeSheetLevelObj* m_level; // not owned
    int m_frame;
};

// Registers the helpers of vector, bitmap, sound, media-link and page
// levels with GUT_HelperFactory and installs the preview cache for the
// windows; once, at start-up.
void DS_InstallExposureSheetServices();
