#pragma once

// The art library: a compact template browser for drawing, bound to one
// drawing tool manager. The catalogue selector's strip of libraries above the
// item list of the chosen one; no preview.

#include "Service/Templates/QV_ItemCol.h"

#include <QWidget>

class CAnimationSetObj;
class DT_DrawingToolManager;
class GUT_CmdUI;
class QV_CategoriesSelector;
class QV_RightListCtrl;

class QV_ArtLibrary : public QWidget
{
    Q_OBJECT

public:
    QV_ArtLibrary(DT_DrawingToolManager* tools, QWidget* parent);
    ~QV_ArtLibrary() override;

    // Null detaches.
    void ConnectToAnimationSet(CAnimationSetObj* set);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    QV_RightListCtrl* GetItemList() const { return m_list; }
    QV_CategoriesSelector* GetCategoriesSelector() const { return m_selector; }
    QV_ItemCol& GetItemCol() { return m_items; }

public slots:
    void UpdateAll() {}
    void UpdateFavProjects() {}

private:
    CAnimationSetObj* m_set = nullptr;
    DT_DrawingToolManager* m_tools;
    int m_target = 1;
    QV_ItemCol m_items;
    QV_RightListCtrl* m_list = nullptr;
    QV_CategoriesSelector* m_selector = nullptr;
};
