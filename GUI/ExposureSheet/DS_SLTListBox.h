#pragma once

// DS_SLTListBox: the static light table's strip under the exposure grid,
// one 70 x 112 item per pinned drawing from left to right. A click in an
// item's top-left zone shows or hides the drawing, one in its top-right
// zone puts it over or under the current drawing; the context menus
// "sltElement" and "sltAll" run the strip's commands (the command target
// "SLTListBox"). The strip follows the scene so that a pinned drawing goes
// when its drawing, level or scene goes, and remakes thumbnails when a
// drawing or a palette colour changes. Reordering the items changes
// neither what the table draws nor its order.

#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Persistence/AS_DrawingKey.h"

#include <QListWidget>

#include <functional>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class CAnimationSetObj;
class CDopeSheetView;
class DS_StaticLightTableControl;
class DS_StaticLightTableElement;
class GUT_CmdUI;
class QMenu;
class QTimer;

// One pinned drawing in the strip.
class DS_SLTListBoxItem : public QListWidgetItem
{
public:
    DS_SLTListBoxItem(QListWidget* strip, DS_StaticLightTableElement* element);
    DS_StaticLightTableElement* GetElement() const { return m_element; }

    // The zones of an item, relative to its top-left corner, edges included.
    static QRect VisibilityZone() { return QRect(QPoint(0, 0), QPoint(34, 24)); }
    static QRect OverlayZone() { return QRect(QPoint(35, 0), QPoint(69, 24)); }
    static QSize Size() { return QSize(70, 112); }

private:
    DS_StaticLightTableElement* m_element; // not owned
};

// Paints an item: its visibility box, its over or under picture, its
// thumbnail and its name.
class DS_SLTListBoxItemDelegate : public QStyledItemDelegate
{
public:
    DS_SLTListBoxItemDelegate(const QPixmap& overlay, const QPixmap& underlay, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the visibility box lies within an item.
    static QRect CheckBoxRect();

private:
    QPixmap m_overlay;
    QPixmap m_underlay;
};

class DS_SLTListBox : public QListWidget, public CM_ColorEditorObserverInterface, public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    explicit DS_SLTListBox(QWidget* parent);
    ~DS_SLTListBox() override;

    void SetLightTableCtrl(DS_StaticLightTableControl* control) { m_control = control; }
    DS_StaticLightTableControl* GetLightTableCtrl() const { return m_control; }
    void SetDopeSheetView(CDopeSheetView* window);
    // Follows that project's scene; null leaves the one followed, unpins
    // everything and stops the check.
    void SetAnimationSet(CAnimationSetObj* project);

    // Pins the drawing of the key; started by key alone, no check runs.
    void AddDrawing(const AS_DrawingKey& key);
    // Pins every drawing the sheet's selection shows and starts the check;
    // whether it showed any.
    bool OnAddDopeSheetSelection();
    DS_SLTListBoxItem* ItemAt(int row) const;
    // The row a context menu was opened on, -1 for none.
    void SetCurrentIndex(int row) { m_currentIndex = row; }
    int GetCurrentIndex() const { return m_currentIndex; }
    QTimer* GetCheckTimer() const { return m_checkTimer; }
    QMenu* GetMenu(const char* name) const;

    void RenameDrawing(const AS_DrawingKey& key, const UT_String& name);
    void AttachDetachDrawing(const AS_DrawingKey& key);
    void Remove_OneElement(const AS_DrawingKey& key);
    void RemoveDrawingInDopesheet(const AS_DopeSheetId& scene);
    void RemoveDrawingInLevel(std::int32_t commonLevelId);

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateColorEditor(const CM_ColorUpdateData& data) override;

public slots:
    void OnShowHideElement();
    void OnUpdateShowHideElement(GUT_CmdUI* ui);
    void OnHideAllOthers();
    void OnUpdateHideAllOthers(GUT_CmdUI* ui);
    void OnShowAll();
    void OnUpdateShowAll(GUT_CmdUI* ui);
    void OnHideAll();
    void OnUpdateHideAll(GUT_CmdUI* ui);
    void OnOverLayAll();
    void OnUpdateOverLayAll(GUT_CmdUI* ui);
    void OnUnderLayAll();
    void OnUpdateUnderLayAll(GUT_CmdUI* ui);
    void OnRemove();
    void OnUpdateRemove(GUT_CmdUI* ui);
    void OnRemoveAll();
    void OnUpdateRemoveAll(GUT_CmdUI* ui);
    // Remakes the thumbnails of edited drawings.
    void OnTimer();
    // A click at a point relative to the item's top-left corner.
    void OnClicked(DS_SLTListBoxItem* item, const QPoint& at);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    unsigned long ThumbnailColour() const;
    void AppendItem(DS_StaticLightTableElement* element);
    void RemoveItemsWhere(const std::function<bool(const AS_DrawingKey&)>& matches);
    DS_StaticLightTableElement* CurrentElement() const;
    void UpdateAnyItem(GUT_CmdUI* ui) const;
    void CreateMenus();
    void StopCheckWhenEmpty();

    CAnimationSetObj* m_project = nullptr; // not owned
    QPointer<CDopeSheetView> m_window;
    DS_StaticLightTableControl* m_control = nullptr; // not owned
    QTimer* m_checkTimer;
    int m_currentIndex = -1;
    QPointer<QMenu> m_allMenu;
    QPointer<QMenu> m_elementMenu;
};
