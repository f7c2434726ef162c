#pragma once

// SQ_PageElementLayerListDlg: the layers of the current page element (the
// element chosen on the page at the application's current cell), top row
// first, with a marker on the current layer and a check box for each
// layer's visibility. It adds, duplicates, removes, renames, reorders and
// steps through the layers, each change one step of the project's undo
// list through the page-element layer commands; it never changes the
// element itself. The rows are rebuilt from the element on every change.
// An element never ends up without a layer through the panel.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QListWidgetItem>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

class CAnimationSetObj;
class DT_DrawingToolManager;
class GR_PageElementObj;
class GR_VectorDrawingObj;
class GUT_CmdUI;
class QMenu;
class UI_DragListBox;
class UT_Command;

// One layer, as it was when the rows were made; its drawing tells the
// current layer.
class SQ_PageElementLayerItem : public QListWidgetItem
{
public:
    // Added to the list by the caller, its flags already set.
    SQ_PageElementLayerItem(std::int32_t id, bool visible, const UT_String& name, GR_VectorDrawingObj* drawing);
    QVariant data(int role) const override;
    GR_VectorDrawingObj* Drawing() const { return m_drawing; }
    std::int32_t Id() const { return m_id; }

private:
    std::int32_t m_id;
    bool m_visible;
    UT_String m_name;
    GR_VectorDrawingObj* m_drawing; // not owned
};

class SQ_PageElementLayerListDlg : public QWidget,
                                   public AS_DopeSheetObserverInterface,
                                   public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    // Named "Panel Layer Manager", the name its commands reach it by.
    SQ_PageElementLayerListDlg(QWidget* parent, DT_DrawingToolManager& tools);
    ~SQ_PageElementLayerListDlg() override;

    // Builds the panel from "forms/SQ_LayersListDlg.ui".
    void FinishCreate();
    // Follows the project's notifications; the rows wait for the next one.
    void SetAnimationSetObj(CAnimationSetObj* project);
    CAnimationSetObj* GetAnimationSetObj() const { return m_project; }
    void UpdateList();

    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    UI_DragListBox* GetList() const { return m_list; }
    QMenu* GetContextMenu() const { return m_contextMenu; }
    const QPixmap& GetMarker() const { return m_marker; }
    int UpdateCount() const { return m_updates; }

public slots:
    void OnAddLayer();
    void OnRemoveLayer();
    void OnDuplicateLayer();
    void OnNextLayer();
    void OnPreviousLayer();
    void OnMakeCurrent();
    void OnRename();
    void OnUpdateAddLayer(GUT_CmdUI* cmdUI);
    void OnUpdateRemoveLayer(GUT_CmdUI* cmdUI);
    void OnUpdateDuplicateLayer(GUT_CmdUI* cmdUI);
    void OnUpdateNextLayer(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousLayer(GUT_CmdUI* cmdUI);

    void OnListClicked(int button, QListWidgetItem* item, const QPoint& globalPos);
    void OnListDoubleClicked(QListWidgetItem* item);
    void OnListItemMoved(int source, int destination);
    void OnContextMenuRequested(QListWidgetItem* item, const QPoint& globalPos);

private:
    GR_PageElementObj* Element() const;
    // Runs the command through the project's undo list, then frees it.
    void Run(UT_Command* command, const char* label);
    void ChangeCurrent(int layer);
    int Row() const;
    void CreateMenus();
    void Attach(CAnimationSetObj* project);

    QWidget* m_form = nullptr;
    UI_DragListBox* m_list = nullptr; // the form's child
    CAnimationSetObj* m_project = nullptr;
    const void* m_notifier = nullptr;
    QPixmap m_marker;
    QMenu* m_contextMenu = nullptr;
    DT_DrawingToolManager& m_tools;
    int m_updates = 0;
};
