#pragma once

// The left pane of the timeline: a header strip of icon buttons over the
// rows of the layer list, which scroll in a scroll control. The rows are
// the list's; the layers control stacks, draws and drives them: presses
// select, drags reorder and reparent, the eye and the triangle of a row
// show and fold it.

#include "GUI/TimelineControls/TL_Bitmap.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_ScrollVisualControl.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <memory>
#include <vector>

class TL_LayerList;

class TL_LayersControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_LayersControl(TL_VisualControl* parent);

    void SetSize(int width, int height) override;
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
    // Stacks the list's rows in this control.
    void UpdateFromList();
    void UpdateCurrentSelectedLayer(bool refresh);
    void UpdateData(bool refresh);
    int GetMinimalWidth() const;
    int GetMinimalHeight() const;

    int GetDropRow() const { return m_dropRow; }
    bool IsDropAccepted() const { return m_dropAccepted; }
    int GetDropDepth() const { return m_dropDepth; }
    bool IsDragOver() const { return m_dragOver; }

private:
    int Rows() const;
    void RefreshRow(int row);
    void RefreshSelectedRows();
    void SelectOnly(int row);
    void ClearSelection();
    void SetLine(int row, int mode);
    void ClearLines(int row);
    void DragOver(int x, int y, Flags flags);
    void Drop(Flags flags);

    TL_LayerList* m_list = nullptr;
    int m_dropRow = -1;
    bool m_dragOver = false;
    bool m_dropAccepted = false;
    int m_dropDepth = 1;
    Flags m_lastFlags{false};
    bool m_selectedAtPress = false;
    UT_Point m_pressPoint;
};

class TL_LayersView : public TL_BasicWindow, public TL_Notifier, public TL_Listener
{
public:
    static constexpr int kHeaderHeight = 23;

    TL_LayersView();
    ~TL_LayersView() override;

    void SetImplementation(TL_WindowImplementation* implementation) override;
    void OnSizeChanged() override;
    void OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect& r) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnRightButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, Flags flags) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void OnExternalDrop(unsigned long kinds) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int command) override;
    void CloseMenu() override;
    virtual void UpdateData(bool refresh);
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* sender) override;

    void SetLayerList(TL_LayerList* list);
    TL_LayerList* GetLayerList() const { return m_layers.GetLayerList(); }
    void SetCurrentFrame(int frame, bool) { m_currentFrame = frame; }
    int GetCurrentFrame() const { return m_currentFrame; }
    int GetYScrollPosition() const { return m_scroll.GetYScrollPosition(); }
    void SetYScrollPosition(int y, bool refresh);
    // Exactly one row selected and within the scrolled area, give or take
    // two pixels.
    bool SelectedLayerCompletelyVisible() const;

    // The header's zones, in window x, for the icons the window has.
    enum HeaderZone { eNoZone, eShowAll, eSolo, eAdd, eDelete, eAddDrawing, eAddParentPeg, eScenes, eContext };
    HeaderZone ZoneAt(int x) const;
    // The x at which a zone's icon is drawn.
    int IconX(HeaderZone zone) const;
    bool IsPointerOverRows() const { return m_pointerOverRows; }
    int GetNumberOfSceneItems() const { return int(m_sceneItems.size()); }

    TL_LayersControl& GetLayersControl() { return m_layers; }
    TL_ScrollVisualControl& GetScrollControl() { return m_scroll; }

private:
    int IconWidth(TL_BitmapImplementation::Predefined number) const;
    int IconHeight(TL_BitmapImplementation::Predefined number) const;
    const TL_Bitmap& Icon(TL_BitmapImplementation::Predefined number) const;
    void DrawHeader(TL_GraphicToolbox* toolbox);
    void InvalidateHeader();

    TL_LayersControl m_layers;
    TL_ScrollVisualControl m_scroll;
    int m_currentFrame = 0;
    bool m_pointerOverRows = true;
    std::vector<std::unique_ptr<TL_SimpleMenuItem>> m_sceneItems;
    // Indexed by predefined number; empty without a window.
    std::vector<TL_Bitmap> m_icons;
};
