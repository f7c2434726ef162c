#pragma once

// The catalogue selector: a browser's left pane that shows each library as a
// picture button in one strip. The selected library stands in the middle at
// full size while its neighbours shrink and fade to both sides; selecting
// one has the item list show it. A library's picture is its cover (a
// template of it, or its "thumbnail.png") set into a frame picture; dropping
// one of its own templates onto its button makes that template its cover.
// It carries the whole-library commands of a browser that uses it.

#include "GUI/Templates/QV_LibraryCommands.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include <map>
#include <vector>

class GUT_CmdUI;
class QLabel;
class QMenu;
class QV_CatalogRootNode;
class QV_CategoriesSelector;

class QV_CategoriesSelectorItem : public QAbstractButton, public QV_LeftTreeCtrlItemIntr, public DD_DropReceiver
{
public:
    QV_CategoriesSelectorItem(QV_ItemId id, const QV_TemplateMgr::CatalogRootType& type, QV_CategoriesSelector* selector);
    ~QV_CategoriesSelectorItem() override;

    QV_ItemId GetItemId() const { return m_itemId; }
    QV_TemplateMgr::CatalogRootType GetRootType() const { return m_rootType; }
    const QPixmap& GetPixmap() const { return m_pixmap; }
    bool HasThumbnail() const { return m_hasThumbnail; }
    bool IsPreviewShown() const { return m_previewShown; }
    double GetScale() const { return m_scale; }
    double GetOpacity() const { return m_opacity; }
    void SetScale(double scale) { m_scale = scale; }
    void SetOpacity(double opacity) { m_opacity = opacity; }
    void SetHovered(bool hovered) { m_hovered = hovered; }
    void SetPressed(bool pressed) { m_pressed = pressed; }

    // A null picture changes nothing.
    void setPixmap(const QPixmap& picture);
    // Back to the placeholder of its kind.
    void ResetThumbnail();
    // The placeholder of a root type (null with framed pictures off).
    static QPixmap Placeholder(QV_TemplateMgr::CatalogRootType type);

    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override;
    bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_previewShown = false;
    UT_Id m_dragTemplateId;
    QV_ItemId m_itemId;
    QPixmap m_pixmap;
    bool m_hasThumbnail = false;
    double m_scale = 1.0;
    double m_opacity = 1.0;
    bool m_pressed = false;
    bool m_hovered = false;
    QV_CategoriesSelector* m_selector;
    QV_TemplateMgr::CatalogRootType m_rootType;
};

class QV_CategoriesSelector : public QWidget, public QV_LeftTreeCtrlIntr, public QV_LibraryPane
{
    Q_OBJECT

public:
    // The role name is the browser's ("Library", "Sounds Catalogue",
    // "Lip-sync", or empty for the art library).
    QV_CategoriesSelector(const int& targetCtrlNum, QV_ItemCol& collection, QWidget* parent, QString roleName);
    ~QV_CategoriesSelector() override;

    // The pane interface.
    bool RemoveQVItem(QV_Node* node, const UT_Id& nodeId) override;
    bool InsertQVItem(QV_Node* node, const UT_Id& parentId) override;
    bool SetParentNameAndSort(QV_Node* node, const UT_Id& nodeId) override;
    QV_ItemId GetSelectedItemId() const override;
    void SetRightPane(QV_RightListCtrl* list) override { m_rightPane = list; }
    void CrtlSyncToSoundTemplatesRootNodes() override;
    void CrtlSyncToSpecificRootNodes(const std::list<UT_String>& names) override;
    void CrtlSyncToRootNodes(bool hidden) override;
    void ConnectToAnimationSet(CAnimationSetObj* set) override { m_animationSet = set; }
    void CreateCatalog(const QV_TemplateMgr::CatalogRootType& type) override;
    void ReloadRoot() override { ReloadLibrary(); }
    void OpenTemplateLibrary() override;
    void RefreshForRemove(const UT_Id& parentId, const UT_Id& nodeId) override;
    void RefreshForAdd(const UT_Id& parentId, QV_Node* node) override;

    // The shared library commands.
    CAnimationSetObj* LibraryProject() const override { return m_animationSet; }
    QV_RightListCtrl* LibraryList() const override { return m_rightPane; }
    void AddLibraryEntry(QV_CatalogRootNode* root) override;
    void RemoveLibraryEntry(QV_CatalogRootNode* root) override;
    QV_CatalogRootNode* ReloadSelectedLibrary() override { return ReloadLibrary(); }

    // Every button goes with its entry; the browser fills the strip again.
    void Clear();
    // Buttons.
    void InsertQVItem(const QV_ItemElem& entry, const QV_TemplateMgr::CatalogRootType& type,
                      QV_CategoriesSelectorItem* after);
    void AddRootCatalog(QV_CatalogRootNode* root, const QV_TemplateMgr::CatalogRootType& type,
                        QV_CategoriesSelectorItem* after);
    void RemoveQVItem(const QV_ItemElem& entry, const QV_ItemId& id);
    QV_CategoriesSelectorItem* GetItemFromGuid(const UT_Id& id) const;
    QV_Node* FindNodeInSelector(const QV_ItemCol& collection, const UT_String& path) const;
    void SelectNode(QV_Node* node);
    void SetParentName(QV_ItemId id);
    const std::vector<QV_CategoriesSelectorItem*>& Items() const { return m_items; }
    QV_CategoriesSelectorItem* SelectedItem() const { return m_selectedItem; }
    int SelectedPosition() const;
    QLabel* SelectionLabel() const { return m_selectionLabel; }
    const QString& RoleName() const { return m_roleName; }
    const QPixmap& FramePicture() const { return m_framePicture; }
    QV_ItemCol& ItemCol() const { return m_collection; }
    QMenu* GetContextMenu() const { return m_contextMenu; }
    // The node of the selected button's entry while its library is open.
    QV_Node* SelectedNode() const;

    // Pictures and layout.
    static QPixmap ScaleThumbnail(const QPixmap& picture);
    static QPixmap MergeThumbnail(const QPixmap& background, const QPixmap& picture, const QString& roleName);
    QPixmap SearchForCatalogThumb(QV_CatalogRootNode* root) const;
    QPixmap BuildCatalogPixamp(const QV_ItemElem& entry) const;
    void UpdateThumbnailof(QV_CategoriesSelectorItem* item);
    bool UpdateThumbnailWith(QV_CategoriesSelectorItem* item, const UT_Id& templateId);
    bool ResetThumbnailWith(QV_CategoriesSelectorItem* item, const UT_Id& templateId);
    void ScrollTo(int position);
    // A library's "book.png" or "thumbnail.png", when it is a picture.
    static QPixmap LibraryPicture(QV_CatalogRootNode* root, const char* fileName);
    // The same, read from disk once per library while it has its button (a
    // library opened, reloaded or closed reads them afresh).
    const QPixmap& LibraryBook(QV_CatalogRootNode* root) const;
    const QPixmap& LibraryThumbnail(QV_CatalogRootNode* root) const;

signals:
    void ChangeParentName(const QString& i_newName);

public slots:
    void OnSelectNext();
    void OnUpdateSelectNext(GUT_CmdUI* cmdUI);
    void OnSelectPrev();
    void OnUpdateSelectPrev(GUT_CmdUI* cmdUI);
    void OnNewSoundLibrary();
    void OnUpdateNewSoundLibrary(GUT_CmdUI* cmdUI);
    void OnNewLibrary();
    void OnUpdateNewLibrary(GUT_CmdUI* cmdUI);
    void OnDeleteLibrary();
    void OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI);
    void setSelectedItemNdx(int position);
    void setSelected(QV_CategoriesSelectorItem* item);
    void OnUpdateQvLeftContextDelete(GUT_CmdUI* cmdUI);
    void OnQvLeftContextDelete();
    void OnUpdateQvLeftContextNewCatalog(GUT_CmdUI* cmdUI);
    void OnQvLeftContextNewCatalog();
    void OnUpdateLock(GUT_CmdUI* cmdUI);
    void OnLock();
    void OnOpenLibrary();
    void OnUpdateOpenLibrary(GUT_CmdUI* cmdUI);
    void OnUpdateCloseLibrary(GUT_CmdUI* cmdUI);
    void OnCloseLibrary();
    void OnCatalogClicked(bool checked);
    void UpdateSelectionLabel();
    void UpdateRight();
    void OnShowTemplatesFirstPanel();
    void OnShowTemplatesSecondPanel();
    void OnShowTemplatesThirdPanel();
    void OnShowTemplatesFourthPanel();
    void OnShowTemplatesFifthPanel();
    void OnShowTemplatesSixthPanel();
    // The selected library read again from disk; null when nothing was.
    QV_CatalogRootNode* ReloadLibrary();
    void OnReload() { ReloadLibrary(); }
    void OnUpdateReload(GUT_CmdUI* cmdUI);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateCtrl(bool hidden);
    void CreateCtrl(const std::list<UT_String>& names);
    void CreateCtrlForSoundTemplates();
    void AddRoots(QV_TemplateMgr::CatalogRootType type);
    void SelectFirst();
    QV_CatalogRootNode* SelectedRoot() const;
    QV_CatalogRootNode* SelectedGlobalRoot() const;
    const QV_ItemElem& SelectedEntry() const;
    void DeleteCatalog();
    void CreateMenus();
    QV_CategoriesSelectorItem* ItemOf(QV_CatalogRootNode* root) const;

    CAnimationSetObj* m_animationSet = nullptr;
    QV_RightListCtrl* m_rightPane = nullptr;
    QV_ItemCol& m_collection;
    QString m_roleName;
    QPixmap m_framePicture;
    QV_CategoriesSelectorItem* m_selectedItem = nullptr;
    std::vector<QV_CategoriesSelectorItem*> m_items;
    QLabel* m_selectionLabel = nullptr;
    QMenu* m_contextMenu = nullptr;
    struct LibraryFiles
    {
        QPixmap book;
        QPixmap thumbnail;
    };
    const LibraryFiles& FilesOf(QV_CatalogRootNode* root) const;
    mutable std::map<const QV_CatalogRootNode*, LibraryFiles> m_libraryFiles;
};
