#pragma once

// The library browser's item list: what the left pane's selection holds —
// the templates, images, sounds and movies of a catalogue, or the drawings
// of a drawing level of the project — in large icons (with thumbnails),
// list or details mode. Entries hold keys into the browser's shared item
// collection; every refresh makes new entries with new keys. Nodes are
// checked against the project's media manager before use, so a library
// that went (a project closed) leaves an empty list, never a dangling row.

#include "GUI/Widgets/UI_MultipleListView.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_RightListCtrlIntr.h"

#include <QHash>
#include <QSet>
#include <QPixmap>
#include <QTimer>

#include <memory>

class AS_DopeSheetDrawingObj;
class DD_DragObject;
class DD_DragObjectDescriptor;
struct DD_DragMessage;
class CAnimationSetObj;
class CDopeSheetObj;
class GUT_CmdUI;
class PL_FileSpec;
class QMenu;
class QV_CatalogNode;
class QV_LeftTreeCtrlIntr;
class QV_Node;
class QV_PreviewCtrl;
class QV_PropertyDialog;
class QV_RightListCtrl;
class QV_TemplateNode;
namespace QV_PaneSetup {
class DrawingObjectsDrop;
}
class SE_SoundBufferIntrf;

class QV_RightListCtrlItem : public UI_MultipleListViewItem
{
public:
    // Inserted into the list with its texts, first pictures and rename
    // permission.
    QV_RightListCtrlItem(QV_ItemId id, QV_RightListCtrl* list);
    ~QV_RightListCtrlItem() override;
    int compare(const UI_MultipleListViewItem* other, int column, bool ascending) const override;
    QV_ItemId GetItemId() const { return m_itemId; }
    // The id of the node when the entry was made (0 for a drawing).
    const UT_Id& GetNodeId() const { return m_nodeId; }

    bool m_thumbnailDone = false;

private:
    friend class QV_RightListCtrl;
    QV_ItemId m_itemId;
    UT_Id m_nodeId;
    // The name last shown in column 0: sorting by name looks nothing up.
    UT_String m_shownName;
    QV_RightListCtrl* m_list;
};

class QV_RightListCtrl : public UI_MultipleListView, public QV_RightListCtrlIntr, public DD_DropReceiver
{
    Q_OBJECT

public:
    // The instance number names the widget (the second browser's list ends
    // in 2); the collection is the browser's, shared with its other panes.
    QV_RightListCtrl(const int& instanceNumber, QV_ItemCol& itemCol, QV_PreviewCtrl* previewCtrl, QWidget* parent,
                     QWidget* companionWidget, bool previewOption, bool withPropertyDialog);
    ~QV_RightListCtrl() override;

    void SetLeftPane(QV_LeftTreeCtrlIntr* pane);
    void ConnectToAnimationSet(CAnimationSetObj* set) { m_animationSet = set; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    QV_ItemCol& GetItemCol() { return m_itemCol; }
    QV_ItemId GetSelectedItemId() const;
    // The first selected entry, or null.
    QV_RightListCtrlItem* SelectedEntry() const;
    QV_ItemId GetParentItemId() const { return m_parentItemId; }

    // Shows what the element holds; the first entry becomes current.
    void Update(QV_ItemId parentId);
    // Shows what the element holds, the previewed entry selected again.
    void SetParentSelectedItemId(const QV_ItemId& parentId);
    void RefreshAllItem(bool selectPreviewed);
    // Removes every entry with its element.
    void ClearListCtrl();
    void AddItem(const QV_ItemElem& level, DopeSheetDrawingId drawing);
    void AddItem(QV_Node* node);
    UT_String GetItemText(QV_RightListCtrlItem* item) const;
    void SetItemText(QV_RightListCtrlItem* item);
    void SetItemRenameEnabled(QV_RightListCtrlItem* item);
    int Compare(const QV_RightListCtrlItem* a, const QV_RightListCtrlItem* b, int column) const;

    // The project's library, followed until another element is shown.
    void FollowProject(QV_CatalogNode* root);
    bool FollowsProject() const { return m_followsProject; }
    void ClearShown() { Update(0); }
    void Rebuild() { RefreshAllItem(true); }
    // The catalogue shown, or null when it is gone.
    QV_CatalogNode* GetShownCatalog() const;
    // The library node of the selected entry, checked to be still there.
    QV_Node* GetNodeSelected() const;
    // The node of an entry, or null when it has none or it went.
    QV_Node* NodeOf(const QV_RightListCtrlItem* item) const;
    // The entries in the list's order; null past the last.
    QV_RightListCtrlItem* GetRow(std::size_t index) const;

    void SetContextMenuEnabled(bool enabled) { m_noContextMenu = !enabled; }
    bool IsContextMenuEnabled() const { return !m_noContextMenu; }
    QMenu* GetContextMenu() const { return m_contextMenu; }
    // Null unless asked for at construction; made at the first ask (the
    // context menu's Properties), not with the list.
    QV_PropertyDialog* GetPropertyDialog();

    void RefreshForRemove(const UT_Id& parentId, const UT_Id& nodeId, QV_Node* node) override;
    void RefreshForAdd(const UT_Id& parentId, QV_Node* node) override;
    void RefreshForRename(const UT_Id& parentId, const UT_Id& nodeId) override;
    void triggerUpdate() override { UI_MultipleListView::triggerUpdate(); }

    // Thumbnails and the sound preview.
    void SetItemPixmaps(QV_RightListCtrlItem* item, bool firstPass);
    QPixmap GetItemPixmaps(QV_TemplateNode* node, bool cacheOnly);
    bool RenderTemplateThumbnail(QV_TemplateNode* node, bool force);
    bool RenderDrawingThumbnail(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, bool force);
    bool SaveTemplateThumbnailOndisk(QV_TemplateNode* node, const PL_FileSpec& pngFile, const QPixmap& picture,
                                     bool overwrite);
    void RemoveFromPixmapCache(QV_Node* node);
    void CleanCatalogPixmapCache();
    // The sound of a one-level sound template (or sound file) from its
    // first cell; all sound players stop first. Nothing plays for anything
    // else.
    void PlaySoundFromTemplate(QV_TemplateNode* node);
    void StopPlayingSoundFromTemplate();
    bool IsSoundFromTemplatePlaying() const;
    bool IsGeneratingThumbnails() const { return m_generatingThumbnails; }
    int GetThumbnailTotal() const { return m_thumbnailTotal; }
    int GetThumbnailPosition() const { return m_thumbnailPosition; }
    const QTimer& GetThumbnailTimer() const { return m_thumbnailTimer; }
    // A thumbnail file beside a template is read only up to this size.
    static constexpr qint64 kThumbnailFileLimit = 4 * 1024 * 1024;
    // The picture of a thumbnail file, null when it is missing, too large or
    // damaged, or not of a thumbnail's size.
    static QPixmap LoadThumbnailFile(const QString& path);

    // The selected entry dragged to its end (a template as its library
    // file, which the receivers look up in the project; a drawing as its
    // cells): whatever the drop did is one undo step. No drag object is
    // returned.
    QMimeData* dragObject() override;
    void startDrag(Qt::DropActions actions) override;
    // The key of the entry being dragged out of this list, 0 otherwise.
    QV_ItemId GetDragItemId() const { return m_dragItemId; }
    bool IsDragging() const { return m_isDragging; }
    // The drawing of a drawing entry as a drag object the caller owns; null
    // for any other entry.
    DD_DragObject* CreateDrawingDragObject(const QV_ItemElem& element);

    // Drops into the shown catalogue.
    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override {}
    int CanRenderWith(const DD_DragObjectDescriptor& descriptor) const override;
    bool DropObject(const DD_DropMode& options, DD_DragObject& object) override;
    // The receiver follows the shown child's viewport.
    void ConnectDropReceiver();

    // The files into the shown catalogue as one undo step under the label;
    // the first that cannot be added ends the import.
    void ImportFiles(const std::vector<PL_FileSpec>& files, const UT_String& label);
    // False for a template whose levels cannot be read.
    static bool IsReadableTemplate(const QV_Node& node);
    void Import(const UT_String& filter, const UT_String& label);
    void DeleteSelection();
    // Opens a template's scene for editing.
    void EditMediaNode(QV_ItemId key);
    QV_ItemId GetEditedItemId() const { return m_editedItemId; }

    // Set by the builder right after construction.
    bool m_noCopy = false;
    bool m_noPaste = false;
    bool m_allowDuplicateNames = false;
    bool m_noClear = false;
    bool m_noContextMenu = false;

signals:
    void GenerateThumbnails();

public slots:
    void OnSelectionChanged(UI_MultipleListViewItem* io_item);
    void OnDoubleClicked(UI_MultipleListViewItem* io_item);
    void OnContextMenuRequested(UI_MultipleListViewItem* io_item, const QPoint& i_point, int i_col);
    void OnItemRenamed(UI_MultipleListViewItem* io_item, int i_column, const QString& i_text);
    void OnModeChanged();
    void OnViewLargeIcon();
    void OnUpdateViewLargeIcon(GUT_CmdUI* pCmdUI);
    void OnViewDetails();
    void OnUpdateViewDetails(GUT_CmdUI* pCmdUI);
    void OnViewList();
    void OnUpdateViewList(GUT_CmdUI* pCmdUI);
    void OnRefresh();
    void OnUpdateRefresh(GUT_CmdUI* pCmdUI);
    void OnContextRename();
    void OnUpdateContextRename(GUT_CmdUI* pCmdUI);
    void OnQvContextImportImage();
    void OnUpdateQvContextImportImage(GUT_CmdUI* pCmdUI);
    void OnQvContextImportMovie();
    void OnUpdateQvContextImportMovie(GUT_CmdUI* pCmdUI);
    void OnQvContextImportSound();
    void OnUpdateQvContextImportSound(GUT_CmdUI* pCmdUI);
    void OnQvContextImportTemplate();
    void OnUpdateQvContextImportTemplate(GUT_CmdUI* pCmdUI);
    void OnContextEdit();
    void OnUpdateContextEdit(GUT_CmdUI* pCmdUI);
    void OnQvReturnToScene();
    void OnUpdateQvReturnToScene(GUT_CmdUI* pCmdUI);
    void OnQvContextProperties();
    void OnUpdateQvContextProperties(GUT_CmdUI* pCmdUI);
    void OnQvCopyDrawingToScene();
    void OnUpdateQvCopyDrawingToScene(GUT_CmdUI* pCmdUI);
    void paste();
    void updatePaste(GUT_CmdUI* pCmdUI);
    void copy();
    void updateCopy(GUT_CmdUI* pCmdUI);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* pCmdUI);
    void OnGenerateThumbnails();
    bool IsThumbnailGenerationNeeded(QV_RightListCtrlItem* pItem, bool bResetModifiedItem);
    bool IsThumbnailGenerationNeeded(QV_RightListCtrlItem* pItem);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateMenus();
    void OnUpdateImport(GUT_CmdUI* cmdUI);
    // The scene "Return to Scene" goes back to.
    CDopeSheetObj* ReturnScene() const;
    // The element whose contents the commands act on: the left pane's
    // selection, else the element shown.
    const QV_ItemElem& CurrentElement() const;
    QV_ItemId SelectedKey() const;
    // The entry whose element has that key, or null.
    QV_RightListCtrlItem* EntryOf(QV_ItemId id) const;
    // The key of the first element whose node has that id (checked).
    QV_ItemId FindNodeKey(const UT_Id& id) const;
    // The list's page comes forward in the widget stack it sits in.
    void BringPageForward();
    void RecreateThumbnailCanvas();
    QColor Background() const;
    void LoadStockPictures();
    void SortByName();
    // The template file and its thumbnail file.
    bool ThumbnailFiles(QV_TemplateNode* node, PL_FileSpec& templateFile, PL_FileSpec& pngFile) const;

    QV_LeftTreeCtrlIntr* m_leftPane = nullptr;
    QV_ItemId m_dragItemId = 0;
    bool m_isDragging = false;
    QV_ItemId m_editedItemId = 0;
    AS_DopeSheetId m_returnSceneId = -1;
    bool m_withPropertyDialog = false;
    std::unique_ptr<QV_PropertyDialog> m_propertyDialog;
    QV_ItemId m_parentItemId = 0;
    UT_Id m_parentGuid = UT_Id(0);
    // Drawing objects dragged out of the drawing view onto the list.
    QV_PaneSetup::DrawingObjectsDrop* m_drawingObjectsDrop = nullptr;
    CAnimationSetObj* m_animationSet = nullptr;
    QV_ItemCol& m_itemCol;
    QV_PreviewCtrl* m_previewCtrl;
    SR_BitMapCanvasQImage m_thumbnailCanvas;
    SR_BitMapRenderer m_thumbnailRenderer;
    VS_FrameRenderer m_frameRenderer;
    QTimer m_thumbnailTimer;
    QMenu* m_contextMenu = nullptr;
    QPixmap m_smallBitmapIcon, m_smallDrawingIcon, m_smallErrorIcon, m_smallMovieIcon, m_smallSoundIcon,
        m_smallTemplateIcon, m_largeErrorIcon, m_largeMovieIcon, m_largeSoundIcon;
    bool m_previewOption;
    bool m_generatingThumbnails = false;
    int m_thumbnailTotal = 0;
    int m_thumbnailPosition = 0;
    QWidget* m_companionWidget;
    bool m_followsProject = false;
    // The date texts of one refresh by day.
    QHash<qint64, QString> m_dateTexts;
    // During a refresh: the files of each folder a thumbnail file was looked
    // for in, listed once, so an entry without one costs no file check.
    bool m_listingFolders = false;
    QHash<QString, QSet<QString>> m_folderFiles;
    bool MayBeFile(const QString& path);
    // The copy of the sound being previewed; owned.
    std::unique_ptr<SE_SoundBufferIntrf> m_previewSound;
};
