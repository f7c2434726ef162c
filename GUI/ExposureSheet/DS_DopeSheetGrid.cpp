/*
 * Shows frames against elements, with the frames as rows or as columns, and turns mouse, key and
 * header input into calls of the LWG and LW methods. One shared item is pointed at a cell and then
 * paints it or makes its editor, so its position holds only until another cell is asked for. The
 * model code here supplies counts, flags and frame numbers, not cell contents. Positions come both
 * in viewport coordinates and in content coordinates, which include the scroll offset. The
 * exposure drag, the open editor and the drop state are members that live from one event to the
 * next.
 */
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_TableHeaderHack.h"

#include "GUI/ExposureSheet/DS_DopeSheetGridStyle.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_RenameLineEdit.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QStyleOptionHeader>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>
#include <stdexcept>

namespace {

bool GridGuiFlag(int n)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(n), true);
}

int CoreInt(UT_ConfigCore::IntConfig_t key)
{
    return UT_Config<UT_ConfigCore>::GetInt(key, 0);
}

// A mark's shipped picture; none when the resources lack it.
QPixmap GridMarkPicture(const char* name)
{
    return QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(name), false));
}

// Narrowest element column, in pixels, that a resize leaves when frames are rows.
constexpr int kMinimumColumnWidth = 40;
// Each name serves twice: translated, to find the menu among the loaded ones, and untranslated, as
// the key GetMenu looks up.
constexpr const char* kMenuNames[] = {"element", "elementTop", "soundTop", "lipsyncTop", "drawing",
                                      "image",   "media",      "sound",    "lipsync"};

} // namespace

// Moves the shared item to each cell and lets it paint and edit.
class DS_DopeSheetGridDelegate : public QStyledItemDelegate
{
public:
    explicit DS_DopeSheetGridDelegate(DS_DopeSheetGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The item paints with the cell's corner at (0, 0), so the painter is moved and clipped to
        // the cell. It is restored before the focus is painted, because PaintFocus draws at
        // option.rect in viewport coordinates.
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()), Qt::IntersectClip);
        m_grid->GetItem()->paint(painter, option.palette, index.row(), index.column(),
                                 QRect(QPoint(0, 0), option.rect.size()), option.state & QStyle::State_Selected);
        painter->restore();
        if (option.state & QStyle::State_HasFocus)
            m_grid->PaintFocus(painter, option, index.column());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_grid->GetItem()->sizeHint();
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Calling item() points the shared item at this cell first; GetItem() alone would make an
        // editor for whichever cell was addressed last.
        return m_grid->item(index.row(), index.column())->createEditor(parent);
    }
    // Left empty because the item makes the editor for its cell; the base class would put the
    // model's value into the editor instead.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The item is pointed at the edited cell again, since painting may have moved it to other
        // cells while the editor was open.
        m_grid->item(index.row(), index.column())->setContentFromEditor(editor);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    DS_DopeSheetGrid* m_grid;
};

// Sections count from 0 and frames from 1, so section 0 shows 1. The element header gets no text
// from the model.
QVariant DS_DopeSheetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const Qt::Orientation frames = m_framesAsRows ? Qt::Vertical : Qt::Horizontal;
    if (role == Qt::DisplayRole && orientation == frames)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags DS_DopeSheetGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A read-only grid still lets its cells be selected and dragged.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!m_readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Qt needs the count to change between the begin and end calls, and the range to be inclusive:
// going from 3 to 5 rows inserts 3 to 4, and going back removes 3 to 4. A negative count is taken
// as 0, and an unchanged count announces nothing.
void DS_DopeSheetGridModel::SetRows(int rows)
{
    rows = std::max(0, rows);
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void DS_DopeSheetGridModel::SetColumns(int columns)
{
    columns = std::max(0, columns);
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}

DS_DopeSheetGrid::DS_DopeSheetGrid(int frames, int elements, CThumbnailDrawingMgr* thumbnails, QWidget* parent,
                                   const char* name)
    : QTableView(parent)
    , m_model(new DS_DopeSheetGridModel(this))
    , m_thumbnails(thumbnails)
{
    setObjectName(QLatin1String(name));
    // Read before the rest, since the choice of headers, the model's counts and the row heights
    // depend on it.
    m_framesAsRows = GridGuiFlag(59);
    m_model->SetFramesAsRows(m_framesAsRows);
    m_item = std::make_unique<DS_DopeSheetGridItem>(this);
    // The marks' own pictures; a skin's style sheet may set others when it
    // polishes the grid.
    m_keyframeIconPixmap = GridMarkPicture("icons/DopeSheetLib/keyframe_mark.png");
    m_soundIconPixmap = GridMarkPicture("icons/DopeSheetLib/sound_track_mark.png");
    m_recordedSoundIconPixmap = GridMarkPicture("icons/DopeSheetLib/recorded_sound_mark.png");
    QHeaderView* elementHeader = m_framesAsRows ? horizontalHeader() : verticalHeader();
    QHeaderView* frameHeader = m_framesAsRows ? verticalHeader() : horizontalHeader();
    m_elementHeaderStyle = std::make_unique<DS_DopeSheetGridHeaderStyle>(elementHeader);
    m_frameHeaderStyle = std::make_unique<DS_DopeSheetGridHeaderStyle>(frameHeader);

    m_showThumbnail = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eExposureSheetThumbnails, true);
    // With thumbnails off, the level name and the text are both on whatever their own options say.
    m_showLevelName = m_showThumbnail ? GridGuiFlag(4) : true;
    m_showText = m_showThumbnail ? GridGuiFlag(2) : true;
    m_thumbnailRowHeight = CoreInt(UT_ConfigCore::eGridCellPictureSize);
    // A picture of 60 and a text line of 20 make a full row of 80; RowHeight takes the text part
    // off again when text is hidden.
    m_fullRowHeight = m_thumbnailRowHeight + m_textRowHeight;

    m_elementHeaderStyle->applyStyle(true);
    m_frameHeaderStyle->applyStyle(false);
    if (m_framesAsRows) {
        // A line of the element names with the style's margins about it: a
        // header shorter than that showed only the names' lowest pixels.
        QStyleOptionHeader option;
        option.initFrom(horizontalHeader());
        const int margin = horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, horizontalHeader());
        // A font height of 16 with a margin of 4 gives 16 + 8 + 4 = 28 pixels; the result is at
        // least 20.
        horizontalHeader()->setFixedHeight(std::max(20, horizontalHeader()->fontMetrics().height() + 2 * margin + 4));
    }
    else
        verticalHeader()->setFixedWidth(UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(10), 0));

    viewport()->setAttribute(Qt::WA_StaticContents);
    const bool readOnly = GridGuiFlag(17);
    m_model->SetReadOnly(readOnly);
    // Setting the model gives the view a new selection model, so the connections to
    // selectionModel() further down have to come after this.
    setModel(m_model);
    setItemDelegate(new DS_DopeSheetGridDelegate(this));
    m_model->SetRows(m_framesAsRows ? frames : elements);
    m_model->SetColumns(m_framesAsRows ? elements : frames);

    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    elementHeader->setSectionsMovable(true);
    m_headerHack = new DS_TableHeaderHack(this);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
    setAutoScroll(true);
    setShowGrid(GridGuiFlag(24));
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Moves without a pressed button must arrive too, because mouseMoveEvent uses them to change
    // the cursor over the exposure zone.
    viewport()->setMouseTracking(true);

    CreateMenus();

    if (GridGuiFlag(9))
        elementHeader->viewport()->installEventFilter(this);
    if (GridGuiFlag(11))
        frameHeader->viewport()->installEventFilter(this);
    frameHeader->setSectionResizeMode(QHeaderView::Fixed);
    if (!GridGuiFlag(9))
        frameHeader->hide();
    if (!GridGuiFlag(11))
        elementHeader->hide();
    viewport()->installEventFilter(this);
    RegisterDropTypes();

    m_renameEditor = new GUT_RenameLineEdit(this, QStringLiteral("DS_RenameEditor"));
    m_renameEditor->setAlignment(Qt::AlignCenter);

    // Both signals are needed: setCurrentCell moves the current cell without touching the
    // selection, which only currentChanged reports.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DS_DopeSheetGrid::OnSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DS_DopeSheetGrid::OnSelectionChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DS_DopeSheetGrid::OnContentsMoving);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DS_DopeSheetGrid::OnContentsMoving);
    // A request outside the cells is passed on as row -1 and column -1, which the handler answers
    // with the element menu.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = indexAt(pos);
        OnContextMenuRequested(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1,
                               viewport()->mapToGlobal(pos));
    });
    connect(elementHeader, &QHeaderView::sectionResized, this, [this](int section, int oldSize, int newSize) {
        if (m_framesAsRows)
            columnWidthChanged(section, oldSize, newSize);
    });
    connect(frameHeader, &QHeaderView::sectionResized, this, [this](int section, int oldSize, int newSize) {
        if (m_framesAsRows)
            rowHeightChanged(section, oldSize, newSize);
    });
    connect(elementHeader, &QHeaderView::sectionMoved, this, &DS_DopeSheetGrid::columnIndexChanged);
    m_autoScroll.setObjectName(QStringLiteral("Grid auto scroll timer"));
    // StartAutoScroll starts the timer anew at each step, so a single stop ends the scrolling.
    m_autoScroll.setSingleShot(true);
    connect(&m_autoScroll, &QTimer::timeout, this, &DS_DopeSheetGrid::StartAutoScroll);

    if (GridGuiFlag(1)) {
        // The scroll bar along the frames is always there.
        setVerticalScrollBarPolicy(m_framesAsRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(m_framesAsRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    AdjustAllRows();
    AdjustAllCols();
    UpdateHeight();
}

DS_DopeSheetGrid::~DS_DopeSheetGrid()
{
    m_autoScroll.stop();
    // The marker stops watching the header while the header is whole: the
    // table's own teardown would otherwise reach it half destroyed.
    delete m_headerHack;
    m_headerHack = nullptr;
    // The headers outlive the styles they were given.
    horizontalHeader()->setStyle(nullptr);
    verticalHeader()->setStyle(nullptr);
}

// Returns the one shared item after pointing it at the cell, so use the result before the next
// call and do not keep it as that cell's own. With frames as columns, row 2 and column 7 mean
// frame 7 of element 2.
DS_DopeSheetGridItem* DS_DopeSheetGrid::item(int row, int column) const
{
    if (m_framesAsRows)
        m_item->SetFrameElement(row, column);
    else
        m_item->SetFrameElement(column, row);
    return m_item.get();
}

void DS_DopeSheetGrid::CreateMenus()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators)
        return;
    RM_GuiResource::tMenuBarMap menus;
    try {
        RM_GuiResource::RM_LoadMenus(UT_String("dope_sheet_grid_menus.xml"), *accelerators, this, &menus);
    } catch (const std::runtime_error&) {
        // A grid without its menus still edits; the menus just do not open.
        return;
    }
    for (const char* name : kMenuNames) {
        // The loaded map is searched by translated name. A name that is not found is left out of
        // m_menus, and GetMenu then returns null for it.
        const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", name)));
        if (at != menus.end())
            m_menus[QLatin1String(name)] = at->second.second;
    }
}

QMenu* DS_DopeSheetGrid::GetMenu(const char* name) const
{
    const auto at = m_menus.find(QLatin1String(name));
    return at == m_menus.end() ? nullptr : at->second;
}

int DS_DopeSheetGrid::numRows() const { return m_model->rowCount(); }
int DS_DopeSheetGrid::numCols() const { return m_model->columnCount(); }

void DS_DopeSheetGrid::setNumRows(int rows)
{
    m_model->SetRows(rows);
}

void DS_DopeSheetGrid::setNumCols(int columns)
{
    m_model->SetColumns(columns);
    // New columns get the configured width here, and existing columns of another width are put
    // back to it as well.
    AdjustAllCols();
}

int DS_DopeSheetGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

int DS_DopeSheetGrid::currentColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

// Moves the current cell but leaves the selection as it is; callers that want the cell selected
// also call selectCells, selectColumn or selectRow.
void DS_DopeSheetGrid::setCurrentCell(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// The scroll bar values serve as pixel offsets because the constructor sets both scroll modes to
// ScrollPerPixel; with scrolling by item they would count rows or columns and the coordinate sums
// here would be wrong.
int DS_DopeSheetGrid::contentsX() const { return horizontalScrollBar()->value(); }
int DS_DopeSheetGrid::contentsY() const { return verticalScrollBar()->value(); }

void DS_DopeSheetGrid::setContentsPos(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

int DS_DopeSheetGrid::visibleWidth() const { return viewport()->width(); }
int DS_DopeSheetGrid::visibleHeight() const { return viewport()->height(); }

// The argument is a content coordinate while the header wants a viewport one: with the view
// scrolled down by 500, y = 520 asks the header about 20. Past the last section the result is -1.
int DS_DopeSheetGrid::rowAt(int y) const { return verticalHeader()->logicalIndexAt(y - contentsY()); }
int DS_DopeSheetGrid::columnAt(int x) const { return horizontalHeader()->logicalIndexAt(x - contentsX()); }
int DS_DopeSheetGrid::rowPos(int row) const { return verticalHeader()->sectionPosition(row); }
int DS_DopeSheetGrid::columnPos(int column) const { return horizontalHeader()->sectionPosition(column); }

// The rectangle is in content coordinates, so painting it needs the scroll offset taken away. A
// cell outside the table gives a null rectangle.
QRect DS_DopeSheetGrid::cellGeometry(int row, int column) const
{
    if (row < 0 || column < 0 || row >= numRows() || column >= numCols())
        return QRect();
    return QRect(columnPos(column), rowPos(row), columnWidth(column), rowHeight(row));
}

QRect DS_DopeSheetGrid::frameCellGeometry(int frame, int element) const
{
    return m_framesAsRows ? cellGeometry(frame, element) : cellGeometry(element, frame);
}

void DS_DopeSheetGrid::ensureCellVisible(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    if (index.isValid())
        scrollTo(index);
}

// Takes content coordinates, such as cellGeometry returns, and moves them into the viewport.
void DS_DopeSheetGrid::updateContents(const QRect& rect)
{
    viewport()->update(rect.translated(-contentsX(), -contentsY()));
}

void DS_DopeSheetGrid::updateContents()
{
    viewport()->update();
}

bool DS_DopeSheetGrid::isSelected(int row, int column) const
{
    return selectionModel()->isSelected(m_model->index(row, column));
}

// The corners may come in any order and are cut to the table: with 10 rows, 12 and 3 select rows 3
// to 9. A block wholly outside, or an empty table, gives an invalid corner and leaves the old
// selection standing.
void DS_DopeSheetGrid::selectCells(int row0, int column0, int row1, int column1)
{
    const QModelIndex a = m_model->index(std::max(0, std::min(row0, row1)), std::max(0, std::min(column0, column1)));
    const QModelIndex b = m_model->index(std::min(numRows() - 1, std::max(row0, row1)),
                                         std::min(numCols() - 1, std::max(column0, column1)));
    if (a.isValid() && b.isValid())
        selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

void DS_DopeSheetGrid::selectColumn(int column)
{
    selectCells(0, column, numRows() - 1, column);
}

void DS_DopeSheetGrid::selectRow(int row)
{
    selectCells(row, 0, row, numCols() - 1);
}

void DS_DopeSheetGrid::clearSelection()
{
    selectionModel()->clearSelection();
}

// A cell has a widget here only while it holds the open editor.
QWidget* DS_DopeSheetGrid::cellWidget(int row, int column) const
{
    return m_editor && row == m_editorRow && column == m_editorColumn ? m_editor.data() : nullptr;
}

void DS_DopeSheetGrid::GetVisibleCellRange(int& topRow, int& leftColumn, int& bottomRow, int& rightColumn) const
{
    topRow = rowAt(contentsY());
    leftColumn = columnAt(contentsX());
    bottomRow = rowAt(contentsY() + visibleHeight());
    rightColumn = columnAt(contentsX() + visibleWidth());
    // When the last row ends above the viewport's lower edge, the lookup gives -1. With 10 rows
    // that fill half the view, top 0 and bottom -1 become 0 and 9. With no rows both stay -1.
    if (bottomRow < topRow)
        bottomRow = numRows() - 1;
    if (rightColumn < leftColumn)
        rightColumn = numCols() - 1;
}

void DS_DopeSheetGrid::GetVisibleFrameCellRange(int& firstFrame, int& firstElement, int& lastFrame,
                                                int& lastElement) const
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    GetVisibleCellRange(top, left, bottom, right);
    if (m_framesAsRows) {
        firstFrame = top, firstElement = left, lastFrame = bottom, lastElement = right;
    } else {
        firstFrame = left, firstElement = top, lastFrame = right, lastElement = bottom;
    }
}

// Gives the smallest block that holds both the current cell and the selection: with row 2 current
// and rows 5 to 7 selected, it runs from 2 to 7. Without a current cell the start comes from the
// first selected range; without a selection either, the four values are -1.
void DS_DopeSheetGrid::GetCellRange(int& firstFrame, int& firstElement, int& lastFrame, int& lastElement) const
{
    int top = currentRow();
    int left = currentColumn();
    int bottom = top;
    int right = left;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        top = top < 0 ? range.top() : std::min(top, range.top());
        left = left < 0 ? range.left() : std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    if (m_framesAsRows) {
        firstFrame = top, firstElement = left, lastFrame = bottom, lastElement = right;
    } else {
        firstFrame = left, firstElement = top, lastFrame = right, lastElement = bottom;
    }
}

// With pictures shown, a frame row has the full height, while of element rows only the last does
// and the others have the picture's height. For a picture of 60 and a text line of 20, the full
// height is 80 with text and 60 without; with pictures off a row is 20. The application's global
// strut can only raise the result.
int DS_DopeSheetGrid::RowHeight(int row) const
{
    int height = m_textRowHeight;
    if (m_showThumbnail) {
        const int full = m_showText ? m_fullRowHeight : m_fullRowHeight - m_textRowHeight;
        height = m_framesAsRows || row == numRows() - 1 ? full : m_thumbnailRowHeight;
    }
    return std::max(height, QApplication::globalStrut().height());
}

void DS_DopeSheetGrid::AdjustAllRows()
{
    // One default size for every row: 100,000 frames are never resized one by one.
    const bool blocked = blockSignals(true);
    QHeaderView* rows = verticalHeader();
    // With the header silent, the new sizes do not come back through rowHeightChanged for row
    // after row.
    const bool headerBlocked = rows->blockSignals(true);
    rows->setMinimumSectionSize(std::min(m_textRowHeight, RowHeight(0)));
    rows->setDefaultSectionSize(RowHeight(0));
    // Among element rows the last may be taller, as it holds the text line too. It is sized after
    // the default, which would overwrite it.
    if (!m_framesAsRows && numRows() > 0)
        rows->resizeSection(numRows() - 1, RowHeight(numRows() - 1));
    rows->blockSignals(headerBlocked);
    blockSignals(blocked);
}

void DS_DopeSheetGrid::AdjustAllCols()
{
    const int width = std::max(CoreInt(UT_ConfigCore::eColumnWidth), QApplication::globalStrut().width());
    QHeaderView* columns = horizontalHeader();
    columns->setMinimumSectionSize(std::min(kMinimumColumnWidth, width));
    for (int column = 0; column < numCols(); ++column)
        if (columnWidth(column) != CoreInt(UT_ConfigCore::eColumnWidth))
            setColumnWidth(column, width);
    columns->setDefaultSectionSize(width);
}

void DS_DopeSheetGrid::UpdateHeight()
{
    if (!GridGuiFlag(25))
        return;
    // A scroll bar of 17 pixels and an extra of 40 fix the grid's height at 57.
    setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + CoreInt(UT_ConfigCore::eGridHeightExtra));
}

// A row resized to any other height is put back to what RowHeight gives. That second resize calls
// this method again, now with equal heights, and so ends there.
void DS_DopeSheetGrid::rowHeightChanged(int row, int, int newHeight)
{
    const int height = RowHeight(row);
    if (newHeight != height) {
        verticalHeader()->resizeSection(row, height);
        updateContents();
    }
}

// A column drawn in to 25 is first widened to 40 and not reported; widening it calls this method
// again with 40, and that call makes the report. Without the return the narrow width would be
// reported as well.
void DS_DopeSheetGrid::columnWidthChanged(int column, int, int newWidth)
{
    if (m_framesAsRows && newWidth < kMinimumColumnWidth) {
        setColumnWidth(column, kMinimumColumnWidth);
        return;
    }
    LWGChangeColumnSize(nullptr, AS_COVisIdx(AS_COVisIdx::eGroup3, column), newWidth);
}

void DS_DopeSheetGrid::StartAutoScroll()
{
    // A drag over the cells says where it is; the cursor may not follow it.
    QPoint pos = m_drop.over ? m_drop.point : viewport()->mapFromGlobal(QCursor::pos());
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    GetVisibleCellRange(top, left, bottom, right);
    // The middle of the visible range is the resting target, since bringing a visible cell into
    // view does not scroll. A pointer near an edge replaces it with the cell just outside: with
    // rows 10 to 20 visible, 15 rests, 9 scrolls up and 21 scrolls down, both held within the
    // table.
    int row = (top + bottom) / 2;
    if (m_scrollVertically) {
        if (pos.y() < m_autoScrollMargin)
            row = std::max(0, top - 1);
        else if (pos.y() > visibleHeight() - m_autoScrollMargin)
            row = std::min(numRows() - 1, bottom + 1);
    }
    int column = (left + right) / 2;
    if (m_scrollHorizontally) {
        if (pos.x() < m_autoScrollMargin)
            column = std::max(0, left - 1);
        else if (pos.x() > visibleWidth() - m_autoScrollMargin)
            column = std::min(numCols() - 1, right + 1);
    }
    ensureCellVisible(row, column);
    // The next step comes after 100 ms even if this one did not scroll, and so on until
    // StopAutoScroll is called.
    m_autoScroll.start(100);
}

void DS_DopeSheetGrid::StopAutoScroll()
{
    m_autoScroll.stop();
}

void DS_DopeSheetGrid::SelectSoundAt(int frame, int element)
{
    m_item->SelectSoundAt(frame, element);
}

void DS_DopeSheetGrid::SelectSoundAt(int first, int second, int element)
{
    m_item->SelectSoundAt(first, second, element);
}

void DS_DopeSheetGrid::OnSelectionChanged()
{
    LWGSelectionChange(nullptr);
}

void DS_DopeSheetGrid::OnDoubleClicked(int row, int column, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || row < 0 || column < 0)
        return;
    if (m_framesAsRows)
        SelectSoundAt(row, column);
    else
        SelectSoundAt(column, row);
}

void DS_DopeSheetGrid::OnContentsMoving()
{
    LWGRefreshList(nullptr);
}

void DS_DopeSheetGrid::OnContextMenuRequested(int row, int column, const QPoint& globalPos)
{
    if (!GridGuiFlag(15))
        return;
    if (row < 0 || column < 0) {
        if (QMenu* menu = GetElementMenu())
            menu->exec(globalPos);
        return;
    }
    // A click inside the selection keeps it, so that the menu can act on the whole block;
    // elsewhere the clicked cell first becomes current and is selected alone.
    if (!isSelected(row, column)) {
        clearSelection();
        setCurrentCell(row, column);
        selectCells(row, column, row, column);
    }
    m_item->ShowContextMenu(row, column, globalPos);
}

// Movement keys, Enter and F2 go to the table, which can open an editor on F2. Other keys reach it
// only while an editor is open; otherwise they are accepted and dropped here, so neither the
// table's keyboard search nor the parent widget gets them.
void DS_DopeSheetGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F2:
        QTableView::keyPressEvent(event);
        return;
    default:
        // Typing on a cell never starts editing.
        if (m_editor)
            QTableView::keyPressEvent(event);
        else
            event->accept();
    }
}

void DS_DopeSheetGrid::editCell(int row, int column)
{
    const QModelIndex index = model()->index(row, column);
    if (index.isValid())
        QAbstractItemView::edit(index);
}

// The base class creates the editor, and this override then remembers it with its cell, which
// cellWidget, MoveEditor and the key filter read. The comparison with m_editor keeps an editor
// already known from being taken up twice.
bool DS_DopeSheetGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (QWidget* editor = indexWidget(index); editor && editor != m_editor) {
        // After the delegate's own filter, so this one sees keys first.
        m_editor = editor;
        m_editorRow = index.row();
        m_editorColumn = index.column();
        editor->installEventFilter(this);
    }
    return true;
}

void DS_DopeSheetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The record is cleared before the base call, because a hint to edit the next or previous item
    // makes the base class open another editor, which edit() records; clearing afterwards would
    // wipe that new record.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editorRow = m_editorColumn = -1;
    }
    QTableView::closeEditor(editor, hint);
}

bool DS_DopeSheetGrid::MoveEditor(int rows)
{
    // The editor and its cell are copied first, since closeEditor resets the members to null and
    // -1.
    QWidget* editor = m_editor;
    const int row = m_editorRow + rows;
    const int column = m_editorColumn;
    // The text is committed before the editor closes, or what was typed would be lost.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Past the first or last row the editor simply stays closed: Up on row 0 asks for row -1, and
    // nothing more opens.
    if (row >= 0 && row < numRows()) {
        clearSelection();
        const QModelIndex index = m_model->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        QTableView::edit(index);
        if (QWidget* next = indexWidget(index)) {
            m_editor = next;
            m_editorRow = row;
            m_editorColumn = column;
            next->installEventFilter(this);
            next->setFocus();
        }
    }
    // True even when no further row exists, so the key that moved the editor is not also handled
    // by the closed one.
    return true;
}

bool DS_DopeSheetGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries a modifier of its own, which is masked so that it counts as
        // plain Enter. Enter with Shift or Control is not taken here and goes on to the delegate's
        // filter, as other keys do.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier)
            return MoveEditor(1);
        if (key->key() == Qt::Key_Down)
            return MoveEditor(1);
        if (key->key() == Qt::Key_Up)
            return MoveEditor(-1);
        return false;
    }
    QHeaderView* elementHeader = m_framesAsRows ? horizontalHeader() : verticalHeader();
    QHeaderView* frameHeader = m_framesAsRows ? verticalHeader() : horizontalHeader();
    const bool onElements = watched == elementHeader->viewport();
    const bool onFrames = watched == frameHeader->viewport();
    if (onElements || onFrames || watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (onFrames || onElements) {
                // True when the pressed header runs down the side: the frame header with frames as
                // rows, or the element header with frames as columns. Scrolling is then limited to
                // that header's own direction.
                const bool vertical = onFrames == m_framesAsRows;
                SetAutoScrollAxes(!vertical, vertical);
                StartAutoScroll();
            }
            break;
        case QEvent::MouseButtonRelease:
            StopAutoScroll();
            break;
        case QEvent::MouseButtonDblClick:
            // With this option off, double clicks are swallowed over the cells as well as over the
            // headers, so they do not start an edit either.
            if (!GridGuiFlag(19))
                return true;
            if (onElements)
                return HeaderDoubleClick(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::ContextMenu:
            if (onFrames) {
                if (QMenu* menu = GetElementMenu())
                    menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            if (onElements) {
                auto* menuEvent = static_cast<QContextMenuEvent*>(event);
                const int element = elementHeader->logicalIndexAt(menuEvent->pos());
                if (element >= 0) {
                    // The current frame is kept and only the element changes: with frame 12
                    // current, a click on element 3 makes frame 12 of element 3 current. Without a
                    // current cell, -1 is raised to frame 0.
                    const int frame = m_framesAsRows ? std::max(0, currentRow()) : std::max(0, currentColumn());
                    if (m_framesAsRows)
                        setCurrentCell(frame, element);
                    else {
                        setCurrentCell(element, frame);
                        selectRow(element);
                    }
                    m_item->ShowTopContextMenu(element, menuEvent->globalPos());
                }
                return true;
            }
            break;
        case QEvent::ToolTip:
            if (!GridGuiFlag(20))
                break;
            if (onElements)
                return HeaderToolTip(static_cast<QHelpEvent*>(event), true);
            if (watched == viewport())
                return CellToolTip(static_cast<QHelpEvent*>(event));
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

bool DS_DopeSheetGrid::HeaderDoubleClick(QMouseEvent* event)
{
    QHeaderView* header = m_framesAsRows ? horizontalHeader() : verticalHeader();
    const int element = header->logicalIndexAt(event->pos());
    AS_DopeSheetLevelObj* level = DS_DopeSheetGridItem::ElementAt(element);
    if (!level)
        return false;
    const int along = m_framesAsRows ? event->pos().x() : event->pos().y();
    // The strip at the far end of the section belongs to the annotation icon, if there is a note.
    // For a section ending at 200 and an icon 12 wide, positions from 186 on ask for the note's
    // editing; the rest opens the rename editor.
    const int sectionEnd = header->sectionViewportPosition(element) + header->sectionSize(element);
    if (!level->GetAnnotation().empty() &&
        along >= sectionEnd - (m_elementHeaderStyle->GetAnnotationIconWidth() + 2)) {
        emit EditAnnotationRequested();
        return true;
    }
    QRect section = m_framesAsRows ? QRect(header->sectionViewportPosition(element), 0, header->sectionSize(element),
                                           header->height())
                                   : QRect(0, header->sectionViewportPosition(element), header->width(),
                                           header->sectionSize(element));
    // The section so far is in the header's coordinates; the rename editor is placed in the
    // grid's, so the header's own offset is added.
    section.translate(header->mapTo(this, QPoint(0, 0)));
    m_renameEditor->setGeometry(section);
    m_renameEditor->raise();
    m_renameEditor->Activate(level->GetLevelName());
    return false;
}

bool DS_DopeSheetGrid::HeaderToolTip(QHelpEvent* event, bool)
{
    QHeaderView* header = m_framesAsRows ? horizontalHeader() : verticalHeader();
    AS_DopeSheetLevelObj* level = DS_DopeSheetGridItem::ElementAt(header->logicalIndexAt(event->pos()));
    if (!level || level->GetAnnotation().empty())
        return false;
    QToolTip::showText(event->globalPos(), level->GetAnnotation().ToQString(), header);
    return true;
}

bool DS_DopeSheetGrid::CellToolTip(QHelpEvent* event)
{
    if (!m_framesAsRows)
        return false;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return false;
    // Cell notes come from drawing elements alone; for another kind of element the cast gives
    // null, which is treated as an empty note.
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(DS_DopeSheetGridItem::ElementAt(index.column()));
    const UT_String note = level ? level->GetCellAnnotation(index.row()) : UT_String();
    if (note.empty()) {
        // The note of the cell left behind goes.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), note.ToQString(), viewport());
    return true;
}

void DS_DopeSheetGrid::mousePressEvent(QMouseEvent* event)
{
    // Kept for startDrag, which is told no position and must find out whether a cell was pressed.
    m_lastMousePos = event->pos();
    const QPoint contents = event->pos() + QPoint(contentsX(), contentsY());
    const int row = rowAt(contents.y());
    const int column = columnAt(contents.x());
    if (event->button() == Qt::LeftButton && !m_editor && m_framesAsRows && row >= 0 && column >= 0 &&
        m_item->IsDragExposureZone(contents, row, column)) {
        // The exposure drag takes over the whole press: the table does not see it, so neither a
        // selection nor a drag of cells begins. From here mouseMoveEvent moves the end and
        // mouseReleaseEvent applies it.
        ExposureDrag& drag = m_exposureDrag;
        drag.active = true;
        setDragEnabled(false);
        clearSelection();
        selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
        ensureCellVisible(row, column);
        SetAutoScrollAxes(true, true);
        StartAutoScroll();
        // If the group under a press on row 8 starts at row 5, holdStart is 5, both other frames
        // are 8 and the outline covers rows 5 to 8. Keeping pressFrame lets the release tell
        // whether the end moved at all.
        drag.holdStart = m_item->GetStartOfGroup(row, column);
        drag.endFrame = drag.pressFrame = row;
        drag.element = column;
        drag.pressX = contents.x();
        drag.rect = cellGeometry(drag.holdStart, column).united(cellGeometry(row, column));
        RepaintExposureRect();
        event->accept();
        return;
    }
    // Selected cells drag out; elsewhere a press and move selects.
    setDragEnabled(row >= 0 && column >= 0 && isSelected(row, column));
    QTableView::mousePressEvent(event);
}

void DS_DopeSheetGrid::RepaintExposureRect()
{
    // The old place is repainted as well as the new one, or a shrinking outline would leave its
    // former lines behind. The margin of 2 also covers the pen's edge.
    updateContents(m_exposureDrag.previous.adjusted(-2, -2, 2, 2));
    updateContents(m_exposureDrag.rect.adjusted(-2, -2, 2, 2));
    m_exposureDrag.previous = m_exposureDrag.rect;
}

void DS_DopeSheetGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMousePos = event->pos();
    const QPoint contents = event->pos() + QPoint(contentsX(), contentsY());
    const int row = rowAt(contents.y());
    const int column = columnAt(contents.x());
    if (m_exposureDrag.active) {
        // The button may have come up where the grid got no release; the drag then ends on this
        // move with the last end frame.
        if (!(event->buttons() & Qt::LeftButton)) {
            mouseReleaseEvent(event);
            return;
        }
        // Below the last row the lookup gives -1, and the end frame found before stands.
        if (row >= 0) {
            ExposureDrag& drag = m_exposureDrag;
            // The end cannot go above the start of the group: with holdStart 5, a pointer on row
            // 11 gives 11 and one on row 2 gives 5. The outline's top stays where it is and its
            // bottom follows.
            drag.endFrame = std::max(row, drag.holdStart);
            drag.rect.setBottom(cellGeometry(drag.endFrame, drag.element).bottom());
            RepaintExposureRect();
        }
        return;
    }
    if (event->buttons() == Qt::NoButton && row >= 0 && column >= 0 && m_framesAsRows) {
        if (m_item->IsDragExposureZone(contents, row, column))
            viewport()->setCursor(Qt::SizeVerCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void DS_DopeSheetGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_exposureDrag.active) {
        StopAutoScroll();
        QTableView::mouseReleaseEvent(event);
        return;
    }
    ExposureDrag& drag = m_exposureDrag;
    // A drag that ends on the pressed row asks for no change.
    if (drag.endFrame != drag.pressFrame)
        LWGUpdateDragExposure(nullptr, AS_COVisIdx(AS_COVisIdx::eGroup3, drag.element), drag.holdStart,
                              AS_COVisIdx(AS_COVisIdx::eGroup3, drag.element), drag.endFrame);
    // With the rectangle emptied, the repaint removes the last outline and also leaves the
    // previous one empty for the next drag.
    drag.rect = QRect();
    RepaintExposureRect();
    drag.active = false;
    setDragEnabled(true);
    viewport()->unsetCursor();
    StopAutoScroll();
}

void DS_DopeSheetGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        OnDoubleClicked(index.row(), index.column(), event->button());
}

void DS_DopeSheetGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Painted after the table, so that the exposure outline and the drop indicator lie over the
    // cells.
    QPainter painter(viewport());
    paintEmptyArea(&painter, event->rect().translated(contentsX(), contentsY()));
    if (m_exposureDrag.active && !m_exposureDrag.rect.isNull()) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1));
        painter.drawRect(m_exposureDrag.rect.adjusted(2, 2, -2, -2).translated(-contentsX(), -contentsY()));
    }
    if (m_drop.indicatorShown && !m_drop.indicator.isEmpty())
        painter.fillRect(m_drop.indicator.translated(-contentsX(), -contentsY()), palette().color(QPalette::Text));
}

void DS_DopeSheetGrid::paintEmptyArea(QPainter* painter, const QRect& area)
{
    if (m_transparent)
        return;
    // The cells' extent is taken out of the area and the rest is filled: cells of 400 by 300 in an
    // area of 500 by 350 leave a strip at the right and one below. An empty table has extent 0 by
    // 0, so the whole area is filled.
    const int cellsRight = numCols() > 0 ? columnPos(numCols() - 1) + columnWidth(numCols() - 1) : 0;
    const int cellsBottom = numRows() > 0 ? rowPos(numRows() - 1) + rowHeight(numRows() - 1) : 0;
    QRegion outside(area);
    outside -= QRegion(0, 0, cellsRight, cellsBottom);
    const QColor fill = GridGuiFlag(67) && m_fillColor.isValid() ? m_fillColor : palette().color(QPalette::Button);
    for (const QRect& rect : outside)
        painter->fillRect(rect.translated(-contentsX(), -contentsY()), fill);
}

void DS_DopeSheetGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Sizing the rows can show or hide a scroll bar and so resize the viewport again; the flag
    // keeps such a nested event from starting another round.
    if (!m_adjustingRows) {
        m_adjustingRows = true;
        const bool blocked = blockSignals(true);
        AdjustAllRows();
        blockSignals(blocked);
        m_adjustingRows = false;
    }
}

bool DS_DopeSheetGrid::viewportEvent(QEvent* event)
{
    return QTableView::viewportEvent(event);
}

void DS_DopeSheetGrid::startDrag(Qt::DropActions)
{
    // The logic runs the whole drag of cells.
    if (m_editor)
        return;
    // The drag needs a cell under the last recorded mouse position; from the empty area none
    // starts.
    if (!indexAt(m_lastMousePos).isValid())
        return;
    LWGSelectionChange(nullptr);
    m_drop.fromThisGrid = true;
    // The grid may be deleted while LWStartDrag runs; the guarded pointer then becomes null, and
    // the method leaves without touching a member.
    QPointer<DS_DopeSheetGrid> self(this);
    LWStartDrag(nullptr);
    if (!self)
        return;
    // The mouse release that ends a drag may not reach the grid as a mouse event, so scrolling and
    // the drop indicator are ended here.
    StopAutoScroll();
    ClearDropIndicator();
    updateContents();
    m_drop.fromThisGrid = false;
}

void DS_DopeSheetGrid::columnIndexChanged(int section, int from, int to)
{
    if (m_movingBack)
        return;
    QHeaderView* header = horizontalHeader();
    // The table moves nothing itself: the scene reorders and the grid follows.
    m_movingBack = true;
    // Undoing the move keeps the shown order equal to the logical one, on which the use of a
    // column number as an element's visible index rests. Blocked signals and m_movingBack keep the
    // move back from being taken for a new one.
    const bool blocked = header->blockSignals(true);
    header->moveSection(to, from);
    header->blockSignals(blocked);
    m_movingBack = false;
    // A move to the right lands after the target section.
    int absoluteFrom = from;
    // The target is counted as the gap before a column: a move from 1 to 3 gives 4, and a move
    // from 3 to 1 stays 1.
    int absoluteTo = to > from ? to + 1 : to;
    GetAbsoluteColumnIndexForMove(absoluteFrom, absoluteTo);
    // A target of -1 means that no place under the same parent was found; the header is already
    // back in its old order, so nothing remains to be done.
    if (absoluteTo == -1)
        return;
    LWGGridReOrder(nullptr, absoluteFrom, absoluteTo);
    clearSelection();
    setCurrentCell(0, to);
    selectColumn(to);
    (void)section;
}

void DS_DopeSheetGrid::PaintFocus(QPainter* painter, const QStyleOptionViewItem& option, int column) const
{
    if (!GridGuiFlag(8))
        return;
    if (!GridGuiFlag(67)) {
        // The table's standard focus rectangle.
        QStyleOptionFocusRect focus;
        // The qualified assignment copies the rectangle, state and palette of the cell's option
        // but leaves the focus option's own type and version, which the style checks before
        // drawing.
        focus.QStyleOption::operator=(option);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(
            (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
        return;
    }
    // The style's Focus pixmaps, chosen by column as the overlays are.
    const QPixmap& pixmap = column == 0        ? m_cellBkgImgFirstFocus
                            : column % 2 == 1 ? (column == numCols() - 1 ? m_cellBkgImgLastFocus
                                                                         : m_cellBkgImgLeftFocus)
                                              : m_cellBkgImgRightFocus;
    // Column 0 has its own picture, odd columns take the left one and even columns the right one,
    // except that an odd last column takes the last one. Six columns give first, left, right,
    // left, right, last; with five, the final column gets the right one.
    if (!pixmap.isNull())
        painter->drawPixmap(option.rect, pixmap);
}

// Turns visible column numbers into positions in the composition order. On entry, from is the
// column to move and to is the gap before a visible column, the count of visible columns meaning
// the end. On reaching the end, from holds the element's absolute index and to its absolute
// target, or -1 if no place under the same parent is found. The early returns leave both values as
// they came.
void DS_DopeSheetGrid::GetAbsoluteColumnIndexForMove(int& from, int& to) const
{
    AS_CompositionOrder* order = AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
    if (!order || from < 0)
        return;
    const int visible = order->GetVisibleSize(AS_COVisIdx::eGroup3);
    if (from >= visible)
        return;
    const int a = order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, from));
    if (a < 0)
        return;
    // The branches below accept a target only by its relation to this parent, so that a move
    // reorders siblings and does not carry the element into another group.
    const int p = order->GetParentIdx(a);
    // Gives the absolute index of a visible column, or -1 outside the visible range.
    auto node = [&](int index) {
        return index >= 0 && index < visible ? order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, index)) : -1;
    };
    int result = -1;
    if (to == 0) {
        const int candidate = order->GetLevelDepth(a) - 1;
        result = order->GetParentIdx(candidate) == p ? candidate : -1;
    } else if (to >= visible) {
        int c = node(to - 1);
        result = -1;
        // Starting at the last visible column, the loop climbs from parent to parent until it
        // meets a sibling of the moved element. If that column lies inside a group beside the
        // element, the group itself becomes the target; if the climb runs out, the result stays
        // -1.
        while (c >= 0) {
            if (order->GetParentIdx(c) == p) {
                result = c;
                break;
            }
            c = order->GetParentIdx(c);
        }
    } else {
        // The column left of the gap is b, and c is the entry directly after it in the full order,
        // which need not be the next visible column. A peg at c is taken as the target if it or b
        // has the same parent.
        const int b = node(to - 1);
        int c = b + 1;
        AS_DopeSheetLevelObj* level = c >= 0 && order->IsValidIndex(c) ? order->GetLevelPtr(unsigned(c)) : nullptr;
        if (b >= 0 && level && level->GetLevelType() == ePegLevel &&
            (order->GetParentIdx(c) == p || order->GetParentIdx(b) == p)) {
            // c stands
        } else {
            // Otherwise the target is the visible column right of the gap, kept only if it or the
            // entry just before it has the same parent.
            c = node(to);
            if (c >= 0 && !(order->GetParentIdx(c) == p || order->GetParentIdx(c - 1) == p))
                c = -1;
        }
        // Taking the element out moves the entries after it down by one, so a target behind it is
        // reduced: from 2 to before 6 gives 5, while from 6 to before 2 stays 2.
        result = c < 0 ? -1 : (a < c ? c - 1 : c);
    }
    from = a;
    to = result;
}
