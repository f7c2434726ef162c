#pragma once

// QV_Frame: the library panel. So far the least of the browser: the item
// list of one catalogue (by default the open project's library) with the
// preview beside it, sharing the browser's item collection, the list's
// selection and drag, the animation set it works for, its template reload,
// and the catalogue selector the Previous/Next Catalogue commands step (both
// wrap around). The catalogue tree and the browser's editing come with the
// browser itself.

#include "Service/Templates/QV_ItemCol.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <list>

class CAnimationSetObj;
class QV_LeftTreeCtrl;
class QV_Node;
class QV_PreviewCtrl;
class QV_RightListCtrl;

class QV_CategoriesSelector
{
public:
    explicit QV_CategoriesSelector(int count)
        : m_count(count)
    {}
    int Current() const { return m_current; }
    void OnSelectPrev() { m_current = m_count ? (m_current + m_count - 1) % m_count : 0; }
    void OnSelectNext() { m_current = m_count ? (m_current + 1) % m_count : 0; }

private:
    int m_count;
    int m_current = 0;
};

class QV_Frame : public QWidget
{
    Q_OBJECT

public:
    // The form (a resource name, may be empty) gives the panel's layout; its
    // frame "itemListFrame" receives the item list, else the panel does.
    QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int templatesType,
             const std::list<UT_String>& libraries, bool flag1, bool flag2, bool flag3);
    ~QV_Frame() override;

    void setCaption(const UT_String& caption) { setWindowTitle(caption.ToQString()); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    // Null disconnects. A frame that was given no catalogue of its own shows
    // the project's library.
    void ConnectToAnimationSet(CAnimationSetObj* set);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    void ClearItemListView();
    void ReloadCVNTemplates() { ++m_reloads; }
    int ReloadCount() const { return m_reloads; }
    QV_CategoriesSelector* GetCategoriesSelector() { return &m_selector; }

    QV_RightListCtrl* GetItemList() const { return m_list; }
    // Null when the form has no "leftTreeCtrl" place.
    QV_LeftTreeCtrl* GetTree() const { return m_tree; }
    // Null when the form has no "previewCtrl" place.
    QV_PreviewCtrl* GetPreview() const { return m_preview; }
    QV_ItemCol& GetItemCol() { return m_items; }
    // 1 for the first browser alive, 2 for the next.
    int GetTargetCtrlNum() const { return m_instance; }
    // The node of the selected item, or null.
    QV_Node* GetNodeSelected() const;
    // The project's library in the item list (nothing without one).
    void ShowProjectLibrary();

    // The tree again from the project and the open libraries.
    void SyncTree();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CAnimationSetObj* m_set = nullptr;
    // The entries all panes share; declared before the panes that use it.
    QV_ItemCol m_items;
    int m_instance = 1;
    QV_PreviewCtrl* m_preview = nullptr;
    QV_RightListCtrl* m_list = nullptr;
    QV_LeftTreeCtrl* m_tree = nullptr;
    QV_CategoriesSelector m_selector{4};
    int m_reloads = 0;
};
