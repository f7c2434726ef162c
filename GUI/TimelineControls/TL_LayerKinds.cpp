/*
 * Supplies what differs between the kinds of timeline row: the icon, the parents a row accepts,
 * how its track is painted and, for keyframe and effect rows, how long one cycle lasts. A
 * DrawTrack call paints from back to front, so a later step covers an earlier one and the drag
 * ghost comes last. Tracks hold frames while painting works in cells: the mapper turns a frame
 * into a cell, and the cell times cellWidth gives the pixel. Drag and drop overrides call TL_Layer
 * first and then adjust the ghost colour or the cycle length, which the next DrawTrack reads.
 * Icons and symbols are built on first use and shared by the rows from then on.
 */
#include "GUI/TimelineControls/TL_LayerKinds.h"

#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/Effects/FX_Base.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Green in 0xBBGGRR order. It marks a stretch preview made in loop mode, or one of a bar whose
// length differs from its cycle.
constexpr unsigned long kCycleGhost = 0x008000;
// Fill for the part of a selected bar that lies beyond its first cycle; the cycle lines over it
// are then white instead of black.
constexpr unsigned long kSelectedOverlay = 0xC0C0C0;
constexpr unsigned long kWhiteLine = 0xFFFFFF;
constexpr unsigned long kBlackLine = 0x000000;

// The kinds' icons, one per picture, made from the first window that asks.
TL_Bitmap* KindIcon(const TL_Layer& row, TL_BitmapImplementation::Predefined number)
{
    // A std::map keeps its elements in place when others are added, so the pointers handed out
    // stay valid while the map grows.
    static std::map<int, TL_Bitmap> s_icons;
    auto it = s_icons.find(number);
    if (it != s_icons.end())
        return &it->second;
    TL_BasicWindow* window = row.GetBasicWindow();
    // Neither a row without a usable window nor a failed creation is stored, so a later call tries
    // again instead of finding an empty icon for good.
    if (!window || !window->GetImplementation())
        return nullptr;
    TL_Bitmap icon = window->CreateBitmap(number);
    if (!icon.GetImplementation())
        return nullptr;
    return &s_icons.emplace(number, icon).first->second;
}

// The parenting rule shared by most kinds here: the parent's kind number must be under 9. A null
// parent gives false, so a caller can't use this to ask about the top level.
bool BelowNine(const TL_Layer* parent)
{
    return parent && parent->GetLayerType() < 9;
}

// The catalog owns the symbols through unique_ptr; GetKeyFrameSymbol hands out plain pointers into
// it, which callers must not delete.
std::vector<std::unique_ptr<TL_PegSymbol>>& PegCatalog()
{
    static std::vector<std::unique_ptr<TL_PegSymbol>> s_catalog;
    TL_PegSymbol::BuildSymbolCatalog(s_catalog);
    return s_catalog;
}

// Built by the same call as the peg catalog but kept in its own vector, so the skeleton rows'
// symbol objects are separate from those of the peg rows.
std::vector<std::unique_ptr<TL_PegSymbol>>& BoneCatalog()
{
    static std::vector<std::unique_ptr<TL_PegSymbol>> s_catalog;
    TL_PegSymbol::BuildSymbolCatalog(s_catalog);
    return s_catalog;
}

// The fill between the first cycle's end cell w and the bar's end cell e.
void FillBetween(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, int w, int e, unsigned long fill)
{
    if (w < e)
        toolbox->DrawSolidRectangle(x + cellWidth * w, y + 2, cellWidth * (e - w) - 1, 14, fill);
    else if (w > e)
        toolbox->DrawSolidRectangle(x + cellWidth * e - 1, y + 2, cellWidth * (w - e) + 1, 14, fill);
}

void VerticalLine(TL_GraphicToolbox* toolbox, int x, int y, unsigned long colour)
{
    // Spans y + 2 to y + 15, the same 14 pixel rows that FillBetween fills, so a line neither
    // overshoots the fill nor falls short of it.
    toolbox->DrawLine(x, y + 2, x, y + 15, colour, 0);
}

// A box over cells [first, first + count) of an extent [from, to], cut to
// the visible cells, with borders only at the extent's real ends.
void ClippedBox(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, int from, int to, int firstCell,
                int cellCount, unsigned long light, unsigned long fill, unsigned long dark, bool separators)
{
    // Both ends are inclusive cells. An extent of 2 to 10 seen through firstCell 4 and cellCount 5
    // becomes 4 to 8, and gets no end border because neither real end is in view. An extent wholly
    // outside the view leaves last below first and draws nothing.
    const int first = std::max(from, firstCell);
    const int last = std::min(to, firstCell + cellCount - 1);
    if (last < first)
        return;
    toolbox->DrawBox(x + cellWidth * first, y, cellWidth * (last - first + 1), TL_Layer::TL_LAYER_HEIGHT, light, fill,
                     dark, first == from, last == to, true, true, separators ? cellWidth : 0);
}

// Marks a row selected as a whole with two black bands, three pixels high, at the top and bottom
// of the 19 pixel row: pixel rows 0 to 2 and 16 to 18. The bar between them stays visible. The
// cells are inclusive and the caller has already cut them to the view.
void WholeRowMarks(TL_Layer& row, TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, int first, int last)
{
    const int span = cellWidth * (last - first + 1);
    // Also catches last below first, where the span is zero or negative and the line would run
    // backwards.
    if (span < 2)
        return;
    const int left = x + cellWidth * first;
    const int right = left + span - 1;
    for (int r = 0; r < 3; ++r)
        toolbox->DrawLine(left, y + r, right, y + r, kBlackLine, 0);
    // The row itself decides about the lower band, through a virtual call, so a kind can keep that
    // strip free.
    if (row.ShouldDrawBottomSelectionBar())
        for (int r = 16; r < 19; ++r)
            toolbox->DrawLine(left, y + r, right, y + r, kBlackLine, 0);
}

} // namespace

// Passes false for the special flag. The layer list is kept as a plain pointer and may be null, in
// which case DrawTrack uses the row's own bar as the child range. It must outlive the row's
// drawing.
TL_KeyframeLayer::TL_KeyframeLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown,
                                   bool hasChildren, bool collapsed, bool showChildElements, int barStart,
                                   int barLength, int unused, unsigned long barColor, bool hasBackgroundColor,
                                   unsigned long backgroundColor, const UT_String& annotation, bool excluded,
                                   bool locked, int keyframeDuration, const TL_LayerRangeSource* layerList)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, false, excluded, locked)
    , m_keyframeDuration(keyframeDuration)
    , m_layerList(layerList)
{}

void TL_KeyframeLayer::DragStretchBarFromEnd(int span, Flags flags, int start)
{
    // The base goes first so that the colour set below has the last word on the ghost.
    TL_Layer::DragStretchBarFromEnd(span, flags, start);
    // A bar one cycle long stretches with its cycle.
    if (flags.DragLoopMode() || m_keyframeDuration != GetTrack().GetNumberOfFrames())
        SetGhostColor(kCycleGhost);
}

void TL_KeyframeLayer::DragStretchBarFromStart(int delta, Flags flags, int start, int count)
{
    TL_Layer::DragStretchBarFromStart(delta, flags, start, count);
    if (flags.DragLoopMode())
        SetGhostColor(kCycleGhost);
}

// Settles the cycle length after the bar's end was dropped. The span is a distance, so n = |span|
// + 1 counts both end frames: a span of 29 or -29 gives 30 frames.
void TL_KeyframeLayer::DropStretchBarFromEnd(int span, Flags flags)
{
    TL_Layer::DropStretchBarFromEnd(span, flags);
    const int n = std::abs(span) + 1;
    // Read after the base has handled the drop. The comparison below depends on this value, so
    // moving the read above the base call could select the other case.
    const int length = GetTrack().GetNumberOfFrames();
    if (flags.DragLoopMode())
        m_keyframeDuration = std::min(n, m_keyframeDuration);
    else
        m_keyframeDuration = m_keyframeDuration == length ? n : std::min(n, m_keyframeDuration);
    // Consecutive cycles share a frame in DrawTrack, so a cycle needs two frames to advance by
    // one.
    m_keyframeDuration = std::max(m_keyframeDuration, 2);
}

// Unlike a drop at the end, a normal drop at the start shifts the cycle length by the difference
// between n and the track's length. Loop mode again only caps the cycle at n.
void TL_KeyframeLayer::DropStretchBarFromStart(int delta, Flags flags)
{
    TL_Layer::DropStretchBarFromStart(delta, flags);
    const int n = std::abs(delta) + 1;
    const int length = GetTrack().GetNumberOfFrames();
    if (flags.DragLoopMode())
        m_keyframeDuration = std::min(n, m_keyframeDuration);
    else
        m_keyframeDuration = n + m_keyframeDuration - length;
    m_keyframeDuration = std::max(m_keyframeDuration, 2);
}

// The handle sits on the cycle's last frame, as an offset from the bar's start, so offset 9 means
// a cycle of 10 frames.
void TL_KeyframeLayer::DropHandle(int offset, Flags flags)
{
    TL_Layer::DropHandle(offset, flags);
    m_keyframeDuration = offset + 1;
    // The bar grows to hold the whole cycle but isn't shortened: a cycle of 10 turns a bar of 8
    // frames into 10 and leaves one of 24 alone.
    const int length = std::max(GetTrack().GetNumberOfFrames(), m_keyframeDuration);
    GetTrack().SetNumberOfFrames(length, true);
}

void TL_KeyframeLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                                 bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell,
                                 int cellCount, const TL_TimelineMapper& mapper)
{
    // The child range covers inclusive frames, hence the + 1 wherever a count is formed. Without a
    // layer list the row's own bar stands in for the children.
    const int childStart = m_layerList ? m_layerList->GetChildsStartFrame(*this) : GetTrack().GetStartFrame();
    const int childEnd = m_layerList ? m_layerList->GetChildsEndFrame(*this)
                                     : GetTrack().GetStartFrame() + GetTrack().GetNumberOfFrames() - 1;
    DrawMiniBar(toolbox, control, x, y, cellWidth, firstCell, cellCount, mapper, childStart,
                childEnd - childStart + 1);
    // DrawMiniBar takes the child range in frames, but DrawBackgroundTrack gets its extent in
    // cells. The two ends are mapped separately because several frames may fall into one cell.
    const int extentFirst = mapper.GetMappedIndex(childStart);
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper,
                        extentFirst, mapper.GetMappedIndex(childEnd) - extentFirst + 1);

    const TL_Track& track = GetTrack();
    const int start = track.GetStartFrame();
    const int length = track.GetNumberOfFrames();
    if (length > 0) {
        // The light selection colours are for a row selected as a whole. With a cell selection the
        // bar keeps its own colours here.
        const bool whole = rowSelected && !cells.IsCell();
        const unsigned long fill = whole ? kSelectedOverlay : TL_GraphicToolbox::CreateLighterColor(track.GetBarColor());
        const unsigned long line = whole ? kWhiteLine : kBlackLine;
        const int s = mapper.GetMappedIndex(start);
        // The last frame is mapped first and 1 added afterwards, which gives the cell after the
        // one holding that frame, whatever the mapper does with the frame that follows.
        const int e = mapper.GetMappedIndex(start + length - 1) + 1;
        const int b = e - s;
        // Past e when the cycle is longer than the bar. Then only the overhang is filled and no
        // cycle lines are drawn.
        const int w = mapper.GetMappedIndex(start + m_keyframeDuration - 1) + 1;
        if (w != e)
            FillBetween(toolbox, x, y, cellWidth, w, e, fill);
        if (w < e) {
            // The last frame of one cycle is the first of the next.
            const int step = std::max(1, w - s - 1);
            for (int offset = w - s; offset < b; offset += step)
                VerticalLine(toolbox, x + cellWidth * (s + offset), y, line);
        }
    }
    // After the fill and the lines, which would otherwise cover the symbols.
    DrawTrackSymbols(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper);
    if (showGhost)
        DrawTrackGhost(toolbox, x, y, cellWidth, mapper);
}

TL_Bitmap* TL_PegLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::ePegElement);
}

bool TL_PegLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

// The four frame types together select one entry of the shared catalog. The same combination gives
// the same object for each peg row, so a change to it shows in all of them.
TL_PegSymbol* TL_PegLayer::GetKeyFrameSymbol(TL_PegSymbol::FrameType motion, TL_PegSymbol::FrameType rotation,
                                             TL_PegSymbol::FrameType scale, TL_PegSymbol::FrameType child)
{
    return PegCatalog()[std::size_t(TL_PegSymbol::CatalogIndex(motion, rotation, scale, child))].get();
}

TL_Bitmap* TL_BoneLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eBoneElement);
}

bool TL_BoneLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

TL_Bitmap* TL_SkeletonLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eSkeletonElement);
}

TL_PegSymbol* TL_SkeletonLayer::GetKeyFrameSymbol(TL_PegSymbol::FrameType motion, TL_PegSymbol::FrameType rotation,
                                                  TL_PegSymbol::FrameType scale, TL_PegSymbol::FrameType child)
{
    return BoneCatalog()[std::size_t(TL_PegSymbol::CatalogIndex(motion, rotation, scale, child))].get();
}

// The level may be null; the row then has no tool tip but still draws from its track.
TL_ElementLayer::TL_ElementLayer(TL_VisualControl* parent, AS_DrawingLevelObj* level, const UT_String& name,
                                 int depth, bool shown, bool hasChildren, bool collapsed, bool showChildElements,
                                 int barStart, int barLength, int unused, unsigned long barColor,
                                 bool hasBackgroundColor, unsigned long backgroundColor, bool excluded,
                                 bool bitmapLayer, bool locked, const UT_String& annotation)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, false, excluded, locked)
    , m_level(level)
    , m_bitmapLayer(bitmapLayer)
{}

TL_Bitmap* TL_ElementLayer::GetLayerImage() const
{
    // The bitmap flag wins over the note flag. The note flag is written after construction, so it
    // has to be read here on each call and can't be settled in the constructor.
    if (m_bitmapLayer)
        return KindIcon(*this, TL_BitmapImplementation::eBitmapElement);
    return KindIcon(*this, m_noteLayer ? TL_BitmapImplementation::eVectorNoteElement
                                       : TL_BitmapImplementation::eVectorElement);
}

bool TL_ElementLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

bool TL_ElementLayer::GetToolTip(int frame, UT_String& text) const
{
    // Must come before the cast below, which would turn -1 into a huge cell number. On this path
    // the caller's text is left untouched, while an empty cell name overwrites it and still
    // returns false.
    if (!m_level || frame < 0)
        return false;
    text = m_level->GetCellName(unsigned(frame));
    return !text.empty();
}

// Draws the exposure boxes and then the selection over them. The extent arguments are ignored: the
// row's own bar and the visible cells set the limits.
void TL_ElementLayer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl&, int x, int y,
                                          int cellWidth, bool rowSelected, TL_CellsSelection cells, int firstCell,
                                          int cellCount, const TL_TimelineMapper& mapper, int, int)
{
    const TL_Track& track = GetTrack();
    const int length = track.GetNumberOfFrames();
    // An empty row still goes on when selected, because a cell selection can lie on a row without
    // a bar.
    if (length <= 0 && !rowSelected)
        return;
    const unsigned long bar = track.GetBarColor();
    const unsigned long light = TL_GraphicToolbox::CreateLighterColor(TL_GraphicToolbox::CreateLighterColor(bar));
    const unsigned long dark = TL_GraphicToolbox::CreateDarkerColor(TL_GraphicToolbox::CreateDarkerColor(bar));
    const int barFirst = mapper.GetMappedIndex(track.GetStartFrame());
    const int barLast = mapper.GetMappedIndex(track.GetStartFrame() + length - 1);
    // The visible part of the bar in inclusive cells. For length 0 barLast comes from the frame
    // before the start, so the uses below also test the length.
    const int first = std::max(firstCell, barFirst);
    const int last = std::min(barLast, firstCell + cellCount - 1);
    if (length > 0 && last >= first)
        for (const auto& [boxFirst, boxCount] : track.GetBackgroundBoxes()) {
            if (boxCount <= 0)
                continue;
            // The boxes' first frames are used as they are, without adding the bar's start.
            // Passing the visible bar part as the view also cuts boxes to the bar: with bar cells
            // 5 to 20 and view 0 to 9, a box over 8 to 12 is drawn over 8 and 9, with a left
            // border only.
            ClippedBox(toolbox, x, y, cellWidth, mapper.GetMappedIndex(boxFirst),
                       mapper.GetMappedIndex(boxFirst + boxCount - 1), first, last - first + 1, light, bar, dark,
                       true);
        }
    if (!rowSelected)
        return;
    if (cells.IsCell())
        DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
    else if (length > 0 && last >= first)
        WholeRowMarks(*this, toolbox, x, y, cellWidth, first, last);
}

TL_ExposureSymbol* TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::SymbolType type)
{
    // The lambda runs once, on the first call, and makes one symbol per type in enum order, so the
    // type serves as the index. The symbols are not deleted here, and callers must not delete them
    // either.
    static std::array<TL_ExposureSymbol*, 5> s_symbols = [] {
        std::array<TL_ExposureSymbol*, 5> symbols{};
        for (int i = 0; i < 5; ++i)
            symbols[std::size_t(i)] = new TL_ExposureSymbol(TL_ExposureSymbol::SymbolType(i));
        return symbols;
    }();
    return type >= 0 && type < 5 ? s_symbols[std::size_t(type)] : nullptr;
}

// A group row passes true for the special flag and false for the lock, so neither is the caller's
// choice.
TL_GroupLayer::TL_GroupLayer(TL_VisualControl* parent, GroupType type, const UT_String& name, int depth, bool shown,
                             bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                             int unused, unsigned long barColor, bool hasBackgroundColor,
                             unsigned long backgroundColor, const UT_String& annotation, bool excluded,
                             bool nextLayerFixed, const TL_LayerRangeSource* layerList)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, true, excluded, false)
    , m_groupKind(type == eSkinGroup ? 0 : type == eBoneGroup ? 1 : 2)
    , m_nextLayerFixed(nextLayerFixed)
    , m_layerList(layerList)
{}

TL_Bitmap* TL_GroupLayer::GetLayerImage() const
{
    switch (m_groupKind) {
    case 0:
        return KindIcon(*this, TL_BitmapImplementation::eSkinGroupElement);
    case 1:
        return KindIcon(*this, TL_BitmapImplementation::eBoneGroupElement);
    default:
        return KindIcon(*this, TL_BitmapImplementation::eEffectGroupElement);
    }
}

// Puts the selected cells and the children's mini bar behind the row's usual track. The base draws
// the background, symbols and ghost, so it must come last or the mini bar would cover them.
void TL_GroupLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                              bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell,
                              int cellCount, const TL_TimelineMapper& mapper)
{
    if (rowSelected)
        DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
    if (m_layerList) {
        const int start = m_layerList->GetChildsStartFrame(*this);
        DrawMiniBar(toolbox, control, x, y, cellWidth, firstCell, cellCount, mapper, start,
                    m_layerList->GetChildsEndFrame(*this) - start + 1);
    }
    TL_Layer::DrawTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, showGhost, firstCell, cellCount,
                        mapper);
}

TL_CameraLayer::TL_CameraLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown,
                               bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                               int unused, unsigned long barColor, bool hasBackgroundColor,
                               unsigned long backgroundColor, const UT_String& annotation, bool special,
                               bool excluded, const TL_LayerRangeSource* layerList)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, special, excluded, false)
    , m_layerList(layerList)
{}

TL_Bitmap* TL_CameraLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eCameraElement);
}

bool TL_CameraLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

// Same order as the group row, but the mini bar shows the list's effective exposure range instead
// of the range of the row's children.
void TL_CameraLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                               bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell,
                               int cellCount, const TL_TimelineMapper& mapper)
{
    if (rowSelected)
        DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
    if (m_layerList)
        DrawMiniBar(toolbox, control, x, y, cellWidth, firstCell, cellCount, mapper,
                    m_layerList->GetEffectiveExposureStartFrame(),
                    m_layerList->GetEffectiveExposureNumberOfFrames(false));
    TL_Layer::DrawTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, showGhost, firstCell, cellCount,
                        mapper);
}

// The row is created neither special nor locked. It starts as not driven by a sequence until
// updateLayerForSequencedEffect finds one.
TL_EffectLayer::TL_EffectLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown,
                               bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                               int unused, unsigned long barColor, bool hasBackgroundColor,
                               unsigned long backgroundColor, const UT_String& annotation, bool excluded,
                               const TL_LayerRangeSource* layerList, int effectDuration, bool hasParameters,
                               bool isDynamic, bool canBeLooped)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, false, excluded, false)
    , m_layerList(layerList)
    , m_effectDuration(effectDuration)
    , m_hasParameters(hasParameters)
    , m_isDynamic(isDynamic)
    , m_canBeLooped(canBeLooped)
{}

TL_Bitmap* TL_EffectLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eEffectElement);
}

bool TL_EffectLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

// Same colour rule as for keyframe rows: green in loop mode or when the effect's cycle differs
// from the bar's length.
void TL_EffectLayer::DragStretchBarFromEnd(int span, Flags flags, int start)
{
    TL_Layer::DragStretchBarFromEnd(span, flags, start);
    if (flags.DragLoopMode() || m_effectDuration != GetTrack().GetNumberOfFrames())
        SetGhostColor(kCycleGhost);
}

void TL_EffectLayer::DropStretchBarFromEnd(int span, Flags flags)
{
    TL_Layer::DropStretchBarFromEnd(span, flags);
    const int n = std::abs(span) + 1;
    const int length = GetTrack().GetNumberOfFrames();
    if (flags.DragLoopMode())
        m_effectDuration = std::min(n, m_effectDuration);
    else
        m_effectDuration = m_effectDuration == length ? n : std::min(n, m_effectDuration);
    m_effectDuration = std::max(m_effectDuration, 2);
}

void TL_EffectLayer::DropStretchBarFromStart(int delta, Flags flags)
{
    TL_Layer::DropStretchBarFromStart(delta, flags);
    // The flags don't change the sum here, unlike on a keyframe row. Delta 19 gives n = 20; with
    // duration 10 and length 16 the result is 20 + 10 - 16 = 14. Results below 2 are raised to 2.
    m_effectDuration = std::max(std::abs(delta) + 1 + m_effectDuration - GetTrack().GetNumberOfFrames(), 2);
}

void TL_EffectLayer::DropHandle(int offset, Flags flags)
{
    TL_Layer::DropHandle(offset, flags);
    m_effectDuration = offset + 1;
    // Lengthens the bar when the new cycle doesn't fit, and otherwise keeps its length.
    GetTrack().SetNumberOfFrames(std::max(GetTrack().GetNumberOfFrames(), m_effectDuration), true);
}

// Rebuilds the row's boxes from the effect, and is to be called again when the sequence changes,
// since the row keeps a copy. A null or unsequenced effect leaves the row without boxes and sends
// DrawTrack down its looping branch.
void TL_EffectLayer::updateLayerForSequencedEffect(FX_Base* effect)
{
    TL_Track& track = GetTrack();
    // Setting the length again drops the boxes and keeps the rest.
    track.SetNumberOfFrames(track.GetNumberOfFrames(), false);
    m_isSequenced = effect && effect->isSequencedEffect();
    if (m_isSequenced)
        for (const auto& [offset, length] : effect->getSequence())
            track.AddBackgroundBox(offset, length);
}

TL_KeyFrameSymbol* TL_EffectLayer::GetKeyFrameSymbol()
{
    static TL_KeyFrameSymbol* s_symbol = new TL_KeyFrameSymbol;
    return s_symbol;
}

// Has two forms. A normal effect is a bar with its cycles marked; a sequenced one is a thin strip
// with a full-height box for each step of the sequence.
void TL_EffectLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                               bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell,
                               int cellCount, const TL_TimelineMapper& mapper)
{
    const TL_Track& track = GetTrack();
    const int start = track.GetStartFrame();
    const int length = track.GetNumberOfFrames();
    if (rowSelected)
        DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
    if (!m_isSequenced) {
        if (m_layerList) {
            const int childStart = m_layerList->GetChildsStartFrame(*this);
            DrawMiniBar(toolbox, control, x, y, cellWidth, firstCell, cellCount, mapper, childStart,
                        m_layerList->GetChildsEndFrame(*this) - childStart + 1);
        }
        DrawBackgroundTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper,
                            firstCell, cellCount);
        if (length > 0) {
            // The light colours go with a cell selection here, the reverse of a keyframe row,
            // where they mark a row selected as a whole.
            const bool withCells = rowSelected && cells.IsCell();
            const unsigned long fill = withCells ? kSelectedOverlay
                                                 : TL_GraphicToolbox::CreateLighterColor(track.GetBarColor());
            const unsigned long line = withCells ? kWhiteLine : kBlackLine;
            const int s = mapper.GetMappedIndex(start);
            // The exclusive ends are mapped directly with the rounding-up variant, so a bar or
            // cycle that ends inside a cell still counts that cell.
            const int e = mapper.GetMappedIndexCeil(start + length);
            const int w = mapper.GetMappedIndexCeil(start + m_effectDuration);
            if (e != w)
                FillBetween(toolbox, x, y, cellWidth, w, e, fill);
            // FillBetween may just have covered the selected cells drawn at the top, so they are
            // painted again: black inside the first cycle, grey beyond it. Each is inset by a
            // pixel on both sides, and the white separators go on the last pixel column of all but
            // the final cell.
            if (withCells) {
                const int c0 = mapper.GetMappedIndex(cells.GetStartCell());
                const int c1 = mapper.GetMappedIndex(cells.GetStartCell() + cells.GetNumberOfCells() - 1) + 1;
                for (int c = c0; c < c1; ++c)
                    toolbox->DrawSolidRectangle(x + cellWidth * c + 1, y + 2, cellWidth - 2, 14,
                                                c < w ? kBlackLine : kSelectedOverlay);
                for (int c = c0; c < c1 - 1; ++c)
                    VerticalLine(toolbox, x + cellWidth * (c + 1) - 1, y, kWhiteLine);
            }
            if (w - s < e - s) {
                // Cycles don't share a frame here, so the step is the full cycle. With start 0,
                // length 10, duration 4 and one frame per cell, lines stand before cells 4 and 8,
                // where a keyframe row has them before 4 and 7.
                const int step = std::max(1, w - s);
                for (int c = w; c < e; c += step)
                    VerticalLine(toolbox, x + cellWidth * c, y, line);
            }
            DrawTrackSymbols(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper);
        }
    } else if (length > 0) {
        const int barFirst = mapper.GetMappedIndex(start);
        const int barLast = mapper.GetMappedIndex(start + length - 1);
        // Skips the strip, boxes and symbols when no cell of the bar is in view. The ghost below
        // is outside this test because it may be visible while the bar is not.
        if (std::max(firstCell, barFirst) <= std::min(barLast, firstCell + cellCount - 1)) {
            const unsigned long bar = track.GetBarColor();
            const unsigned long light = TL_GraphicToolbox::CreateLighterColor(bar);
            const unsigned long dark = TL_GraphicToolbox::CreateDarkerColor(bar);
            // The strip shows the bar's full length through the gaps between steps. It goes first
            // so that the boxes cover it.
            toolbox->DrawBox(x + cellWidth * barFirst, y + 6, cellWidth * (barLast - barFirst + 1), 6, light, bar,
                             dark, false, false, true, true, 0);
            for (const auto& [offset, boxLength] : track.GetBackgroundBoxes()) {
                if (boxLength <= 0)
                    continue;
                const int from = mapper.GetMappedIndex(start + offset);
                // A step that runs past the bar is cut at the bar's end and gets its border there.
                // With start 5, length 10 and one frame per cell, the bar ends at cell 14, so a
                // step at offset 8 of 5 frames covers 13 and 14 instead of 13 to 17. A step wholly
                // beyond the end has to below from and isn't drawn.
                const int to = std::min(mapper.GetMappedIndex(start + offset + boxLength - 1), barLast);
                ClippedBox(toolbox, x, y, cellWidth, from, to, firstCell, cellCount, light, bar, dark, true);
            }
            DrawTrackSymbols(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper);
        }
    }
    if (showGhost)
        DrawTrackGhost(toolbox, x, y, cellWidth, mapper);
}

TL_MediaLayer::TL_MediaLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown,
                             bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                             int unused, unsigned long barColor, bool hasBackgroundColor,
                             unsigned long backgroundColor, const UT_String& annotation, bool excluded, bool locked)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, false, excluded, locked)
{}

TL_Bitmap* TL_MediaLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eMediaElement);
}

bool TL_MediaLayer::CanBeChildOf(TL_Layer* parent) const
{
    return BelowNine(parent);
}

// Draws each box in full with both end borders, without cutting it to the visible cells, and takes
// the boxes' first values as frames. The extent arguments are ignored.
void TL_MediaLayer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl&, int x, int y, int cellWidth,
                                        bool rowSelected, TL_CellsSelection cells, int firstCell, int cellCount,
                                        const TL_TimelineMapper& mapper, int, int)
{
    const TL_Track& track = GetTrack();
    const unsigned long bar = track.GetBarColor();
    for (const auto& [first, count] : track.GetBackgroundBoxes()) {
        if (count <= 0)
            continue;
        const int from = mapper.GetMappedIndex(first);
        const int to = mapper.GetMappedIndex(first + count - 1);
        toolbox->DrawBox(x + cellWidth * from, y, cellWidth * (to - from + 1), TL_LAYER_HEIGHT,
                         TL_GraphicToolbox::CreateLighterColor(bar), bar, TL_GraphicToolbox::CreateDarkerColor(bar),
                         true, true, true, true, cellWidth);
    }
    if (!rowSelected)
        return;
    if (!cells.IsCell()) {
        // A row selected as a whole shows all its visible bar cells selected.
        const int barFirst = mapper.GetMappedIndex(track.GetStartFrame());
        const int barLast = mapper.GetMappedIndex(track.GetStartFrame() + track.GetNumberOfFrames() - 1);
        const int first = std::max(firstCell, barFirst);
        const int last = std::min(barLast, firstCell + cellCount - 1);
        // Without this an empty or scrolled-out bar would give a selection of zero or negative
        // length.
        if (track.GetNumberOfFrames() <= 0 || last < first)
            return;
        // A selection is held in frames while first and last are cells, so both are mapped back.
        // The argument was passed by value, so the caller's selection doesn't change.
        cells = TL_CellsSelection(mapper.GetReverseMappedIndex(first),
                                  mapper.GetMappedFrame(last) - mapper.GetReverseMappedIndex(first) + 1);
    }
    DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
}

TL_SoundLayer::TL_SoundLayer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown,
                             bool hasChildren, bool collapsed, bool showChildElements, int barStart, int barLength,
                             int unused, unsigned long barColor, bool hasBackgroundColor,
                             unsigned long backgroundColor, const UT_String& annotation, bool excluded,
                             AS_SoundLevel* level, const TL_LayerRangeSource* layerList)
    : TL_Layer(parent, name, depth, shown, hasChildren, collapsed, showChildElements, barStart, barLength, unused,
               barColor, hasBackgroundColor, backgroundColor, annotation, false, excluded, false)
    , m_level(level)
    , m_layerList(layerList)
{}

TL_Bitmap* TL_SoundLayer::GetLayerImage() const
{
    return KindIcon(*this, TL_BitmapImplementation::eSoundElement);
}

// The wave columns stand on pixel row 15, right above the lower band's rows 16 to 18, so the band
// is given up while waveforms are on. Without a layer list it is kept.
bool TL_SoundLayer::ShouldDrawBottomSelectionBar()
{
    return !(m_layerList && m_layerList->MustDrawSoundWaveforms());
}

// Reduces the sample pairs to one loudness value per pixel column, taking the loudest pair of each
// column's share. The result has exactly as many entries as columns, or none when there are no
// columns or no pairs.
std::vector<int> TL_SoundLayer::ColumnAmplitudes(const std::vector<std::pair<char, char>>& pairs, int columns)
{
    std::vector<int> out;
    if (columns <= 0 || pairs.empty())
        return out;
    out.reserve(std::size_t(columns));
    const int count = int(pairs.size());
    // Pairs per column, possibly a fraction. Four pairs over 2 columns give the ranges 0-1 and
    // 2-3.
    const double k = double(count) / double(columns);
    for (int p = 0; p < columns; ++p) {
        int from = std::min(int(std::floor(p * k)), count);
        int to = std::min(int(std::floor((p + 1) * k)), count);
        // With fewer pairs than columns some ranges come out empty and would show as gaps, so they
        // take the pair at from. Two pairs over 4 columns give k = 0.5, and each pair fills two
        // columns.
        if (to <= from)
            to = std::min(from + 1, count);
        int amplitude = 0;
        for (int i = from; i < to; ++i) {
            // Whether plain char is signed depends on the platform; without the cast a byte of -1
            // could be read as 255. A pair of 40 and 61 gives 101 / 2 = 50, and the result can't
            // exceed 128.
            const int a = static_cast<signed char>(pairs[std::size_t(i)].first);
            const int b = static_cast<signed char>(pairs[std::size_t(i)].second);
            amplitude = std::max(amplitude, std::abs((a + b) / 2));
        }
        out.push_back(amplitude);
    }
    return out;
}

void TL_SoundLayer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                              bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell,
                              int cellCount, const TL_TimelineMapper& mapper)
{
    // The background, with any selected cells, has to be down before the waveform is drawn over
    // it.
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper,
                        firstCell, cellCount);
    const TL_Track& track = GetTrack();
    const int start = track.GetStartFrame();
    const int length = track.GetNumberOfFrames();
    if (m_level && m_layerList && m_layerList->MustDrawSoundWaveforms() && length > 0) {
        // Only the visible part of the bar is sampled, in inclusive cells, which keeps the amount
        // of wave data tied to the view and not to the sound's length.
        const int f = std::max(firstCell, mapper.GetMappedIndex(start));
        const int g = std::min(mapper.GetMappedIndex(start + length - 1), firstCell + cellCount - 1);
        if (g >= f) {
            AS_SoundLevel::WavePairs pairs;
            bool clipped = false;
            m_level->GetWaveFormAmplitude(mapper.GetReverseMappedIndex(f), mapper.GetReverseMappedIndex(g), pairs,
                                          clipped);
            // One amplitude per pixel column. A cellWidth of 0 gives an empty result, so the
            // division by cellWidth in the loop isn't reached.
            const std::vector<int> amplitudes = ColumnAmplitudes(pairs, cellWidth * (g - f + 1));
            const bool overCells = rowSelected && cells.IsCell();
            for (int p = 0; p < int(amplitudes.size()); ++p) {
                // Scales 0 to 128 onto 0 to 13 pixels, so the tallest column reaches from y + 15
                // to y + 2. Integer division turns 64 into 6 and anything below 10 into 0, which
                // is skipped.
                const int height = amplitudes[std::size_t(p)] * 13 / 128;
                if (height <= 0)
                    continue;
                // White over the selected cells, which are black.
                const int cell = f + p / cellWidth;
                const bool white = overCells && cells.IsCellIncluded(mapper.GetReverseMappedIndex(cell));
                const int column = x + cellWidth * f + p;
                toolbox->DrawLine(column, y + 15, column, y + 15 - height, white ? kWhiteLine : kBlackLine, 0);
            }
        }
    }
    if (showGhost)
        DrawTrackGhost(toolbox, x, y, cellWidth, mapper);
}
