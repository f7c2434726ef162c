#pragma once

// The items of the sound-track view: one track a shown sound element, and
// inside it a row of background cells (one a frame), one cell a sound clip
// and, during a drag, the ghost cell that previews where a drop lands.
// Geometry comes from the interface configuration; with a cell width or a
// pitch of 0 or less a track lays out no cells and takes no drop.

#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"

#include <QGraphicsRectItem>
#include <QObject>
#include <QPixmap>
#include <QPointF>

#include <map>
#include <vector>

class AS_SoundLevel;
class CAnimationSetObj;
class QTimer;
class TL_DDDragObject;
class TL_TimelineGraphicsView;

// Track height, cell width, cell height and spacing (interface integers
// 6 to 9).
struct TL_SoundTrackGeometry
{
    int trackHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int cellSpacing = 0;

    static TL_SoundTrackGeometry FromConfig();
    // The distance between the starts of two adjacent frames.
    float Pitch() const { return float(cellWidth) + float(cellSpacing); }
    bool IsUsable() const { return cellWidth > 0 && cellWidth + cellSpacing > 0; }
};

class TL_GraphicsRectItem : public QGraphicsRectItem
{
public:
    enum ItemKind : int { eTrackItem = 0, eCellItem = 1 };
    explicit TL_GraphicsRectItem(QGraphicsItem* parent = nullptr)
        : QGraphicsRectItem(parent)
    {}
    ~TL_GraphicsRectItem() override;
    int GetItemKind() const { return m_itemKind; }

protected:
    int m_itemKind = eTrackItem;
};

class TL_SoundTrackCellGraphicsItem;
class TL_PixmapGraphicsItem;

class TL_SoundTrackLevelGraphicsItem : public QObject, public TL_GraphicsRectItem
{
    Q_OBJECT

public:
    explicit TL_SoundTrackLevelGraphicsItem(DopeSheetLevelId level);

    void InitTrack();
    QPointF GetCellPositionForFrame(int frame) const;
    void UpdateTrackPosition(const QPointF& position) { setPos(position); }
    void AdjustTrackWidth(float width);
    void UpdateBackgroundSoundTrackCellItems();
    void InitTrackLevelGraphicsItems();
    void UpdateTrackLevelGraphicsItems();
    bool HasSelectedSoundItem() const;
    void UpdateSoundTrackAllCellItemsSelection(bool selected);
    // The selected clips leave the element in one "Edit Sound Element" step.
    void RemoveSelectedSoundItem();
    // Removes (and frees) the clip covering the frame; false when none does.
    static bool EmptyCells(std::vector<AS_DopeSheetSoundCell>& clips, int frame);
    void CheckToExpendOrShrinkSoundCells();

    // The ghost of a drag.
    void CreateSoundTrackDragCellGhost(const QPointF& position, int frame, long start, long end, bool internal);
    void MoveSoundTrackGhostCellItem(const QPointF& position);
    void DeleteSoundTrackDragCellGhost();
    // The frames the ghost would drop on; false when it stands on none.
    bool GetGhostCellDropInfo(int& start, int& end) const;
    void CheckToExpendOrShrinkGhostSoundCell();

    DopeSheetLevelId GetLevelId() const { return m_level; }
    const std::map<int, TL_SoundTrackCellGraphicsItem*>& GetSoundCells() const { return m_soundCells; }
    const std::map<int, TL_SoundTrackCellGraphicsItem*>& GetBackgroundCells() const { return m_backgroundCells; }
    const std::map<int, TL_PixmapGraphicsItem*>& GetPictureItems() const { return m_pictures; }
    TL_SoundTrackCellGraphicsItem* GetGhostCell() const { return m_ghost; }
    // The element in the current scene, or null.
    AS_SoundLevel* GetSoundLevel() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void activated();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::map<int, TL_PixmapGraphicsItem*> m_pictures;
    std::map<int, TL_SoundTrackCellGraphicsItem*> m_backgroundCells;
    std::map<int, TL_SoundTrackCellGraphicsItem*> m_soundCells;
    DopeSheetLevelId m_level;
    TL_SoundTrackCellGraphicsItem* m_ghost = nullptr;
};

class TL_SoundTrackCellGraphicsItem : public QObject, public TL_GraphicsRectItem, public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    enum CellType : int { eSoundCell = 1, eGhostCell = 2, eBackgroundCell = 3 };
    // Moves past this many pixels sideways start a drag of the clip.
    static constexpr double kDragDistance = 25.0;
    static constexpr int kAutoScrollMs = 100;

    TL_SoundTrackCellGraphicsItem(QGraphicsItem* parent, const DopeSheetLevelId& level, CellType type, int cellWidth,
                                  int cellHeight, int cellSpacing, int startFrame, int endFrame, int naturalEndFrame,
                                  bool cut);

    void Init();
    // Never past the natural end; cut when it ends before it.
    void SetEndFrame(int end, bool updateGeometry);
    bool NeedToBeExpanded() const { return m_endFrame < m_naturalEndFrame; }
    void SetSelectedCellItem(bool selected);
    void SetDragStartPosition(const QPointF& position) { m_dragStart = position; }
    void UpdateCellPosition(const QPointF& position);
    // The clip's cells as a drag object the caller owns.
    TL_DDDragObject* CreateSelectionDragObject();
    void UpdatedGlobalCellIteratorPosSelection();
    // The cell that holds this cell's right end, or null.
    TL_SoundTrackCellGraphicsItem* DetectCollisionBetweenCellsItem() const;
    // The background cell a selected sound or ghost cell stands on; null
    // over another clip's first frame or off the grid.
    TL_SoundTrackCellGraphicsItem* GetSelectedItemBackgroundCell() const;

    CellType GetCellType() const { return m_type; }
    int GetStartFrame() const { return m_startFrame; }
    int GetEndFrame() const { return m_endFrame; }
    int GetNaturalEndFrame() const { return m_naturalEndFrame; }
    bool IsCut() const { return m_cut; }
    DopeSheetLevelId GetLevelId() const { return m_level; }
    QTimer* GetAutoScrollTimer() const { return m_autoScroll; }
    bool IsDragStarted() const { return m_dragStarted; }
    // The fill the cell paints with now.
    QColor FillColor() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData&) override {}

signals:
    void activated();

protected slots:
    void StartAutoScroll();
    void StopAutoScroll();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QRectF CellRect() const;
    TL_SoundTrackLevelGraphicsItem* Track() const;
    TL_TimelineGraphicsView* View() const;

    float m_y = 0.0f;
    bool m_cut;
    int m_cellWidth;
    int m_cellHeight;
    int m_cellSpacing;
    int m_startFrame;
    int m_endFrame;
    int m_naturalEndFrame;
    CellType m_type;
    QPointF m_dragStart;
    QPointF m_pressScreen;
    QPointF m_press;
    DopeSheetLevelId m_level;
    // Null on a background cell.
    QTimer* m_autoScroll = nullptr;
    bool m_dragStarted = false;
};

class TL_PixmapGraphicsItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT

public:
    TL_PixmapGraphicsItem(QGraphicsItem* parent, const QPixmap& pixmap);
    QSize PixmapSize() const { return m_pixmap.isNull() ? QSize(0, 0) : m_pixmap.size(); }
    void UpdateCellPosition(const QPointF& position) { setPos(position); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap m_pixmap;
};

// The picture of a sound's template image: for an image format whose pixels
// need no colour table, a size above 0 and rows that fill the bytes (packed
// or padded to 32 bits); null otherwise.
QImage TL_TemplateImage(int width, int height, int format, unsigned length, const unsigned char* bytes);
