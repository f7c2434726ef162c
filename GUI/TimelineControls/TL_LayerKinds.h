/*
 * Turns the general row TL_Layer into concrete row classes, mostly by answering its virtual
 * questions about parenting, moving and stretching. Some answers are constants, while others
 * follow row state such as the collapsed flag or a stored duration. Stretch gestures are split
 * into capability queries, Drag methods that also receive bar positions, and Drop methods that
 * receive just the final amount and flags. Pegs, bones and skeletons share one keyframe base; the
 * other kinds derive from TL_Layer directly. Rows that need list-wide ranges hold a raw pointer to
 * a TL_LayerRangeSource, which has to stay valid for as long as they use it.
 */
#pragma once

// The nine kinds of timeline row. A kind fixes the row's icon, its kind
// number, its parenting rules, how its bar stretches, the handle it offers
// and how its track is drawn. Rows ask the layer list that built them for
// ranges only it knows through TL_LayerRangeSource.

#include "GUI/TimelineControls/TL_FrameSymbols.h"
#include "GUI/TimelineControls/TL_Layer.h"

// Only pointers to these types appear below, so forward declarations are enough and users of this
// header don't pull in the drawing, sound and effect headers. Code that dereferences them needs
// the full definitions.
class AS_DrawingLevelObj;
class AS_SoundLevel;
class FX_Base;

// What rows ask of the document adapter, which implements it beside the
// layer list.
class TL_LayerRangeSource
{
public:
    // Public and virtual, so an implementation can be destroyed through this interface, unlike
    // TL_KeyframeDurationInterface below.
    virtual ~TL_LayerRangeSource() = default;
    // The earliest start and the latest last frame of the row and its
    // subtree.
    virtual int GetChildsStartFrame(const TL_Layer& row) const = 0;
    virtual int GetChildsEndFrame(const TL_Layer& row) const = 0;
    // The exposure queries take no row, so their answer is shared by the whole list. Only the
    // frame count depends on withGhost; the start has no such switch.
    virtual int GetEffectiveExposureStartFrame() const = 0;
    virtual int GetEffectiveExposureNumberOfFrames(bool withGhost) const = 0;
    virtual bool MustDrawSoundWaveforms() const = 0;
};

// Lets a caller read or change a keyframe cycle's length without knowing whether the row is a peg,
// a bone or a skeleton.
class TL_KeyframeDurationInterface
{
public:
    virtual void SetKeyframeDuration(int frames) = 0;
    virtual int GetKeyframeDuration() const = 0;

protected:
    // Protected and non-virtual: deleting a row through this interface does not compile, where a
    // public non-virtual destructor would allow undefined behaviour. Destroy rows through their
    // TL_Layer side.
    ~TL_KeyframeDurationInterface() = default;
};

// Layer kind numbers.
enum TL_LayerKind : int {
    // The values are explicit, so adding a name in the middle does not renumber the rest. The enum
    // is unscoped, which lets each GetLayerType return an enumerator as a plain int without a
    // cast.
    eBoneLayer = 0,
    eCameraLayer = 1,
    eEffectLayer = 2,
    eElementLayer = 3,
    eGroupLayer = 4,
    eMediaLayer = 5,
    ePegLayer = 6,
    eSkeletonLayer = 7,
    eSoundLayer = 8,
};

// Pegs, bones and skeletons: a cycle of key frames repeated along the bar.
class TL_KeyframeLayer : public TL_Layer, public TL_KeyframeDurationInterface
{
public:
    // The peg, bone and skeleton classes inherit this constructor, so a changed parameter affects
    // all three. Runs of neighbouring bool and int parameters convert into each other silently, so
    // swapped arguments still compile.
    TL_KeyframeLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                     bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                     unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                     const UT_String& annotation, bool excluded, bool locked, int keyframeDuration,
                     const TL_LayerRangeSource* layerList);

    // Stores the value with no range check. Setting 0 or 1 is accepted and makes both
    // CanStretchBar queries below return false.
    void SetKeyframeDuration(int frames) override { m_keyframeDuration = frames; }
    int GetKeyframeDuration() const override { return m_keyframeDuration; }
    bool CanBeParent() const override { return true; }
    bool CanBeChild() const override { return true; }
    // The row's own bar stretches only when it is expanded and its cycle has at least 2 frames.
    // With a duration of 12 an expanded row answers true; collapse it, or set the duration to 1,
    // and it answers false.
    bool CanStretchBarFromStart() const override { return m_keyframeDuration >= 2 && !IsCollapsed(); }
    bool CanStretchBarFromEnd() const override { return m_keyframeDuration >= 2 && !IsCollapsed(); }
    // The opposite of the own-bar case: a collapsed row lets its children's bar be stretched
    // instead. The keyframe duration is not consulted, so a collapsed row with duration 1 still
    // answers true.
    bool CanStretchChildBarFromStart() const override { return IsCollapsed(); }
    bool CanStretchChildBarFromEnd() const override { return IsCollapsed(); }
    // Matches the threshold of 2 in the stretch queries above; keep the two in step.
    int GetMinimumNumberOfFrames() const override { return 2; }
    // Stretching from the end is expressed as a span, stretching from the start as a delta, so the
    // two amounts are not interchangeable.
    void DragStretchBarFromEnd(int span, Flags flags, int start) override;
    void DragStretchBarFromStart(int delta, Flags flags, int start, int count) override;
    void DropStretchBarFromEnd(int span, Flags flags) override;
    void DropStretchBarFromStart(int delta, Flags flags) override;
    void DropHandle(int offset, Flags flags) override;
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                   bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                   const TL_TimelineMapper& mapper) override;

protected:
    // Has no default initializer, so the constructor must set it before any stretch query reads
    // it.
    int m_keyframeDuration;
    // Raw pointer to const: the row can query the list but not change it through here, and nothing
    // here keeps the list alive.
    const TL_LayerRangeSource* m_layerList;
};

class TL_PegLayer : public TL_KeyframeLayer
{
public:
    using TL_KeyframeLayer::TL_KeyframeLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return ePegLayer; }
    // CanBeChild answers for the kind in general, while this judges one particular parent; a peg
    // answers true to the first and may still refuse here.
    bool CanBeChildOf(TL_Layer* parent) const override;
    // Static, so a symbol can be fetched without a row. All four arguments have the same type, so
    // a wrong order compiles but asks for a different combination.
    static TL_PegSymbol* GetKeyFrameSymbol(TL_PegSymbol::FrameType motion, TL_PegSymbol::FrameType rotation,
                                           TL_PegSymbol::FrameType scale, TL_PegSymbol::FrameType child);
};

// Derives from the keyframe base, not from TL_PegLayer, so it has no GetKeyFrameSymbol of its own.
class TL_BoneLayer : public TL_KeyframeLayer
{
public:
    using TL_KeyframeLayer::TL_KeyframeLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eBoneLayer; }
    bool CanBeChildOf(TL_Layer* parent) const override;
};

class TL_SkeletonLayer : public TL_KeyframeLayer
{
public:
    using TL_KeyframeLayer::TL_KeyframeLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eSkeletonLayer; }
    // The argument is ignored, so every parent is accepted, null included.
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    // Same signature as the peg version but a separate static function: the class name in the call
    // picks which one runs, not the row's dynamic type.
    static TL_PegSymbol* GetKeyFrameSymbol(TL_PegSymbol::FrameType motion, TL_PegSymbol::FrameType rotation,
                                           TL_PegSymbol::FrameType scale, TL_PegSymbol::FrameType child);
};

class TL_ElementLayer : public TL_Layer
{
public:
    // The annotation comes last here, whereas the other rows take it before the excluded flag. No
    // range source is passed, so this row cannot ask for list-wide ranges.
    TL_ElementLayer(TL_VisualControl* parent, AS_DrawingLevelObj* level, const UT_String& name, int depth, bool shown,
                    bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                    int unused, unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                    bool excluded, bool bitmapLayer, bool locked, const UT_String& annotation);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eElementLayer; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    // The drawing exposed at the frame.
    bool GetToolTip(int frame, UT_String& text) const override;
    // Besides the cells to draw, this receives a separate extent as start and count. Unlike
    // DrawTrack it has no ghost flag.
    void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                             bool rowSelected, TL_CellsSelection cells, int firstCell, int cellCount,
                             const TL_TimelineMapper& mapper, int extentStart, int extentCount) override;
    // Reports a private flag that has no setter.
    bool IsBitmapLayer() const { return m_bitmapLayer; }
    static TL_ExposureSymbol* GetExposureSymbol(TL_ExposureSymbol::SymbolType type);

private:
    AS_DrawingLevelObj* m_level;
    bool m_bitmapLayer;
};

class TL_GroupLayer : public TL_Layer
{
public:
    // 0 skin group, 1 bone group, anything else an effect group.
    enum GroupType : int { eSkinGroup = 0, eBoneGroup = 1, eEffectGroup = 2 };

    // GroupType has int as its fixed underlying type, so a value outside the enumerators, such as
    // 3, is still legal to pass.
    TL_GroupLayer(TL_VisualControl* parent, GroupType type, const UT_String& name, int depth, bool shown,
                  bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                  unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                  const UT_String& annotation, bool excluded, bool nextLayerFixed,
                  const TL_LayerRangeSource* layerList);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eGroupLayer; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }
    // A group cannot be moved and always reports the row before it as fixed; only the answer for
    // the row after it varies by instance.
    bool IsMoveable() const override { return false; }
    bool IsPreviousLayerFixed() const override { return true; }
    bool IsNextLayerFixed() const override { return m_nextLayerFixed; }
    // Returns a plain int. Since anything but 0 and 1 counts as an effect group, test for those
    // two and treat the rest as effects; comparing with eEffectGroup would miss a value such as 3.
    int GetGroupKind() const { return m_groupKind; }
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                   bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                   const TL_TimelineMapper& mapper) override;

private:
    int m_groupKind;
    bool m_nextLayerFixed;
    const TL_LayerRangeSource* m_layerList;
};

class TL_CameraLayer : public TL_Layer
{
public:
    TL_CameraLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                   bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                   unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                   const UT_String& annotation, bool special, bool excluded, const TL_LayerRangeSource* layerList);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eCameraLayer; }
    // A camera is always a leaf: it can sit under a parent but never hold children.
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    // Unconditional, unlike keyframe rows: neither the collapsed state nor a duration matters.
    bool CanStretchBarFromStart() const override { return true; }
    bool CanStretchBarFromEnd() const override { return true; }
    int GetMinimumNumberOfFrames() const override { return 2; }
    // Dragging needs at least one selected cell, so an empty selection answers false. The flags
    // have no influence.
    bool CanDragBar(const TL_CellsSelection& cells, Flags) const override { return cells.GetNumberOfCells() > 0; }
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                   bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                   const TL_TimelineMapper& mapper) override;

private:
    const TL_LayerRangeSource* m_layerList;
};

class TL_EffectLayer : public TL_Layer
{
public:
    // Sequencing and child-group inclusion are not parameters; both start from the defaults given
    // at their fields.
    TL_EffectLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                   bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                   unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                   const UT_String& annotation, bool excluded, const TL_LayerRangeSource* layerList,
                   int effectDuration, bool hasParameters, bool isDynamic, bool canBeLooped);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eEffectLayer; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    bool CanStretchBarFromStart() const override { return true; }
    bool CanStretchBarFromEnd() const override { return true; }
    int GetMinimumNumberOfFrames() const override { return 2; }
    // The handle sits at the effect's duration, so SetEffectDuration also moves it: a duration of
    // 24 puts the handle at 24.
    int GetHandleFrame() const override { return m_effectDuration; }
    // Only the end drag is overridden; dragging from the start keeps the TL_Layer behaviour,
    // although both drops are handled here.
    void DragStretchBarFromEnd(int span, Flags flags, int start) override;
    void DropStretchBarFromEnd(int span, Flags flags) override;
    void DropStretchBarFromStart(int delta, Flags flags) override;
    void DropHandle(int offset, Flags flags) override;
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                   bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                   const TL_TimelineMapper& mapper) override;

    // Stores the value unchecked.
    void SetEffectDuration(int frames) { m_effectDuration = frames; }
    int GetEffectDuration() const { return m_effectDuration; }
    bool canBeLooped() const { return m_canBeLooped; }
    bool HasParameters() const { return m_hasParameters; }
    bool IsDynamic() const { return m_isDynamic; }
    bool IsSequenced() const { return m_isSequenced; }
    bool IncludeChildGroups() const { return m_includeChildGroups; }
    void SetIncludeChildGroups(bool include) { m_includeChildGroups = include; }
    // The effect's pieces become the bar's boxes when it is sequenced.
    void updateLayerForSequencedEffect(FX_Base* effect);
    static TL_KeyFrameSymbol* GetKeyFrameSymbol();

private:
    const TL_LayerRangeSource* m_layerList;
    int m_effectDuration;
    bool m_hasParameters;
    bool m_isDynamic;
    // Stays false until a member function changes it, since neither the constructor's parameters
    // nor a public setter supplies it.
    bool m_isSequenced = false;
    bool m_includeChildGroups = true;
    bool m_canBeLooped;
};

class TL_MediaLayer : public TL_Layer
{
public:
    TL_MediaLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                  bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                  unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                  const UT_String& annotation, bool excluded, bool locked);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eMediaLayer; }
    // Like a camera, a media row may be a child but never a parent.
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                             bool rowSelected, TL_CellsSelection cells, int firstCell, int cellCount,
                             const TL_TimelineMapper& mapper, int extentStart, int extentCount) override;
};

// A sound row stands outside the hierarchy, as all its parenting answers are false. Its
// ColumnAmplitudes is static and needs no row: by its stated rule, a column holding the pairs (10,
// 20) and (-40, -20) has midpoints 15 and -30 and yields 30, while a lone pair (-50, 50) cancels
// to 0.
class TL_SoundLayer : public TL_Layer
{
public:
    TL_SoundLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                  bool collapsed, bool showChildElements, int barStart, int barLength, int unused,
                  unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                  const UT_String& annotation, bool excluded, AS_SoundLevel* level,
                  const TL_LayerRangeSource* layerList);

    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return eSoundLayer; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer*) const override { return false; }
    bool CanBeChild() const override { return false; }
    // Not const, unlike the other queries here, so it cannot be called through a const row.
    bool ShouldDrawBottomSelectionBar() override;
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                   bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                   const TL_TimelineMapper& mapper) override;
    // The amplitude of each of `columns` pixel columns over the pairs: the
    // largest |(a + b) / 2| of the pairs that fall in the column.
    static std::vector<int> ColumnAmplitudes(const std::vector<std::pair<char, char>>& pairs, int columns);

private:
    // Raw pointer with no default, so the constructor has to set it.
    AS_SoundLevel* m_level;
    const TL_LayerRangeSource* m_layerList;
};
