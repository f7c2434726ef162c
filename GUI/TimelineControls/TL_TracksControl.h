#pragma once

// The tracks: one per row of the layer list over a grid of frame
// columns. Paints the grid, the row backgrounds, each row's track and the
// current-frame line, and turns the pointer into selections of rows and
// cells, stretches of bars and handles, drags of bars and cells and drops
// on tracks. Changes go through the list; only the gesture's state lives
// here. Listeners hear code 0 whenever the content may have changed.

#include "GUI/TimelineControls/TL_VisualControl.h"

class TL_Layer;
class TL_LayerList;
class TL_TimelineMapper;

class TL_TracksControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    TL_TracksControl(TL_VisualControl* parent, int cellWidth);

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnRightButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, Flags flags) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int command) override;
    void OnExternalDrop(unsigned long kinds) override;
    using TL_Listener::OnNotified;
    // The selection changed.
    void OnNotified(TL_Notifier* sender) override;

    void SetLayerList(TL_LayerList* list);
    TL_LayerList* GetLayerList() const { return m_list; }
    void SetMapper(TL_TimelineMapper* mapper) { m_mapper = mapper; }
    void SetCellWidth(int cellWidth);
    int GetCellWidth() const { return m_cellWidth; }
    int GetMinimalWidth() const;
    int GetMinimalHeight() const;
    // With refresh the old and the new column repaint.
    void SetCurrentFrame(int frame, bool refresh);
    int GetCurrentFrame() const { return m_currentFrame; }
    void InvalidateTrack(int row, int firstFrame, int lastFrame);

    // The user's preference for the older way of selecting (bars first).
    static bool IsOldSelectionMode();

    bool IsStretching() const { return m_stretching; }
    bool IsStretchingFromStart() const { return m_fromStart; }
    bool IsStretchingHandle() const { return m_handle; }
    bool IsDrawingRectangle() const { return m_rectangle; }
    int GetAnchorRow() const { return m_anchorRow; }

private:
    int Rows() const;
    int Column(int frame) const;
    int Frame(int column) const;
    int BarStartEdge(const TL_Layer& layer) const;
    int BarEndEdge(const TL_Layer& layer) const;
    int ChildStartEdge(const TL_Layer& layer) const;
    int ChildEndEdge(const TL_Layer& layer) const;
    int HandleEdge(const TL_Layer& layer) const;
    bool IsSceneList() const;
    static bool OnEdge(int x, int edge) { return edge != -1 && edge - 2 <= x && x <= edge + 2; }
    void InvalidateColumns(int column, int count);
    void RefreshRow(int row);
    void UnmarkSelectedRows();
    void SelectOnly(int row);
    void SelectCells(int row1, int frame1, int row2, int frame2);
    void ClearSelection();
    void SetIteratorFrame(int frame);
    void DragOverTracks(int x, int y, Flags flags, bool internal);
    void DropOnTracks(int x, int y, Flags flags, bool internal);
    void RectangleMove(int x, int y);

    int m_currentFrame = 0;
    int m_cellWidth;
    int m_pressColumn = 0;
    TL_LayerList* m_list = nullptr;
    TL_TimelineMapper* m_mapper = nullptr;
    int m_grabFrameOffset = 0;
    int m_anchorRow = -1;
    int m_anchorColumn = -1;
    bool m_rectangle = false;
    int m_rectangleRow = 0;
    bool m_stretching = false;
    bool m_fromStart = false;
    bool m_childRange = false;
    bool m_handle = false;
    bool m_dragOver = false;
    bool m_selectedAtPress = false;
    Flags m_stretchFlags{false};
    int m_grabRowOffset = 0;
    int m_grabRow = 0;
    int m_pressY = 0;
    int m_pressX = 0;
    bool m_pastThreshold = false;
};
