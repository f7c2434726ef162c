#pragma once

// QV_Frame: one library browser. Its form gives it a left pane (the library
// tree, or the catalogue selector's strip of libraries), the item list of
// the chosen catalogue and the template preview; they share the frame's item
// collection. Without a left pane the list shows the project's library.

#include "Service/Templates/QV_ItemCol.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <list>

class CAnimationSetObj;
class DD_DragObject;
class GUT_CmdUI;
class QSplitter;
class QV_QuorvaneTemplate;
class UI_MultipleListViewItem;
class UT_Command;
class QV_CategoriesSelector;
class QV_LeftTreeCtrl;
class QV_LeftTreeCtrlIntr;
class QV_CatalogRootNode;
class QV_Node;
class QV_PreviewCtrl;
class QV_RightListCtrl;

class QV_Frame : public QWidget
{
    Q_OBJECT

public:
    // The form (a resource name, may be empty) gives the panel's layout; its
    // frame "rightCtrl" (or "itemListFrame") receives the item list, else the
    // panel does. Templates type 1 shows the sound libraries; one library
    // name (hidden false) shows that hidden catalogue alone.
    QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int templatesType,
             const std::list<UT_String>& libraries, bool hidden, bool previewOption, bool withPropertyDialog);
    ~QV_Frame() override;

    void setCaption(const UT_String& caption) { setWindowTitle(caption.ToQString()); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    // Null disconnects. A frame that was given no catalogue of its own shows
    // the project's library.
    void ConnectToAnimationSet(CAnimationSetObj* set);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    void ClearItemListView();
    // The program's default library, through the left pane.
    void ReloadCVNTemplates();
    // Null unless the form has a "categoriesSelector" place and no tree.
    QV_CategoriesSelector* GetCategoriesSelector() const { return m_selector; }
    QV_LeftTreeCtrlIntr* GetLeftPane() const { return m_leftPane; }

    QV_RightListCtrl* GetItemList() const { return m_list; }
    // Null when the form has no "leftTreeCtrl" place.
    QV_LeftTreeCtrl* GetTree() const { return m_tree; }
    // Null when the form has no "previewCtrl" place.
    QV_PreviewCtrl* GetPreview() const { return m_preview; }
    QV_ItemCol& GetItemCol() { return m_items; }
    // The number this browser gave its panes: 1 for the first alive, 2 for
    // the next.
    int TargetCtrlNum() const { return m_instance; }
    // A number for the panes of another browser (the art library), the
    // lowest no live browser uses; given back when that browser goes.
    static int GetTargetCtrlNum();
    static void ReleaseTargetCtrlNum(int number);
    // The node of the selected item, or null.
    QV_Node* GetNodeSelected() const;
    // The project's library in the item list (nothing without one).
    void ShowProjectLibrary();

    // The left pane again from the project and the open libraries.
    void SyncTree();

    // Whether the entry's template merges as vector drawing (anything that
    // is no template does).
    bool ItsVectorDrawingObjTemplate(const QV_ItemId& key);
    // The template's sound dropped into the scene as one step.
    void ImportSoundTemplateFromTemplateNode(QV_QuorvaneTemplate* node);
    // The signature template the user's preferences name, found among the
    // selector's libraries; null without a selector.
    QV_Node* GetPreferedNode() const;
    QSplitter* GetHorizontalSplitter() const { return m_horizontalSplitter; }
    QSplitter* GetVerticalSplitter() const { return m_verticalSplitter; }

public slots:
    void OnRightDoubleClicked(UI_MultipleListViewItem* item);
    // The signature merged into the current drawing; its reverse, or null.
    UT_Command* ImportSignatureTemplate();
    void ImportTemplate();
    void UpdateImportTemplate(GUT_CmdUI* cmdUI);
    void ImportSoundTemplate();
    void UpdateImportSoundTemplate(GUT_CmdUI* cmdUI);
    // A new recording imported into the list's catalogue (into a new sound
    // library when the selected one is locked).
    void OnRecordSoundTemplate();
    void OnUpdateRecordSoundTemplate(GUT_CmdUI* cmdUI);
    void ExportTemplate();
    void UpdateExportTemplate(GUT_CmdUI* cmdUI);
    // New Template from Selection with cells chosen in the exposure sheet:
    // the cells (their drawings and timing) as a new template of the
    // library that takes templates, as a drop of them on its list makes.
    void ExportTemplateFromCells(DD_DragObject& cells);
    void OnLibraryPlayStopButtonPressed();
    void OnUpdateLibraryPlayStopButtonPressed(GUT_CmdUI* cmdUI);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUpButtons();
    // The library a new template goes to, shown and chosen in the tree;
    // null, the user told why, when none takes it or it is full.
    QV_CatalogRootNode* LibraryForNewTemplate();
    // The hidden catalogue of the one library name in the list.
    void ShowSingleCatalogue();
    void InsertItem_priv(const QV_ItemElem& entry);

    // The left pane's selected library root while it is open, or null.
    QV_Node* LeftSelectedRoot() const;
    // Where New Template from Selection puts the template; null when no
    // library takes one.
    QV_CatalogRootNode* TemplateLibrary() const;
    // Merges the template into the drawing being edited as one step.
    bool MergeTemplate(QV_Node* node);

    QSplitter* m_verticalSplitter = nullptr;
    QSplitter* m_horizontalSplitter = nullptr;
    CAnimationSetObj* m_set = nullptr;
    // The entries all panes share; declared before the panes that use it.
    QV_ItemCol m_items;
    int m_instance = 1;
    QV_PreviewCtrl* m_preview = nullptr;
    QV_RightListCtrl* m_list = nullptr;
    QV_LeftTreeCtrl* m_tree = nullptr;
    QV_CategoriesSelector* m_selector = nullptr;
    QV_LeftTreeCtrlIntr* m_leftPane = nullptr;
    std::list<UT_String> m_libraryNames;
    int m_templatesType = 0;
    bool m_hidden = false;
};
