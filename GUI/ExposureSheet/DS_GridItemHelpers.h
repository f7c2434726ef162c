#pragma once

// The exposure grid's one item, DS_DopeSheetGridItem, and the helpers per
// element kind it asks what a cell shows, which editor it opens and which
// menu it offers. The grid moves the item to each cell before using it; the
// item keeps nothing per cell.

#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QColor>
#include <QPixmap>

#include <cstdint>

class AS_DrawingLevelObj;
class AS_MediaLinkLevelObj;
class AS_SoundLevel;
class DS_DopeSheetGrid;
class QMenu;
class QPalette;
class QPoint;

class DS_DopeSheetGridItem
{
public:
    explicit DS_DopeSheetGridItem(DS_DopeSheetGrid* grid);
    ~DS_DopeSheetGridItem();

    DS_DopeSheetGrid* GetGrid() const { return m_grid; }
    // Moves the item to a cell: the row is the frame and the column the
    // element index, whatever the grid's orientation.
    void SetFrameElement(int frame, int element)
    {
        m_frame = frame;
        m_element = element;
    }
    int GetFrame() const { return m_frame; }
    int GetElementIndex() const { return m_element; }
    // The current scene's exposure-sheet element at an index, or null.
    static AS_DopeSheetLevelObj* ElementAt(int element);

    QSize sizeHint() const;
    // One cell: `rect` at the origin, of the table cell (row, column).
    void paint(QPainter* painter, const QPalette& palette, int row, int column, const QRect& rect, bool selected);

    void PaintDrawingLevel(QPainter* painter, const QRect& rect, const AS_DrawingLevelObj* level, int frame) const;
    void PaintSoundLevel(QPainter* painter, const QRect& rect, const AS_SoundLevel* level, int frame) const;
    void PaintMediaLevel(QPainter* painter, const QRect& rect, const AS_MediaLinkLevelObj* level, int frame) const;

    UT_String GetDrawingText(const AS_DrawingLevelObj* level, int frame) const;
    UT_String GetEditableDrawingText(const AS_DrawingLevelObj* level, int frame) const;
    UT_String GetSoundText(const AS_SoundLevel* level, int frame) const;
    UT_String GetWaveSoundText(const AS_SoundLevel* level, int frame) const;
    UT_String GetLipSyncSoundText(const AS_SoundLevel* level, int frame) const;
    UT_String GetEditableSoundText(const AS_SoundLevel* level, int frame) const;
    UT_String GetMediaText(const AS_MediaLinkLevelObj* level, int frame) const;
    QPixmap GetDrawingPixmap(const AS_DrawingLevelObj* level, int frame) const;
    QPixmap GetSoundPixmap(const AS_SoundLevel* level, int frame) const;
    QPixmap GetWaveSoundPixmap(const AS_SoundLevel* level, int frame) const;
    QPixmap GetLipSyncSoundPixmap(const AS_SoundLevel* level, int frame) const;
    QPixmap GetMediaPixmap(const AS_MediaLinkLevelObj* level, int frame) const;
    // A colour as red + green * 256 + blue * 65536.
    static std::uint32_t Packed(const QColor& colour);
    // The letter of a lip-sync code: A to G for 1 to 7, X otherwise.
    static char MouthLetter(int code);

    void DrawPixmap(QPainter* painter, const QRect& rect, const QPixmap& pixmap, int frame) const;
    void DrawText(QPainter* painter, const QRect& rect, const UT_String& text, bool lockIcon,
                  bool annotationIcon) const;

    // The in-place editor of the item's cell, parented to the grid's
    // viewport, or null; committing raises the rename-cell event.
    QWidget* createEditor(QWidget* parent) const;
    void setContentFromEditor(QWidget* editor);

    void ShowContextMenu(int row, int column, const QPoint& globalPos);
    void ShowTopContextMenu(int element, const QPoint& globalPos);

    bool IsDragExposureZone(const QPoint& contentsPos, int row, int column) const;
    int GetStartOfGroup(int row, int column) const;
    void SelectSoundAt(int first, int second, int element);
    void SelectSoundAt(int frame, int element);

    QMenu* GetDrawingMenu() const;
    QMenu* GetImageMenu() const;
    QMenu* GetMediaMenu() const;
    QMenu* GetSoundMenu() const;
    QMenu* GetLipSyncMenu() const;
    QMenu* GetTopElementMenu() const;
    QMenu* GetTopSoundMenu() const;
    QMenu* GetTopLipSyncMenu() const;
    void ClearRecentSoundMenuItems(QMenu*) const {}
    void InsertRecentSoundMenuItems(QMenu*, std::vector<QAction*>&) const {}

    const QPixmap& GetLockIcon() const { return m_lockIcon; }
    const QPixmap& GetAnnotationIcon() const { return m_annotationIcon; }
    // The row tint: white on even rows, a pale blue on odd ones.
    static QColor RowColor(int row);

private:
    DS_GridItemTypeHelperAbstract* Helper(const AS_DopeSheetLevelObj* level) const;
    void FillStripe(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level) const;
    // Steps 9 to 11 of the cell's painting: the keyframe mark, the sound-track
    // marks and the voice-annotation mark.
    void PaintMarks(QPainter* painter, const QRect& rect, AS_DopeSheetLevelObj* level, int frame, int element) const;
    // The frame and element of a table cell.
    void FrameElementOf(int row, int column, int& frame, int& element) const;

    DS_DopeSheetGrid* m_grid; // not owned
    QPixmap m_lockIcon;
    QPixmap m_annotationIcon;
    int m_frame = 0;
    int m_element = 0;
    bool m_highlighted = false;
    int m_row = 0;
    QColor m_highlight;
};

// Vector, bitmap and page elements: drawing names, the name editor.
class DS_GridItemElementHelperImpl : public DS_GridItemTypeHelperAbstract
{
public:
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    void PaintLevel(QPainter*, const QRect&, const AS_DopeSheetLevelObj*, int) override {}
    QWidget* CreateEditor(QWidget*, const AS_DopeSheetLevelObj*, int) override { return nullptr; }
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&) override { return nullptr; }
    QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj* level) override;
};

class DS_GridItemDrawingHelperImpl : public DS_GridItemElementHelperImpl
{
public:
    using DS_GridItemElementHelperImpl::DS_GridItemElementHelperImpl;
    void PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level, int frame) override;
    QWidget* CreateEditor(QWidget* parent, const AS_DopeSheetLevelObj* level, int frame) override;
};

// Vector drawing and page elements.
class DS_GridItemVectorHelperImpl : public DS_GridItemDrawingHelperImpl
{
public:
    using DS_GridItemDrawingHelperImpl::DS_GridItemDrawingHelperImpl;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj* level, int frame, std::vector<QAction*>& actions) override;
};

class DS_GridItemBitmapHelperImpl : public DS_GridItemDrawingHelperImpl
{
public:
    using DS_GridItemDrawingHelperImpl::DS_GridItemDrawingHelperImpl;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj* level, int frame, std::vector<QAction*>& actions) override;
};

class DS_GridItemSoundHelperImpl : public DS_GridItemTypeHelperAbstract
{
public:
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    void PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level, int frame) override;
    // The mouth-name editor, on lip-sync cells only.
    QWidget* CreateEditor(QWidget* parent, const AS_DopeSheetLevelObj* level, int frame) override;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj* level, int frame, std::vector<QAction*>& actions) override;
    QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj* level) override;
};

class DS_GridItemMediaHelperImpl : public DS_GridItemElementHelperImpl
{
public:
    using DS_GridItemElementHelperImpl::DS_GridItemElementHelperImpl;
    void PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level, int frame) override;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj* level, int frame, std::vector<QAction*>& actions) override;
};

// Registers the helpers of vector, bitmap, sound, media-link and page
// levels with GUT_HelperFactory, installs the preview cache for the
// windows and the extend-exposure dialog's factory; once, at start-up.
void DS_InstallExposureSheetServices();
