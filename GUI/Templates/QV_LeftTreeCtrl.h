#pragma once

// The library browser's tree: the open project (its scenes and the template
// scenes its media manager holds, each with its drawing levels) above the
// libraries with their catalogues. Selecting an item has the item list show
// what it holds and names it in the browser's caption. Catalogues are
// renamed, made and deleted here through the undoable library commands.
// Items hold keys of the browser's shared collection; the nodes behind them
// are checked against the project's media manager before each use, so a
// library that went never leaves a dangling item in use.

#include "GUI/Templates/QV_LibraryCommands.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"

#include <QPixmap>
#include <QTreeWidget>

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <vector>

class DB_MemFile;
class AS_DopeSheetLevelObj;
class AS_DopeSheetNotifProxy;
class CDopeSheetObj;
class DD_DragObject;
class DD_DropMode;
class GUT_CmdUI;
class QMenu;
class QV_LeftTreeCtrl;
class QV_PreviewCtrl;

class QV_LeftTreeCtrlItem : public QV_LeftTreeCtrlItemIntr, public QTreeWidgetItem
{
public:
    // With a null after, the last child (the last top-level item).
    QV_LeftTreeCtrlItem(QV_ItemId id, QTreeWidgetItem* parent, QV_LeftTreeCtrlItem* after);
    QV_LeftTreeCtrlItem(QV_ItemId id, QTreeWidget* tree, QV_LeftTreeCtrlItem* after);
    ~QV_LeftTreeCtrlItem() override;

    QV_ItemId GetItemId() const { return m_id; }
    QV_LeftTreeCtrlItemIntr* PreviousSibling() const override;
    QPixmap pixmap(int column) const;
    // Text, expandability and whether it may be renamed, from its entry.
    void setup();
    void setOpen(bool open) { setExpanded(open); }
    QVariant data(int column, int role) const override;

private:
    QV_LeftTreeCtrl* Tree() const;

    QV_ItemId m_id;
};

class QV_LeftTreeCtrl : public QTreeWidget,
                        public QV_LeftTreeCtrlIntr,
                        public DD_DropReceiver,
                        public AS_DopeSheetObserverInterface,
                        public AS_MediaManagerObserverInterface,
                        public QV_LibraryPane
{
    Q_OBJECT

public:
    QV_LeftTreeCtrl(const int& targetNumber, QV_ItemCol& items, QV_PreviewCtrl* preview, QWidget* parent);
    ~QV_LeftTreeCtrl() override;

    // The pane interface.
    void SetRightPane(QV_RightListCtrl* list) override { m_rightPane = list; }
    void ConnectToAnimationSet(CAnimationSetObj* set) override;
    void CrtlSyncToSpecificRootNodes(const std::list<UT_String>& libraries) override;
    void CrtlSyncToRootNodes(bool hidden) override;
    void CrtlSyncToSoundTemplatesRootNodes() override;
    void CreateCatalog(const QV_TemplateMgr::CatalogRootType& type) override;
    bool RemoveQVItem(QV_Node* node, const UT_Id& nodeId) override;
    bool InsertQVItem(QV_Node* node, const UT_Id& parentId) override;
    bool SetParentNameAndSort(QV_Node* node, const UT_Id& nodeId) override;
    void OpenTemplateLibrary() override;
    QV_ItemId GetSelectedItemId() const override;
    bool CopyToClipboard(const QV_ItemElem& element) override;
    void Paste() override { paste(); }
    // The entry's drag object (the caller owns it) and the drop kinds it
    // allows; null when the entry cannot be dragged.
    DD_DragObject* GetDragObject(const QV_ItemElem& entry, DD_DropMode& options);
    // Drops onto the entry: into a catalogue as a copy or a move, onto a
    // scene as new levels.
    bool DropObject(const QV_ItemElem& target, const QV_ItemElem& source, const DD_DropMode& options,
                    DD_DragObject& object);
    bool DropToDopeSheet(CDopeSheetObj* scene, DD_DragObject& object, const DD_DropMode& options);
    // A new template in the catalogue of the drawing objects: those of the
    // select-tool record when one is given, else the clipboard's; the list
    // then shows it chosen. False, the user told why, when none was made.
    bool NewTemplateOfDrawingObjects(QV_Node* catalog, DB_MemFile* record, int version);
    // A template dropped onto a level updates the drawings it gave it.
    bool DropToLevel(AS_DopeSheetLevelObj* level, CDopeSheetObj& scene, DD_DragObject& object,
                     const DD_DropMode& options);

    // Drops from drags over the tree: the item under the pointer decides.
    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override {}
    bool DropObject(const DD_DropMode& options, DD_DragObject& object) override;
    int CanRenderWith(const DD_DragObjectDescriptor& descriptor) const override;
    // Drags the selected item to its end; whatever the drop changed is one
    // undo step named after the kind of drop, none when nothing dropped.
    void dragObject();
    bool IsDragging() const { return m_dragging; }
    QV_ItemId GetDraggedItem() const { return m_draggedItem; }
    void ReloadRoot() override { ReloadLibrary(); }
    // The selected node's library read again from disk, the selection kept
    // where it can be; null when nothing was reloaded.
    QV_CatalogRootNode* ReloadLibrary();
    // Opens the first file; true when there is none or it opened.
    bool OpenLibraryFiles(const std::vector<PL_FileSpec>& files);
    // The library's files inside its folder, then the folder when emptied.
    static void DeleteLibraryFiles(const QV_CatalogRootNode& root, const PL_FileSpec& folder);
    void triggerUpdate() override { viewport()->update(); }

    // How the shared library commands see the tree.
    CAnimationSetObj* LibraryProject() const override { return m_project; }
    QV_RightListCtrl* LibraryList() const override { return m_rightPane; }
    void AddLibraryEntry(QV_CatalogRootNode* root) override { InsertRootItem(root, nullptr); }
    void RemoveLibraryEntry(QV_CatalogRootNode* root) override { RemoveRootItem(root); }
    QV_CatalogRootNode* ReloadSelectedLibrary() override { return ReloadLibrary(); }

    // The scene model's notifications.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateMediaManager(const AS_MediaManagerUpdateData& data) override;

    // Every item and its entry go; the browser fills the tree again after.
    void ClearTree();
    // The browser's libraries have changed since the tree was filled.
    bool RootsChanged() const;

    // The item look, from the entry.
    UT_String GetItemText(const QV_LeftTreeCtrlItem* item) const;
    QPixmap GetItemPixmap(const QV_LeftTreeCtrlItem* item) const;
    bool IsItemExpandable(const QV_LeftTreeCtrlItem* item) const;
    // The entry's node when it is still one of the open libraries, or null.
    QV_Node* NodeOf(const QV_ItemElem& entry) const;
    const QV_ItemElem& EntryOf(const QV_LeftTreeCtrlItem* item) const;

    QV_LeftTreeCtrlItem* GetItemFromGuid(const UT_Id& id) const;
    QV_LeftTreeCtrlItem* GetProjectItem() const { return m_projectItem; }
    // Opens the items above the node's and selects it (only opens it with
    // openOnly).
    void SelectNode(QV_Node* node, bool openOnly);
    void SetParentName(QV_ItemId key);
    QMenu* GetContextMenu() const { return m_contextMenu; }
    bool IsRenaming() const { return m_renaming != nullptr; }

signals:
    void ChangeParentName(const QString& caption);

public slots:
    void paste();
    void updatePaste(GUT_CmdUI* cmdUI);
    void copy();
    void updateCopy(GUT_CmdUI* cmdUI);
    void OnSelectionChanged(QTreeWidgetItem* item);
    void OnItemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void OnContextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void OnUpdateQvLeftContextRename(GUT_CmdUI* cmdUI);
    void OnQvLeftContextRename();
    void OnUpdateQvLeftContextDelete(GUT_CmdUI* cmdUI);
    void OnQvLeftContextDelete();
    void OnUpdateQvLeftContextNewCatalog(GUT_CmdUI* cmdUI);
    void OnQvLeftContextNewCatalog();
    void OnUpdateLock(GUT_CmdUI* cmdUI);
    void OnLock();
    void OnNewLibrary();
    void OnOpenLibrary();
    void OnUpdateCloseLibrary(GUT_CmdUI* cmdUI);
    void OnCloseLibrary();
    void OnDeleteLibrary();
    void OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI);
    void OnUpdateProperty(GUT_CmdUI* cmdUI);
    void OnProperty();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    void InsertQVItem(const QV_ItemElem& entry, QV_LeftTreeCtrlItem* parent, QV_LeftTreeCtrlItem* after,
                      bool isProjectItem);
    void PopulateItem(QV_LeftTreeCtrlItem* item);
    int AddCatalog(QV_LeftTreeCtrlItem* item, const QV_CatalogNode* catalog);
    void AddAnimationScenes(QV_LeftTreeCtrlItem* item);
    void AddSceneLevels(QV_LeftTreeCtrlItem* item, AS_DopeSheetId scene);
    bool InsertIfValid(QV_LeftTreeCtrlItem* item, AS_DopeSheetId scene, const std::vector<AS_CommonLevelId>& ids);
    void CreateCtrl(bool hidden);
    void CreateCtrl(const std::list<UT_String>& names);
    void CreateCtrlForSoundTemplates();
    void InsertProjectItem();
    void InsertRoot(QV_CatalogRootNode* root);
    void SelectFirst();
    void DeleteAllChildren(QV_LeftTreeCtrlItem* item);
    void DeleteItem(QV_LeftTreeCtrlItem* item);
    void UpdateAnimItem(const AS_DopeSheetId& scene, const AS_CommonLevelId& level);
    void RemoveAnimItem(const AS_DopeSheetId& scene, const AS_CommonLevelId& level);
    void UpdateRightPane();
    bool ProjectPartShown() const;
    // The selection query of the context commands: records the current item.
    QV_ItemId SelectedForCommand();
    void StartRename(QV_LeftTreeCtrlItem* item);
    void DeleteCatalog();
    bool IsValidContextDelete();
    AS_DopeSheetId CurrentSceneId() const;
    void CreateMenus();
    void LoadIcons();
    QV_CatalogRootNode* SelectedGlobalRoot();
    void LeaveTemplateScene();
    void RemoveRootItem(QV_CatalogRootNode* root);
    void InsertRootItem(QV_CatalogRootNode* root, QV_LeftTreeCtrlItem* after);
    void ClearUndo();
    QV_ItemId DragSourceKey() const;

    CAnimationSetObj* m_project = nullptr;
    AS_DopeSheetNotifProxy* m_observedProxy = nullptr;
    AS_MediaManager* m_observedMedia = nullptr;
    int m_populating = 0;
    int m_removing = 0;
    QV_RightListCtrl* m_rightPane = nullptr;
    QV_LeftTreeCtrlItem* m_currentItem = nullptr;
    QV_LeftTreeCtrlItem* m_projectItem = nullptr;
    QV_ItemCol& m_items;
    QV_PreviewCtrl* m_preview;
    QMenu* m_contextMenu = nullptr;
    // Open / closed pictures, by kind (see LoadIcons).
    std::vector<QPixmap> m_icons;
    // The item whose in-place editor is open, and a guard while the tree
    // itself sets item texts.
    QTreeWidgetItem* m_renaming = nullptr;
    bool m_settingText = false;
    // A drag started here, and the drag message last seen over the tree.
    bool m_dragging = false;
    QV_ItemId m_draggedItem = 0;
    DD_DragMessage m_lastMessage;
    // Shift as held at the drop under way (the live keyboard otherwise).
    bool m_dropShift = false;
    // The roots the tree was filled with, to see when they change.
    std::vector<QV_CatalogRootNode*> m_shownRoots;
};
