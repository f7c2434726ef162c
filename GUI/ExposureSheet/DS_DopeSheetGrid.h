#pragma once

// DS_DopeSheetGrid: the table in the middle of the exposure-sheet window,
// one column per exposure-sheet element of the current scene and one row
// per frame (or the other way round, by GUI configuration flag 59). It
// holds no items: every cell is painted and edited through the one shared
// DS_DopeSheetGridItem. What the user does that the scene must follow
// becomes a grid event for the exposure-sheet logic.
//
// Built on QTableView over a model that only counts rows and columns; the
// contents scroll per pixel, so the table's "contents coordinates" are the
// scroll bars' values.

#include "GUI/ExposureSheet/DS_LumwickGridObservable.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

class CThumbnailDrawingMgr;
class DS_DopeSheetGridHeaderStyle;
class DS_DopeSheetGridItem;
class DS_TableHeaderHack;
class GUT_RenameLineEdit;
class QMenu;

// The table's model: row and column counts, frame numbers (from 1) in the
// frame header, nothing else.
class DS_DopeSheetGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Counts change by inserting or removing at the end, so the selection
    // and the current cell survive.
    void SetRows(int rows);
    void SetColumns(int columns);
    void SetFramesAsRows(bool framesAsRows) { m_framesAsRows = framesAsRows; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    int m_rows = 0;
    int m_columns = 0;
    bool m_framesAsRows = true;
    bool m_readOnly = false;
};

class DS_DopeSheetGrid : public QTableView, public DS_LumwickGridObservable, public DD_DropReceiver
{
    Q_OBJECT
    Q_PROPERTY(QColor fillcolor READ GetFillColor WRITE SetFillColor)
    Q_PROPERTY(bool isBckgrndTransparent READ IsBackgroundTransparent WRITE SetBackgroundTransparent)
    Q_PROPERTY(QPixmap cellBkgImgFirst MEMBER m_cellBkgImgFirst)
    Q_PROPERTY(QPixmap cellBkgImgLast MEMBER m_cellBkgImgLast)
    Q_PROPERTY(QPixmap cellBkgImgLeft MEMBER m_cellBkgImgLeft)
    Q_PROPERTY(QPixmap cellBkgImgRight MEMBER m_cellBkgImgRight)
    Q_PROPERTY(QPixmap cellBkgImgFirstSelected MEMBER m_cellBkgImgFirstSelected)
    Q_PROPERTY(QPixmap cellBkgImgLastSelected MEMBER m_cellBkgImgLastSelected)
    Q_PROPERTY(QPixmap cellBkgImgLeftSelected MEMBER m_cellBkgImgLeftSelected)
    Q_PROPERTY(QPixmap cellBkgImgRightSelected MEMBER m_cellBkgImgRightSelected)
    Q_PROPERTY(QPixmap cellBkgImgFirstFocus MEMBER m_cellBkgImgFirstFocus)
    Q_PROPERTY(QPixmap cellBkgImgLastFocus MEMBER m_cellBkgImgLastFocus)
    Q_PROPERTY(QPixmap cellBkgImgLeftFocus MEMBER m_cellBkgImgLeftFocus)
    Q_PROPERTY(QPixmap cellBkgImgRightFocus MEMBER m_cellBkgImgRightFocus)
    Q_PROPERTY(QPixmap cellBaseBkgImg MEMBER m_cellBaseBkgImg)
    Q_PROPERTY(QPixmap recordedSoundIconPixmap MEMBER m_recordedSoundIconPixmap)
    Q_PROPERTY(QPixmap soundIconPixmap MEMBER m_soundIconPixmap)
    Q_PROPERTY(QPixmap keyframeIconPixmap MEMBER m_keyframeIconPixmap)

public:
    // Style pictures the style system sets; read by the cell painting.
    QPixmap m_cellBkgImgFirst;
    QPixmap m_cellBkgImgLast;
    QPixmap m_cellBkgImgLeft;
    QPixmap m_cellBkgImgRight;
    QPixmap m_cellBkgImgFirstSelected;
    QPixmap m_cellBkgImgLastSelected;
    QPixmap m_cellBkgImgLeftSelected;
    QPixmap m_cellBkgImgRightSelected;
    QPixmap m_cellBkgImgFirstFocus;
    QPixmap m_cellBkgImgLastFocus;
    QPixmap m_cellBkgImgLeftFocus;
    QPixmap m_cellBkgImgRightFocus;
    QPixmap m_cellBaseBkgImg;
    QPixmap m_recordedSoundIconPixmap;
    QPixmap m_soundIconPixmap;
    QPixmap m_keyframeIconPixmap;

    DS_DopeSheetGrid(int frames, int elements, CThumbnailDrawingMgr* thumbnails, QWidget* parent, const char* name);
    ~DS_DopeSheetGrid() override;

    bool IsFramesAsRows() const { return m_framesAsRows; }
    CThumbnailDrawingMgr* GetThumbnailDrawingManager() const { return m_thumbnails; }
    DS_DopeSheetGridItem* GetItem() const { return m_item.get(); }
    // The shared item moved to a table cell (frame and element by orientation).
    DS_DopeSheetGridItem* item(int row, int column) const;

    // Display switches; they only store the value, the caller refreshes.
    bool GetShowLevelName() const { return m_showLevelName; }
    void SetShowLevelName(bool show) { m_showLevelName = show; }
    bool GetShowTimingAsBar() const { return m_showTimingAsBar; }
    void SetShowTimingAsBar(bool show) { m_showTimingAsBar = show; }
    bool GetShowThumbnail() const { return m_showThumbnail; }
    void SetShowThumbnail(bool show) { m_showThumbnail = show; }
    bool GetShowNotes() const { return m_showNotes; }
    void SetShowNotes(bool show) { m_showNotes = show; }
    bool GetShowText() const { return m_showText; }
    void EnableMediaLink(bool enable) { m_mediaLinks = enable; }
    bool IsMediaLinkEnabled() const { return m_mediaLinks; }

    QColor GetFillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& color) { m_fillColor = color; }
    bool IsBackgroundTransparent() const { return m_transparent; }
    void SetBackgroundTransparent(bool transparent) { m_transparent = transparent; }

    // The table's vocabulary, in contents coordinates.
    int numRows() const;
    int numCols() const;
    void setNumRows(int rows);
    void setNumCols(int columns);
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    int contentsX() const;
    int contentsY() const;
    void setContentsPos(int x, int y);
    int visibleWidth() const;
    int visibleHeight() const;
    int rowAt(int y) const;
    int columnAt(int x) const;
    int rowPos(int row) const;
    int columnPos(int column) const;
    QRect cellGeometry(int row, int column) const;
    QRect frameCellGeometry(int frame, int element) const;
    void ensureCellVisible(int row, int column);
    void updateContents(const QRect& rect);
    void updateContents();
    bool isSelected(int row, int column) const;
    // One rectangular selection from (row0, column0) to (row1, column1).
    void selectCells(int row0, int column0, int row1, int column1);
    void selectColumn(int column);
    void selectRow(int row);
    void clearSelection();
    bool IsEditing() const { return m_editor != nullptr; }
    // Opens the in-place editor on the cell, its text kept.
    void editCell(int row, int column);
    QWidget* cellWidget(int row, int column) const;

    void GetVisibleCellRange(int& topRow, int& leftColumn, int& bottomRow, int& rightColumn) const;
    void GetVisibleFrameCellRange(int& firstFrame, int& firstElement, int& lastFrame, int& lastElement) const;
    void GetCellRange(int& firstFrame, int& firstElement, int& lastFrame, int& lastElement) const;

    void AdjustAllRows();
    void AdjustAllCols();
    void UpdateHeight();
    // The height every row has (one row of elements-as-rows may differ).
    int RowHeight(int row) const;

    void StopAutoScroll();
    void SetAutoScrollAxes(bool horizontal, bool vertical)
    {
        m_scrollHorizontally = horizontal;
        m_scrollVertically = vertical;
    }

    QMenu* GetMenu(const char* name) const;
    QMenu* GetElementMenu() const { return GetMenu("element"); }
    GUT_RenameLineEdit* GetRenameEditor() const { return m_renameEditor; }
    // The column-move marker of the element header.
    DS_TableHeaderHack* GetHeaderHack() const { return m_headerHack; }
    DS_DopeSheetGridHeaderStyle* GetElementHeaderStyle() const { return m_elementHeaderStyle.get(); }

    void SelectSoundAt(int frame, int element);
    void SelectSoundAt(int first, int second, int element);

    // A move of a visible column as composition-order indices; -1 in `to`
    // when the move is refused.
    void GetAbsoluteColumnIndexForMove(int& from, int& to) const;
    // The current cell's focus: none without GUI flag 8, the standard focus
    // rectangle without GUI flag 67, else the style's Focus pixmaps.
    void PaintFocus(QPainter* painter, const QStyleOptionViewItem& option, int column) const;

    bool IsDragExposureActive() const { return m_exposureDrag.active; }

    // Drops onto the cells (DS_DopeSheetGrid_Drop.cpp): cells of a sheet
    // or timeline, library files and files from the desktop. The grid only
    // finds the target and shows it; the logic performs the drop.
    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    // The drop the grid would perform at the message's point.
    DD_DropMode CanDrop(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor);
    void DragLeave() override;
    bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override;
    // What the last drop test found: the target element (an insertion
    // index when elements are inserted), its frame, and the indicator
    // drawn over the cells, in contents coordinates.
    int GetDropTargetElement() const { return m_drop.targetElement; }
    long GetDropTargetFrame() const { return m_drop.targetFrame; }
    bool IsDropInsertingElements() const { return m_drop.insertElements; }
    bool IsDropInsertingCells() const { return m_drop.insertCells; }
    bool IsDropIndicatorShown() const { return m_drop.indicatorShown; }
    QRect GetDropIndicator() const { return m_drop.indicator; }
    bool IsDraggingFromThisGrid() const { return m_drop.fromThisGrid; }

public slots:
    void StartAutoScroll();

signals:
    void EditAnnotationRequested();

protected slots:
    void OnSelectionChanged();
    void OnDoubleClicked(int row, int column, Qt::MouseButton button);
    void OnContentsMoving();
    void OnContextMenuRequested(int row, int column, const QPoint& globalPos);
    void columnWidthChanged(int column, int oldWidth, int newWidth);
    void rowHeightChanged(int row, int oldHeight, int newHeight);
    void columnIndexChanged(int section, int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions supportedActions) override;
    virtual void paintEmptyArea(QPainter* painter, const QRect& area);

private:
    friend class DS_DopeSheetGridDelegate;
    void CreateMenus();
    // The cell editor moves one row: commit, then open the next one.
    bool MoveEditor(int rows);
    bool HeaderDoubleClick(QMouseEvent* event);
    bool HeaderToolTip(QHelpEvent* event, bool elementHeader);
    bool CellToolTip(QHelpEvent* event);
    int ElementOfColumn(int column) const { return m_framesAsRows ? column : -1; }
    void RepaintExposureRect();
    void RegisterDropTypes();
    // The element-insertion bar at the rectangle's right edge.
    void SetAndDrawFocusRect(const QRect& rect);
    void SetCellDropIndicator(const QRect& rect);
    void ClearDropIndicator();
    // The cell's rectangle; a frame past the last one lies below it.
    QRect DropCellRect(long frame, int element) const;

    DS_DopeSheetGridModel* m_model; // owned by Qt
    std::unique_ptr<DS_DopeSheetGridItem> m_item;
    bool m_framesAsRows = true;
    CThumbnailDrawingMgr* m_thumbnails; // not owned
    std::unique_ptr<DS_DopeSheetGridHeaderStyle> m_elementHeaderStyle;
    std::unique_ptr<DS_DopeSheetGridHeaderStyle> m_frameHeaderStyle;
    QColor m_fillColor;
    bool m_transparent = false;
    bool m_showLevelName = true;
    bool m_showTimingAsBar = true;
    bool m_showThumbnail = false;
    bool m_showNotes = true;
    bool m_mediaLinks = true;
    bool m_showText = true;
    bool m_adjustingRows = false;
    QPointer<QWidget> m_editor;
    int m_editorRow = -1;
    int m_editorColumn = -1;
    bool m_movingBack = false;

    struct ExposureDrag
    {
        bool active = false;
        int holdStart = 0;
        int element = 0;
        int pressX = 0;
        int pressFrame = 0;
        int endFrame = 0;
        QRect rect;
        QRect previous;
    } m_exposureDrag;

    struct DropState
    {
        bool carriesFiles = false;
        bool carriesCells = false;
        bool carriesOutsideFiles = false;
        int targetElement = 0;
        long targetFrame = 0;
        int grabOffset = 0;
        int blockWidth = 0;
        // The left element of the dragged selection of this grid.
        int sourceLeft = -1;
        bool insertElements = false;
        bool insertCells = false;
        std::string targetCodes;
        std::string cellsCodes;
        std::string filesCodes;
        std::string outsideCodes;
        bool fromThisGrid = false;
        QRect indicator;
        QRect previousIndicator;
        bool indicatorShown = false;
        // Where the drag is, in viewport coordinates, for the auto scroll.
        bool over = false;
        QPoint point;
    } m_drop;
    // The pointer's last place over the cells, where a drag of cells starts.
    QPoint m_lastMousePos;

    QTimer m_autoScroll;
    bool m_scrollHorizontally = true;
    bool m_scrollVertically = true;
    std::map<QString, QMenu*> m_menus; // children of the grid
    GUT_RenameLineEdit* m_renameEditor = nullptr;
    DS_TableHeaderHack* m_headerHack = nullptr; // child of the grid
    int m_autoScrollMargin = 10;
    int m_thumbnailRowHeight = 60;
    int m_textRowHeight = 20;
    int m_fullRowHeight = 80;
};
