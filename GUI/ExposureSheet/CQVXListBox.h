#pragma once

// CQVXListBox: the element list beside the exposure grid: a row for each
// element of the sheet, shown or hidden, in composition order. It changes
// nothing itself: dragging a row, clicking its check box or its name
// become grid events for its observer, the exposure-sheet logic.

#include "GUI/ExposureSheet/DS_LumwickGridObservable.h"
#include "GUI/Widgets/UI_DragListBox.h"

#include <QPoint>

class DS_DopeSheetGrid;
class QListWidgetItem;
class UT_String;

class CQVXListBox : public UI_DragListBox, public DS_LumwickGridObservable
{
    Q_OBJECT

public:
    // The flag is kept for the callers; rows always go to the top.
    CQVXListBox(bool insertAtEnd, DS_DopeSheetGrid* grid, QWidget* parent);
    ~CQVXListBox() override;

    void Clear();
    // A row for the element at that composition index, on top of the list.
    void AddLevel(int index, const UT_String& name, bool visible);

protected slots:
    void OnItemMoved(int i_srcIndex, int i_destIndex);
    // `i_point` is the global position of the click.
    void OnClicked(QListWidgetItem* io_item, const QPoint& i_point);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool AcceptsMove(int from, int to) const override;

private:
    bool m_insertAtEnd;
    DS_DopeSheetGrid* m_grid;
    QPoint m_releasePos;
};
