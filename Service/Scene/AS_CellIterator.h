#pragma once

// AS_CellIterator: the cursor and the selection through which views, tools
// and commands address a scene: a current cell (a frame and a level given by
// its visible index) and a selection of levels, each with a frame range,
// counted in one visible group of the scene's composition order. It walks
// the selection cell by cell, moves between drawings of a drawing level and
// hands out the level under the cursor in the type the caller needs.
//
// AS_GlobalCellIteratorObservable is the application's current cell and
// selection. It follows scene changes by itself and always counts in
// group 1; commands and views copy it into local iterators for their walks.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelsSelection.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <vector>

class AS_BaseLevelElement;
class AS_BitmapLevelObj;
class AS_BoneLevelObj;
class AS_CellLevelInterface;
class AS_NamedCellLevelInterface;
class AS_PegLevelBase;
class AS_PegLevelObj;
class C3DFunctionPoint;
class AS_CameraLevelObj;
class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_EffectLevel;
class AS_MediaLinkLevelObj;
class AS_SoundLevel;
class GR_PageElementObj;

using AS_COVisIdxCol = std::vector<AS_COVisIdx>;

class AS_CellIterator
{
public:
    // Passed where a frame is expected: the frame of the current position.
    static constexpr int CURRENT_FRAME = -2;

    // Selection type bits.
    enum SelectionType : int {
        eSelDrawing = 1,
        eSelPeg = 2,
        eSelCamera = 4,
        eSelSound = 8,
        eSelMediaLink = 16,
        eSelEffect = 32,
        eSelParamGroup = 64,
        eSelSkeleton = 128,
        eSelBone = 256,
        eSelSplinePoint = 512,
        eSelFramePoint = 1024,
        eSelPageElement = 2048,
    };

    // Detached, with an empty selection.
    AS_CellIterator() = default;
    // Attached, holding the single cell at frame 0 of level 0 in group 1.
    AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const CSelection& first,
                    const CSelection& last);
    AS_CellIterator(const AS_CellIterator& other);
    AS_CellIterator& operator=(const AS_CellIterator& other);
    virtual ~AS_CellIterator() = default;

    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const CSelection& first,
                    const CSelection& last, const CSelection& position);
    void InitializeOnlyCompOrder(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    void ResetCompOrder();
    // Selection, position, selection group and whole-levels flag.
    void CopySelection(const AS_CellIterator& other);

    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_order; }
    const AS_LevelsSelection& GetAbsoluteSelection() const { return m_selection; }
    void SetAbsoluteSelection(const AS_LevelsSelection& selection);
    AS_COVisIdx::eVisGroup GetSelectionGroup() const { return m_group; }
    int GetSelectionType() const { return m_type; }
    bool IsWholeLevels() const { return m_wholeLevels; }
    const CSelection& GetCurrentPos() const { return m_position; }
    int GetCurrentFrame() const { return m_position.frame; }

    // Selection.
    void SetEmptySelection();
    void SetSelection(AS_COVisIdx::eVisGroup group, int firstFrame, int firstLevel, int lastFrame, int lastLevel);
    void SetSelection(int firstFrame, AS_COVisIdx first, int lastFrame, AS_COVisIdx last);
    // An empty collection changes nothing; entries of another group than
    // the first entry's are passed over.
    void SetSelection(const AS_COVisIdxCol& levels, int firstFrame, int lastFrame);
    void SetSelection(const AS_COVisIdxCol& levels);
    void SetSelection(AS_COVisIdx level);
    void SetSelection(AS_DopeSheetLevelObj* level);
    void AddToSelection(AS_COVisIdx level);
    void RemoveFromSelection(AS_COVisIdx level);
    void SetSelectionToCurrentPos();
    void SelectSplinePoint(AS_DopeSheetLevelObj* level, int point);
    void SelectFramePoint(AS_DopeSheetLevelObj* level, int point);
    int GetSelectedSplinePointIndex() const { return m_type == eSelSplinePoint ? m_point : -1; }
    int GetSelectedFramePoint() const { return m_type == eSelFramePoint ? m_point : -1; }

    bool IsEmptySelection() const { return m_selection.GetNumberOfLevels() == 0; }
    bool IsOneLevelSelection() const { return m_selection.GetNumberOfLevels() == 1; }
    bool IsOneCellSelection() const;
    bool IsLevelSelected(AS_COVisIdx level) const;
    bool IsLevelSelected(DopeSheetLevelId id) const;
    AS_COVisIdx GetLeftIdx() const;
    AS_COVisIdx GetRightIdx() const;
    int GetTopFrame() const;
    int GetBottomFrame() const;
    CSelection GetTopLeft() const;
    CSelection GetBottomRight() const;
    bool IsAtTopLeft() const { return m_position == GetTopLeft(); }
    int GetCurrentLevelSelectionType() const;
    // The largest last drawable frame of the levels of the selection group.
    int GetMaxVisibleRange() const;
    bool HasChildren(AS_COVisIdx level, bool& selectedChild, bool removeSelected);
    bool HasSelectedParent(AS_COVisIdx level) const;

    // Position and walking.
    void SetCurrentPos(int frame, AS_COVisIdx level);
    void SetCurrentFrame(int frame);
    AS_COVisIdx GetCurrentLevelIdx(AS_COVisIdx::eVisGroup group) const;
    bool TopLeft();
    bool BottomRight();
    bool FirstLevel();
    bool NextLevel();
    bool NextTopLevel();
    bool FirstFrame();
    bool NextFrame();
    bool PreviousFrameUnbounded();
    bool NextFrameUnbounded();
    bool PreviousLevelUnbounded();
    bool NextLevelUnbounded();
    bool FirstLevelUnBounded();
    bool LastDrawableFrame();
    bool IsLastDrawableFrame() const;
    bool PreviousDrawing();
    bool NextDrawing();
    bool PreviousDrawingUnbounded();
    bool NextDrawingUnbounded();
    bool BeginFullIteration(bool topLeft);
    bool BeginVisibleFullIteration(bool topLeft);

    // The level under the cursor; null (or -1) when the position names no
    // level, or without a scene or composition order.
    AS_DopeSheetLevelObj* GetCurrentLevelPtr() const;
    DopeSheetLevelId GetCurrentLevelId() const;
    AS_CommonLevelId GetCommonLevelId() const;
    UT_String GetCurrentLevelName() const;
    AS_DrawingLevelObj* GetCurrentDrawingLevelPtr() const;
    AS_BitmapLevelObj* GetCurrentBitmapLevelPtr() const;
    AS_CameraLevelObj* GetCurrentCameraLevelPtr() const;
    AS_EffectLevel* GetCurrentEffectLevelPtr() const;
    AS_MediaLinkLevelObj* GetCurrentMediaLinkLevelPtr() const;
    // The current sound level; with core setting 65 off (and 60 not off),
    // the first sound level of the tree wherever the position is.
    AS_SoundLevel* GetCurrentSoundLevelPtr() const;
    AS_PegLevelObj* GetCurrentPegLevelPtr() const;
    AS_BoneLevelObj* GetCurrentBoneLevelPtr() const;
    AS_BaseLevelElement* GetCurrentBaseLevelElementPtr() const;
    // Every level that is also a keyframed transform.
    AS_PegLevelBase* GetCurrentPegLevelBasePtr() const;
    AS_CellLevelInterface* GetCellLevel() const;
    AS_NamedCellLevelInterface* GetNamedCellLevel() const;
    // The selected point of the current level's motion path.
    C3DFunctionPoint* GetSelectedSplinePoint() const;
    // A new drawing exposed for one frame at the position of a drawing
    // level; null elsewhere. Sends no notification.
    AS_DopeSheetDrawingObj* CreateDrawing(AS_DopeSheetObserverInterface* sender);
    // The drawing at the position's frame of a drawing level.
    AS_DopeSheetDrawingObj* GetDrawing() const;
    // The current element of the page at the position's frame.
    GR_PageElementObj* GetCurrentPageElement() const;

    // Only the global iterator converts itself to group 1.
    void ValidateGlobalCellIterator();
    // Keeps the selection and the position inside the selection group.
    void UpdateSel();

protected:
    // The selection type of one level.
    int GetLevelSelectionType(AS_DopeSheetLevelObj* level) const;
    void ComputeSelectionType();
    void resetSelection();
    // The composition-order node of an index of the group; -1 when none.
    int NodeOf(AS_COVisIdx level) const;
    // The frames a selected level spans in whole-levels mode; false when it
    // contributes nothing.
    bool LevelSpan(AS_DopeSheetLevelObj* level, int& first, int& last) const;
    int MaxLastDrawableFrame() const;
    // The drawing level under the cursor, for the drawing moves.
    bool MoveToDrawing(bool forward, bool bounded);
    void CopyFields(const AS_CellIterator& other);

    AS_SPCompositionOrder* m_order = nullptr;
    AS_COVisIdx::eVisGroup m_group = AS_COVisIdx::eGroup1;
    CDopeSheetObj* m_scene = nullptr;
    int m_type = 0;
    AS_LevelsSelection m_selection;
    CSelection m_position;
    bool m_wholeLevels = false;
    int m_point = -1;

    // The one global iterator, which alone converts itself to group 1.
    static AS_CellIterator* s_global;
};

// A cell iterator that follows the notifications of its scene.
class AS_CommonCellIteratorOb : public AS_CellIterator, public AS_DopeSheetObserverInterface
{
public:
    AS_CommonCellIteratorOb() = default;
    AS_CommonCellIteratorOb(const AS_CommonCellIteratorOb& other) = default;
    // Level notifications keep the selection inside the scene.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
};

// A cell iterator with the observers that follow it.
class AS_CellIteratorObservable
    : public AS_CommonCellIteratorOb,
      public OB_Observable<AS_CellIteratorObserverInterface, const AS_CellIteratorObserverData,
                           &AS_CellIteratorObserverInterface::OnUpdateCellIterator>
{
public:
    AS_CellIteratorObservable() = default;
    AS_CellIteratorObservable(const AS_CellIteratorObservable& other);
    using AS_CellIterator::operator=;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
};

// The application-wide current cell and selection. It hears every scene
// notification of the open project first (the notification proxy attaches
// it) and always counts in group 1.
class AS_GlobalCellIteratorObservable : public AS_CellIteratorObservable
{
public:
    static AS_GlobalCellIteratorObservable& GetInstance();
    using AS_CellIterator::operator=;

private:
    AS_GlobalCellIteratorObservable();
};
