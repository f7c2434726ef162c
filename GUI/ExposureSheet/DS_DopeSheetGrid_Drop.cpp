// Drops onto the exposure grid: the drop test that decides what a drag
// over the cells may do and where, the indicator that shows it, and the
// drop itself, which the grid hands to the logic as a grid event.

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>

#include <algorithm>

namespace {

using DropGui = UT_Config<GUT_ConfigGUI>;

// Takes the bare number of a GUI flag and converts it to the enum, so a number must match its
// entry there.
bool DropGuiFlag(int n)
{
    return DropGui::GetBool(GUT_ConfigGUI::BoolConfig_t(n), true);
}

// A flag that is off only where the configuration says so.
bool DropGuiFlagOff(int n)
{
    // HasBool is asked first, so a missing entry counts as not off.
    const auto key = GUT_ConfigGUI::BoolConfig_t(n);
    return DropGui::HasBool(key) && !DropGui::GetBool(key, true);
}

// Elements are inserted by a drop beyond the columns only where the core
// configuration asks for it.
bool DropInsertsElements()
{
    using Core = UT_Config<UT_ConfigCore>;
    // True only when the key is present and its value is false; a missing key or a true value
    // gives no insertion.
    return Core::HasBool(UT_ConfigCore::eExposureSheetGridDrop)
           && !Core::GetBool(UT_ConfigCore::eExposureSheetGridDrop, true);
}

// Three letters per exposure-sheet element, left to right.
std::string DropTargetCodes()
{
    // The codes of element i start at position 3 * i, and CanDrop divides the length by 3 to get
    // the number of elements described. Without an order the string is empty and that number is 0.
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_SPCompositionOrder* order = global.GetCompositionOrder();
    if (!order)
        return std::string();
    AS_COVisIdxCol columns;
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i)
        columns.emplace_back(AS_COVisIdx::eGroup3, i);
    return DD_CellItrDragAdapter::CreateCompareInfo(*order, columns);
}

// Whether the cell lies in the global selection, whichever group that counts in.
bool DropOnSelection(int element, long frame)
{
    // Translates the element to its level and compares by level id, so the index need not belong
    // to the group the selection was made in. Both frame limits are inclusive: with a selection
    // from 4 to 6, frame 6 is inside and 7 is not.
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_SPCompositionOrder* order = global.GetCompositionOrder();
    const AS_DopeSheetLevelObj* level =
        order ? order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element)) : nullptr;
    return level && global.IsLevelSelected(level->GetLevelId()) && frame >= global.GetTopFrame()
           && frame <= global.GetBottomFrame();
}

DD_DropMode DropNothing()
{
    return DD_DropReceiver::Nothing();
}

} // namespace

// Outside files are accepted only with flag 18 on. The connection is made to the viewport, so
// message positions are relative to it and CanDrop adds the scroll offset.
void DS_DopeSheetGrid::RegisterDropTypes()
{
    for (const DD_DragObjectType* type :
         {DD_DragVectorLevelDescriptor::s_pObjectType, DD_DragBitmapLevelDescriptor::s_pObjectType,
          DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType,
          DD_DragMediaLinkLevelDescriptor::s_pObjectType, DD_DragTemplateFileDescriptor::s_pObjectType,
          DD_DragSoundFileDescriptor::s_pObjectType, DD_DragImageFileDescriptor::s_pObjectType,
          DD_DragMovieFileDescriptor::s_pObjectType})
        AddSupportedObject(*type);
    if (DropGuiFlag(18))
        AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(viewport()));
}

// Collects what stays the same for the whole drag: the kinds carried, their codes, the target
// codes and the grabbed block. DragOver then updates just the pointer, so changes to the elements
// during a drag are not seen until the next enter.
DD_DropMode DS_DopeSheetGrid::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    SetAutoScrollAxes(true, true);
    m_drop.over = true;
    m_drop.point = QPoint(message.x, message.y);
    StartAutoScroll();
    m_drop.indicatorShown = true;

    const DD_DragLevelDescriptorList* levels = nullptr;
    const DD_DragExternalFileDescriptor* external = nullptr;
    const DD_DragFileDescriptor* file = nullptr;
    const DD_DragObjectDescriptorList* list = nullptr;
    // The pointers start as null, and one that is still null afterwards means that kind is not
    // carried.
    DD_DragUtil::GetDragDescriptorInfo(descriptor, levels, external, file, list);
    m_drop.carriesCells = levels != nullptr;
    m_drop.carriesFiles = file != nullptr;
    m_drop.carriesOutsideFiles = external != nullptr;
    m_drop.targetCodes = DropTargetCodes();
    // Defaults for a drag without cells: the target is the cell under the pointer, one element
    // wide, and a source of -1 matches no real column.
    m_drop.grabOffset = 0;
    m_drop.blockWidth = 1;
    m_drop.sourceLeft = -1;
    // When there is no file, codes from an earlier drag may remain; CanDrop reads each code string
    // only behind its carries flag.
    if (file)
        m_drop.filesCodes = file->GetDragCompareInfo();
    if (external)
        m_drop.outsideCodes = external->GetDragCompareInfo();
    if (levels) {
        m_drop.cellsCodes = levels->GetDragCompareInfo();
        int firstFrame = 0, firstElement = 0, lastFrame = 0, lastElement = 0;
        GetCellRange(firstFrame, firstElement, lastFrame, lastElement);
        // Keeps the block under the pointer where it was grabbed. With elements 2 to 4 selected
        // and 3 current, the offset is 1 and the width 3, so a pointer over element 6 targets 5
        // and the block covers 5 to 7.
        const int current = m_framesAsRows ? currentColumn() : currentRow();
        m_drop.sourceLeft = firstElement;
        m_drop.grabOffset = current >= 0 && firstElement >= 0 ? current - firstElement : 0;
        m_drop.blockWidth = std::max(1, lastElement - firstElement + 1);
    }
    return CanDrop(message, descriptor);
}

DD_DropMode DS_DopeSheetGrid::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    m_drop.point = QPoint(message.x, message.y);
    return CanDrop(message, descriptor);
}

// Gives an empty rectangle for an element outside the grid or a grid without frames. A frame past
// the end is clamped and then moved on by one cell: with 10 frames, both 10 and 25 give the place
// just after frame 9.
QRect DS_DopeSheetGrid::DropCellRect(long frame, int element) const
{
    const int frames = m_framesAsRows ? numRows() : numCols();
    const int elements = m_framesAsRows ? numCols() : numRows();
    if (element < 0 || element >= elements || frames <= 0)
        return QRect();
    const int f = int(std::min<long>(frame, frames - 1));
    QRect cell = frameCellGeometry(f, element);
    if (frame >= frames) {
        // One past the last frame: an empty cell after it.
        if (m_framesAsRows)
            cell.translate(0, cell.height());
        else
            cell.translate(cell.width(), 0);
    }
    return cell;
}

// Works out the target from the pointer, moves the indicator, then builds a mode and lets the
// adapters judge it. The target and insert fields it leaves in m_drop are what DropObject later
// uses, so the last call before the drop decides where it lands.
DD_DropMode DS_DopeSheetGrid::CanDrop(const DD_DragMessage& message, const DD_DragObjectDescriptor&)
{
    DD_DropMode answer = DropNothing();
    // Refuses before anything in m_drop changes, so the earlier target and indicator stay as they
    // were.
    if (message.mergeWrite || ((QApplication::keyboardModifiers() & Qt::AltModifier) && !DropGuiFlag(52)))
        return answer;

    const QPoint contents(message.x + contentsX(), message.y + contentsY());
    m_drop.insertCells = DropGuiFlag(12) || message.shift;

    const int frames = m_framesAsRows ? numRows() : numCols();
    const int elements = m_framesAsRows ? numCols() : numRows();
    const int frameUnder = m_framesAsRows ? rowAt(contents.y()) : columnAt(contents.x());
    // Below or beyond the last frame the lookup gives a negative index, and the target becomes one
    // past the end, for example 10 in a grid of frames 0 to 9.
    m_drop.targetFrame = frameUnder < 0 ? frames : frameUnder;
    const int column = m_framesAsRows ? columnAt(contents.x()) : rowAt(contents.y());
    // Can fall below zero when the block is grabbed away from its first element near the edge;
    // DropCellRect then returns an empty rectangle.
    m_drop.targetElement = column - m_drop.grabOffset;

    const int described = int(m_drop.targetCodes.size() / 3);
    // The pointer is past the last element, so the target is one past the end and the grab offset
    // is dropped.
    if (column < 0) {
        m_drop.insertElements = DropInsertsElements();
        const int right = elements > 0 ? (m_framesAsRows ? columnPos(elements - 1) + columnWidth(elements - 1)
                                                         : rowPos(elements - 1) + rowHeight(elements - 1))
                                       : 0;
        SetAndDrawFocusRect(QRect(0, 0, right, 1));
        m_drop.targetElement = elements;
    } else {
        QRect block = DropCellRect(m_drop.targetFrame, m_drop.targetElement);
        const int last = m_drop.targetElement + m_drop.blockWidth - 1;
        // The mark is widened only if the block's last element has codes. For a target of 5 and a
        // width of 3 the last is 7: with 8 elements described the mark spans 5 to 7, with 7 it
        // stays on 5.
        if (last < described && last != m_drop.targetElement)
            block = block.united(DropCellRect(m_drop.targetFrame, last));
        // The first ten pixels of a column count as the gap before it. With a column starting at
        // 120, a pointer at 127 is in the gap and one at 130 is on the cell. The target is then
        // the column under the pointer, without the grab offset.
        if (m_framesAsRows && contents.x() - columnPos(column) < 10) {
            // Between two columns: new elements go in before this one.
            m_drop.targetElement = column;
            m_drop.insertElements = DropInsertsElements();
            SetAndDrawFocusRect(QRect(0, 0, columnPos(column), 1));
        } else {
            m_drop.insertElements = false;
            if (m_framesAsRows) {
                // A bar four pixels high across the top edge of the block: for a top of 100 it
                // covers 98 to 101.
                SetCellDropIndicator(QRect(block.left(), block.top() - 2, block.width(), 4));
            } else {
                QRect cell = block;
                if (m_showThumbnail)
                    cell.setHeight(m_thumbnailRowHeight);
                // Inserting is shown as a line one pixel wide at the cell's edge, overwriting as
                // the whole cell.
                if (m_drop.insertCells)
                    cell = QRect(m_drop.targetFrame < frames ? cell.left() : cell.right(), cell.top(), 1,
                                 cell.height());
                SetCellDropIndicator(cell);
            }
        }
    }

    // Dropping a selection onto itself is refused, but new elements may still be inserted there.
    // The indicator has already moved by now, so it follows the pointer even over refused cells.
    if (m_drop.fromThisGrid && !m_drop.insertElements && DropOnSelection(m_drop.targetElement, m_drop.targetFrame))
        return answer;
    if (!m_drop.carriesCells && !m_drop.carriesFiles && !m_drop.carriesOutsideFiles)
        return answer;

    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    // All three kinds are cleared first so that at most one is set from the keys. The link key
    // wins over the copy key and yields a link only when files are carried; otherwise a drag
    // within this grid moves unless the copy key is held, and one from elsewhere copies.
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        mode.SetDrop(kind, false);
    if (message.linkKey)
        mode.SetDrop(DD_DropMode::eLink, m_drop.carriesFiles);
    else if (m_drop.fromThisGrid && !message.copyKey)
        mode.SetDrop(DD_DropMode::eMove, true);
    else
        mode.SetDrop(DD_DropMode::eCopy, true);

    const AS_COVisIdx target(AS_COVisIdx::eGroup3, m_drop.targetElement);
    if (m_drop.insertElements) {
        // Clearing the field matters because DropObject passes it on. When allowed, the mode is
        // accepted without asking the adapters, as there is no existing element to compare with.
        if (!DropGuiFlag(13)) {
            m_drop.insertElements = false;
            return answer;
        }
        mode.SetWriteMode(DD_DropMode::eInsert);
        answer = mode;
    } else {
        if (m_drop.insertCells) {
            mode.SetWriteMode(DD_DropMode::eInsert);
            // The delete kind depends on whether the block goes back to where it came from: with a
            // source at element 2, a target of 2 selects eDeleteRemoves and a target of 3
            // eDeleteBlanks.
            const bool ownColumn = m_drop.fromThisGrid && m_drop.targetElement == m_drop.sourceLeft;
            mode.SetDeleteKind(ownColumn ? DD_DropMode::eDeleteRemoves : DD_DropMode::eDeleteBlanks);
        } else {
            mode.SetWriteMode(DD_DropMode::eOverwrite);
            mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
        }
        DD_DropMode verdict = DropNothing();
        bool decided = false;
        if (m_drop.carriesCells) {
            verdict = DD_CellItrDragAdapter::CanDrop(mode, m_drop.cellsCodes, m_drop.targetCodes, target);
            decided = true;
        }
        // Runs after the cells check and replaces its verdict when a drag carries both.
        if (m_drop.carriesOutsideFiles) {
            verdict = DD_FileDragAdapter::CanDrop(mode, m_drop.outsideCodes, m_drop.targetCodes, target);
            decided = true;
        }
        // Consulted only while no copy or link has been granted; a verdict that allows just a move
        // is replaced.
        if (m_drop.carriesFiles && !verdict.IsCopy() && !verdict.IsLink()) {
            verdict = DD_FileDragAdapter::CanDrop(mode, m_drop.filesCodes, m_drop.targetCodes, target);
            decided = true;
        }
        if (decided)
            answer = verdict;
    }
    // Without media links a link verdict turns into a full refusal, not into a copy.
    if (answer.IsLink() && !m_mediaLinks)
        return DropNothing();
    // Takes away copying alone, so a move or link that was granted survives.
    if (DropGuiFlagOff(14))
        answer.SetDrop(DD_DropMode::eCopy, false);
    return answer;
}

// Only the far edge of the rectangle is used; the line itself spans the visible area. With frames
// as rows, a rectangle 240 wide from 0 has its right at 239, so the line covers 238 and 239. With
// flag 60 off the old indicator stays.
void DS_DopeSheetGrid::SetAndDrawFocusRect(const QRect& rect)
{
    if (!DropGuiFlag(60))
        return;
    updateContents(m_drop.previousIndicator);
    if (m_framesAsRows)
        m_drop.indicator = QRect(rect.right() - 1, contentsY(), 2, visibleHeight());
    else
        m_drop.indicator = QRect(contentsX(), rect.bottom() - 1, visibleWidth(), 2);
    updateContents(m_drop.indicator);
    m_drop.previousIndicator = m_drop.indicator;
}

// Repaints both the old place and the new one, so the old mark is erased. A drag from this grid
// repaints them separately, any other as one rectangle enclosing both. The new place is then
// remembered for the next move.
void DS_DopeSheetGrid::SetCellDropIndicator(const QRect& rect)
{
    m_drop.indicator = rect;
    if (m_drop.fromThisGrid) {
        updateContents(m_drop.previousIndicator);
        updateContents(m_drop.indicator);
    } else {
        updateContents(m_drop.previousIndicator.united(m_drop.indicator));
    }
    m_drop.previousIndicator = m_drop.indicator;
}

void DS_DopeSheetGrid::ClearDropIndicator()
{
    m_drop.over = false;
    m_drop.indicatorShown = false;
    // Must come before the reset, which discards the areas that need erasing. A second call finds
    // empty rectangles, so repeating it does no harm.
    updateContents(m_drop.previousIndicator);
    updateContents(m_drop.indicator);
    m_drop.indicator = QRect();
    m_drop.previousIndicator = QRect();
}

void DS_DopeSheetGrid::DragLeave()
{
    StopAutoScroll();
    ClearDropIndicator();
}

// Relies on the target and insert fields from the last CanDrop and does not look at the pointer
// again. Returns false when nothing usable is carried or the mode is no drop.
bool DS_DopeSheetGrid::DropObject(const DD_DropMode& mode, DD_DragObject& object)
{
    bool taken = false;
    if ((m_drop.carriesCells || m_drop.carriesFiles || m_drop.carriesOutsideFiles) && mode.IsDrop()) {
        const long frame = std::max(0L, m_drop.targetFrame);
        // Scrolling and indicator are ended before the grid event, because the grid may no longer
        // exist once it has been handled.
        StopAutoScroll();
        ClearDropIndicator();
        // QPointer turns null if the grid is deleted while LWDropDrag runs. The method then
        // returns at once, since touching any member would use freed memory, and still reports the
        // drop as taken.
        QPointer<DS_DopeSheetGrid> self(this);
        LWDropDrag(nullptr, &object, mode, m_drop.insertElements, m_drop.insertCells,
                   AS_COVisIdx(AS_COVisIdx::eGroup3, m_drop.targetElement), frame);
        if (!self)
            return true;
        taken = true;
    }
    // The only cleanup for a refused drop; after a taken one it repeats what was done before the
    // event.
    StopAutoScroll();
    ClearDropIndicator();
    return taken;
}
