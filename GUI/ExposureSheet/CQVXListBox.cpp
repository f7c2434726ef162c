/*
 * Turns mouse actions on the rows into LW notifications and leaves changes to the sheet itself to
 * whoever receives them. A release stores its global position first, then the click handler uses
 * that position to tell the check box from the name. A drag is first checked against the grid,
 * which translates list rows into absolute columns, and only then moves the row and is reported.
 */
#include "GUI/ExposureSheet/CQVXListBox.h"

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_ElementListItem.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QMouseEvent>

CQVXListBox::CQVXListBox(bool insertAtEnd, DS_DopeSheetGrid* grid, QWidget* parent)
    : UI_DragListBox(parent, "QVX List Box")
    , m_insertAtEnd(insertAtEnd)
    , m_grid(grid)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new DS_ElementListDelegate(this));
    connect(this, &UI_DragListBox::ItemMoved, this, &CQVXListBox::OnItemMoved);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnClicked(item, m_releasePos); });
}

CQVXListBox::~CQVXListBox()
{
    Clear();
}

void CQVXListBox::Clear()
{
    clear();
}

void CQVXListBox::AddLevel(int index, const UT_String& name, bool visible)
{
    auto* row = new DS_ElementListItem(nullptr, index, name.ToQString(), visible);
    insertItem(0, row);
}

// The grid rewrites both by-value indices in place. It sets the target to -1 when the move has no
// valid column.
bool CQVXListBox::AcceptsMove(int from, int to) const
{
    if (!m_grid || from < 0 || from >= count())
        return false;
    m_grid->GetAbsoluteColumnIndexForMove(from, to);
    return to != -1;
}

void CQVXListBox::OnItemMoved(int i_srcIndex, int i_destIndex)
{
    if (!m_grid)
        return;
    int from = i_srcIndex;
    int to = i_destIndex;
    m_grid->GetAbsoluteColumnIndexForMove(from, to);
    if (to == -1)
        return;
    // The row moves by its list positions, while the notification carries the translated columns,
    // so the two pairs must not be swapped.
    MoveItem(i_srcIndex, i_destIndex);
    LWListReOrder(nullptr, from, to);
}

void CQVXListBox::OnClicked(QListWidgetItem* io_item, const QPoint& i_point)
{
    auto* row = dynamic_cast<DS_ElementListItem*>(io_item);
    if (!row)
        return;
    if (!row->OnVisibilityPixmap(i_point)) {
        if (row->IsVisible())
            LWScrollToLevel(nullptr, row->Value());
        return;
    }
    if (!row->IsVisible()) {
        LWLevelVisible(nullptr, row->Value());
        return;
    }
    // The last element shown stays.
    int shown = 0;
    for (int i = 0; i < count(); ++i)
        if (auto* other = dynamic_cast<DS_ElementListItem*>(item(i)); other && other->IsVisible())
            ++shown;
    // The clicked row is included in the count: with two shown, one remains after hiding.
    if (shown >= 2)
        LWLevelHide(nullptr, row->Value());
}

void CQVXListBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Stored before the base call, because itemClicked is emitted during the base handling and its
    // lambda reads this position.
    m_releasePos = e->globalPos();
    UI_DragListBox::mouseReleaseEvent(e);
}

void CQVXListBox::resizeEvent(QResizeEvent* e)
{
    UI_DragListBox::resizeEvent(e);
    viewport()->update();
}
