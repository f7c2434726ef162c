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
    // Whether the entry's template merges as vector drawing; asked once per
    // key for the whole run.
    bool ItsVectorDrawingObjTemplate(const QV_ItemId& key);

public slots:
    void UpdateAll() {}
    void UpdateFavProjects() {}
    // The selected template merged into the drawing of the panel's tools as
    // one "Import Template" step.
    void ExportTemplate();
    void UpdateExportTemplate(GUT_CmdUI* cmdUI);
    void ImportTemplate();
    void UpdateImportTemplate(GUT_CmdUI* cmdUI);

private:
    CAnimationSetObj* m_set = nullptr;
    DT_DrawingToolManager* m_tools;
    int m_target = 1;
    QV_ItemCol m_items;
    QV_RightListCtrl* m_list = nullptr;
    QV_CategoriesSelector* m_selector = nullptr;
};
