/*
 * Keeps and draws one row of the timeline: the name panel with its eye button, collapse control
 * and icons, and the track with its bar, symbols, selection and ghost. Draw() stores the offset it
 * was given in m_drawX and m_drawY, and the mouse handlers and StartRename() use it to match what
 * is on screen, so they depend on the latest Draw(). The track methods turn frames into columns
 * through a TL_TimelineMapper, as the two may differ, and clip to the columns asked for. Drag
 * methods here just place a ghost and drop methods clear it; the bar itself stays where it is.
 */
#include "GUI/TimelineControls/TL_Layer.h"

#include "GUI/TimelineControls/TL_FrameSymbols.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/GUT_RenameLineEdit.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// Colours are 0xBBGGRR, so this one is a light red and the next a light blue; the two fills below
// are a light green and an orange.
constexpr unsigned long kLockTextColor = 0x4040FF;
constexpr unsigned long kNoteTextColor = 0xFF4040;
constexpr unsigned long kChildSelectedFill = 0xA5E09C;
constexpr unsigned long kSelectedFill = 0x0094DD;
constexpr int kNameRightMargin = 6;

// The sum is capped before the shift, so a bright channel cannot spill into its neighbour: F0 + 20
// is 110 and becomes FF.
unsigned long Lighten(unsigned long c)
{
    unsigned long out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::min<unsigned long>(((c >> shift) & 0xFF) + 0x20, 0xFF) << shift;
    return out;
}

} // namespace

TL_Layer::TL_Layer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren,
                   bool collapsed, bool showChildElements, int barStart, int barLength, int /*unused*/,
                   unsigned long barColor, bool hasBackgroundColor, unsigned long backgroundColor,
                   const UT_String& annotation, bool special, bool excluded, bool locked)
    : TL_GenericVisualControl(parent)
    , m_name(name)
    , m_depth(depth)
    , m_lock(locked)
    , m_track(barStart, barLength, barColor, hasBackgroundColor, backgroundColor)
    , m_eyeButton(this)
    , m_collapseControl(this)
    , m_annotation(annotation)
    , m_special(special)
    , m_excluded(excluded)
{
    m_eyeButton.SetState(shown);
    // 0 stands for no children, 1 for expanded and 2 for collapsed.
    m_collapseControl.SetState(TL_CollapseExpandControl::State(hasChildren ? (collapsed ? 2 : 1) : 0));
    // 1 shows the child elements and 2 hides them. State 0, for a layer without such elements, can
    // be set later by SetHasChildsAndCollapsed().
    m_collapseControl.SetShowChildState(TL_CollapseExpandControl::ChildState(showChildElements ? 1 : 2));
    // Made without a parent because the window is not known yet; SetBasicWindow() moves it into
    // the window's widget.
    m_renameEdit = new GUT_RenameLineEdit(nullptr, QString());
    m_renameEdit->hide();
    QFont font = m_renameEdit->font();
    // pointSize() is -1 for a font sized in pixels, so the search then starts from 12.
    int size = font.pointSize() > 0 ? font.pointSize() : 12;
    font.setPointSize(size);
    // Shrinks the font until a line is at most 17 pixels high, stopping at size 1. Names are drawn
    // at the same size, so the text keeps its size when the edit opens over it.
    while (QFontMetrics(font).height() > 17 && size > 1)
        font.setPointSize(--size);
    m_namePointSize = size;
    m_renameEdit->setFont(font);
    // Width 0 holds until the row is laid out; the call already places the eye button and collapse
    // control for the row's height.
    TL_Layer::SetSize(0, TL_LAYER_HEIGHT);
}

TL_Layer::~TL_Layer()
{
    // Once it has a parent, the edit is deleted by Qt together with the window. The guarded
    // pointer is then null, and deleting null does nothing.
    delete m_renameEdit.data();
}

void TL_Layer::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_eyeButton.SetBasicWindow(window);
    m_collapseControl.SetBasicWindow(window);
    // The icon is made by the window, so without one it is reset to an empty bitmap, which Draw()
    // skips.
    m_annotationIcon = window ? window->CreateBitmap(TL_BitmapImplementation::eCellAnnotation) : TL_Bitmap();
    QWidget* native = window && window->GetImplementation()
                          ? static_cast<QWidget*>(window->GetImplementation()->GetNativeWindow())
                          : nullptr;
    if (m_renameEdit && native && m_renameEdit->parentWidget() != native) {
        // Changing the parent can make Qt work out the font anew, so the size found in the
        // constructor is saved and set again. The explicit hide() keeps IsRenaming() false after
        // the move.
        const QFont font = m_renameEdit->font();
        m_renameEdit->setParent(native);
        m_renameEdit->setFont(font);
        m_renameEdit->hide();
    }
    // Same size, but the controls are placed anew, as the widths they are placed by may change
    // with the window.
    SetSize(GetWidth(), GetHeight());
}

void TL_Layer::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    m_eyeButton.SetPosition(10, (height - m_eyeButton.GetHeight()) / 2);
    // The control moves right by one indent for each level of depth, while the eye button stays at
    // a fixed place.
    m_collapseControl.SetPosition(AnnotationWidth() + m_eyeButton.GetWidth() + m_depth * GetLayerIndent() - 7,
                                  (height - TL_CollapseExpandControl::kSize) / 2);
}

// 0 without an icon, so the name moves left into the free space.
int TL_Layer::KindIconWidth() const
{
    const TL_Bitmap* icon = GetLayerImage();
    return icon && icon->GetImplementation() ? icon->GetWidth() : 0;
}

int TL_Layer::GetMinimalWidth() const
{
    int nameWidth = 0;
    int nameHeight = 0;
    TL_GraphicToolbox::ComputeTextDimensions(TL_LAYER_HEIGHT - 4, m_name, nameWidth, nameHeight,
                                             m_special ? TL_GraphicToolbox::kItalic : 0);
    // The row asks room for a few letters of its name, not for all of it:
    // a deep or long name is shortened where the panel ends, so the
    // panel does not scroll sideways to show it.
    int shortWidth = 0;
    TL_GraphicToolbox::ComputeTextDimensions(TL_LAYER_HEIGHT - 4, UT_String(QStringLiteral("Wwww\u2026")), shortWidth,
                                             nameHeight, m_special ? TL_GraphicToolbox::kItalic : 0);
    // The smaller width counts: if the sample takes 45 pixels, a name of 200 asks for 45 and a
    // name of 30 for 30.
    return AnnotationWidth() + m_depth * GetLayerIndent() + m_eyeButton.GetWidth() + TL_CollapseExpandControl::kSize +
           KindIconWidth() + std::min(nameWidth, shortWidth) + 28;
}

void TL_Layer::SetShowChildElements(bool show)
{
    m_collapseControl.SetShowChildState(show ? TL_CollapseExpandControl::eChildrenShown
                                             : TL_CollapseExpandControl::eChildrenHidden);
}

// Sets expanded or collapsed whatever the state was, so it is meant for a row that has children;
// SetHasChildsAndCollapsed() can set the childless state.
void TL_Layer::SetCollapsed(bool collapsed)
{
    m_collapseControl.SetState(collapsed ? TL_CollapseExpandControl::eCollapsed : TL_CollapseExpandControl::eExpanded);
}

// `collapsed` has no effect without children, nor `showChildElements` without child elements: the
// state is then 0.
void TL_Layer::SetHasChildsAndCollapsed(bool hasChildren, bool collapsed, bool hasChildElements,
                                        bool showChildElements)
{
    m_collapseControl.SetState(TL_CollapseExpandControl::State(hasChildren ? (collapsed ? 2 : 1) : 0));
    m_collapseControl.SetShowChildState(
        TL_CollapseExpandControl::ChildState(hasChildElements ? (showChildElements ? 1 : 2) : 0));
}

bool TL_Layer::IsRenaming() const
{
    // isHidden() tells whether the edit itself was hidden, so a rename still counts as running
    // while the whole window is out of sight.
    return m_renameEdit && !m_renameEdit->isHidden();
}

void TL_Layer::Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int, int)
{
    const int left = x + GetPositionX();
    const int top = y + GetPositionY();
    const int width = GetWidth();
    const int height = GetHeight();

    unsigned long text = 0;
    unsigned long fill = 0;
    // A lock decides the text colour before a note layer does, and both before the selection. The
    // current layer takes the palette's selection colour, other selected layers a fixed one.
    // Lightening for an excluded layer applies to unselected rows and comes after the choice for a
    // selected child, so it works on either fill.
    if (m_selected) {
        text = m_lock ? kLockTextColor : m_noteLayer ? kNoteTextColor : toolbox->GetSelectedTextColor();
        fill = m_current ? toolbox->GetSelectionColor() : kSelectedFill;
    } else {
        fill = m_childSelected ? kChildSelectedFill : toolbox->GetFaceColor();
        if (m_excluded)
            fill = Lighten(fill);
        text = m_lock ? kLockTextColor : m_noteLayer ? kNoteTextColor : toolbox->GetTextColor();
    }

    const int eyeBox = EyeBoxWidth();
    const int indent = (m_depth - 1) * GetLayerIndent();
    // The open edit is a widget of its own and does not scroll with the painting, so each paint
    // moves it back over the name.
    if (IsRenaming()) {
        const int n = KindIconWidth() + m_depth * GetLayerIndent() + m_eyeButton.GetWidth() + AnnotationWidth() +
                      TL_CollapseExpandControl::kSize + 3;
        m_renameEdit->move(left + n, top);
    }

    const unsigned long light = toolbox->GetHilightColor();
    const unsigned long shadow = toolbox->GetShadowColor();
    // The box covers the whole row and must come before everything else drawn in it.
    toolbox->DrawBox(left, top, width, height, light, fill, shadow, true, true, true, true, 0);
    m_collapseControl.Draw(toolbox, left, top, 0, 0, TL_CollapseExpandControl::kSize, TL_CollapseExpandControl::kSize);

    if (const TL_Bitmap* icon = GetLayerImage(); icon && icon->GetImplementation())
        toolbox->DrawBitmap(left + indent + eyeBox + TL_CollapseExpandControl::kSize + 7,
                            top + (height - icon->GetHeight()) / 2, *icon);
    // A name longer than its row ends in "…"; the row's tool tip holds it
    // whole.
    const int nameLeft = left + indent + eyeBox + TL_CollapseExpandControl::kSize + KindIconWidth() + 14;
    const unsigned long nameStyle = m_special ? TL_GraphicToolbox::kItalic : 0;
    // The largest int means no limit, and testing for it first avoids an overflow in the sum.
    // Otherwise the limit counts from the painting offset: left - GetPositionX() is x, so an x of
    // -30 and a limit of 230 give 200.
    const int visibleRight = m_visibleRight == std::numeric_limits<int>::max()
                                 ? left + width
                                 : left - GetPositionX() + m_visibleRight;
    const int nameRight = std::min(left + width, visibleRight);
    toolbox->DrawText(nameLeft, top + 2, m_namePointSize,
                      TL_GraphicToolbox::ElidedText(m_namePointSize, m_name, nameRight - kNameRightMargin - nameLeft,
                                                    nameStyle),
                      text, nameStyle);

    // The eye box stays put when the view scrolls sideways.
    const int eyeLeft = left - x;
    toolbox->DrawBox(eyeLeft, top, eyeBox, height, light, fill, shadow, true, true, true, true, 0);
    const int right = eyeLeft + eyeBox - 1;
    // Paints over the box's right edge with the fill so that it runs into the row without a
    // border, then puts the row's light and shadow back at the two end pixels.
    toolbox->DrawLine(right, top + 1, right, top + height - 2, fill, 0);
    toolbox->SetPixel(right, top, light);
    toolbox->SetPixel(right, top + height - 1, shadow);
    m_eyeButton.Draw(toolbox, eyeLeft, top, 0, 0, m_eyeButton.GetWidth(), m_eyeButton.GetHeight());
    if (!m_annotation.empty() && m_annotationIcon.GetImplementation())
        toolbox->DrawBitmap(eyeLeft + m_eyeButton.GetWidth() + 13, top + (height - AnnotationHeight()) / 2,
                            m_annotationIcon);

    // The insertion line comes last, so that no box covers it.
    if (m_lineMode == LineAbove)
        toolbox->DrawLine(left, top, left + width - 1, top, toolbox->GetSelectionColor(), 0);
    else if (m_lineMode == LineBelow)
        toolbox->DrawLine(left, top + height - 1, left + width - 1, top + height - 1, toolbox->GetSelectionColor(), 0);

    // Kept for the mouse handlers and StartRename(), which are not given the painting offset.
    m_drawX = x;
    m_drawY = y;
}

TL_VisualControl* TL_Layer::OnLeftButtonDown(int x, int y, Flags flags)
{
    // x is counted from the row, which scrolls, while the eye does not. With an offset of -40 and
    // the button at 10, the button is found at 50 within the row.
    const int eyeX = m_eyeButton.GetPositionX() - m_drawX;
    const int eyeY = m_eyeButton.GetPositionY();
    if (x >= eyeX && x < eyeX + m_eyeButton.GetWidth() && y >= eyeY && y < eyeY + m_eyeButton.GetHeight())
        m_eyeButton.OnLeftButtonDown(x - eyeX, y - eyeY, flags);
    return nullptr;
}

void TL_Layer::OnLeftDoubleClick(int x, int y, Flags)
{
    // Left end of the name area, the same sum as in StartRename(). This area is tested before the
    // annotation icon, so where the two overlap after scrolling, a double click renames.
    const int n = KindIconWidth() + m_depth * GetLayerIndent() + m_eyeButton.GetWidth() + AnnotationWidth() +
                  TL_CollapseExpandControl::kSize + 3;
    if (x >= n && x < GetWidth() - AnnotationWidth() - 10) {
        StartRename();
        return;
    }
    if (m_annotation.empty())
        return;
    // Follows Draw(), which puts the icon 13 pixels right of the eye button's width and keeps it
    // still while the row scrolls.
    const int iconX = m_eyeButton.GetWidth() - m_drawX + 13;
    const int iconY = (GetHeight() - AnnotationHeight()) / 2;
    if (x < iconX || x >= iconX + AnnotationWidth() || y < iconY || y >= iconY + AnnotationHeight())
        return;
    // Services, accelerators and action may each be missing; the click then does nothing.
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    GUT_Action* action = accelerators ? accelerators->GetAction(QStringLiteral("insertElementAnnotation")) : nullptr;
    if (!action)
        return;
    // Runs before isEnabled() is read, and a disabled action is not started.
    action->validateAction();
    if (action->isEnabled())
        action->activateAction();
}

void TL_Layer::StartRename()
{
    // An edit without a parent would open as a window of its own, so renaming waits until
    // SetBasicWindow() has given it one.
    if (!m_renameEdit || !m_renameEdit->parentWidget())
        return;
    const int n = KindIconWidth() + m_depth * GetLayerIndent() + m_eyeButton.GetWidth() + AnnotationWidth() +
                  TL_CollapseExpandControl::kSize + 3;
    const int left = n + m_drawX + GetPositionX();
    const int top = m_drawY + GetPositionY();
    // Keeps the edit at least one pixel wide when the row ends before the name begins.
    const int right = std::max(left + 1, m_drawX + GetPositionX() + GetWidth());
    m_renameEdit->setGeometry(left, top, right - left, GetHeight() - 1);
    // The name is handed over first so that selectAll() has it to select, and the edit is shown
    // before it asks for the keyboard focus.
    m_renameEdit->ActivateOnCurrentElement(m_name);
    m_renameEdit->show();
    m_renameEdit->selectAll();
    m_renameEdit->setFocus(Qt::OtherFocusReason);
}

void TL_Layer::DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                         bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                         const TL_TimelineMapper& mapper)
{
    // Painted from back to front: bar and selection, then symbols, then the ghost. The visible
    // columns serve as the extent too, so a collapsed selected row is marked across the view.
    DrawBackgroundTrack(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper,
                        firstCell, cellCount);
    DrawTrackSymbols(toolbox, control, x, y, cellWidth, rowSelected, cells, firstCell, cellCount, mapper);
    if (showGhost)
        DrawTrackGhost(toolbox, x, y, cellWidth, mapper);
}

void TL_Layer::DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl&, int x, int y, int cellWidth,
                                   bool rowSelected, TL_CellsSelection cells, int firstCell, int cellCount,
                                   const TL_TimelineMapper& mapper, int extentStart, int extentCount)
{
    const int start = m_track.GetStartFrame();
    const int length = m_track.GetNumberOfFrames();
    const int barFirst = mapper.GetMappedIndex(start);
    const int barLast = mapper.GetMappedIndex(start + length - 1);
    // With one column a frame, a bar over frames 5 to 14 seen from column 8 with 20 columns gives
    // first 8 and count 7. The left edge is then left out, since the bar goes on outside the view,
    // and the right edge is drawn because 8 + 7 - 1 is 14.
    const int first = std::max(firstCell, barFirst);
    const int count = std::min(barLast - first + 1, cellCount);
    if (length > 0 && count > 0) {
        const unsigned long bar = m_track.GetBarColor();
        toolbox->DrawBox(x + cellWidth * first, y, cellWidth * count, TL_LAYER_HEIGHT,
                         TL_GraphicToolbox::CreateLighterColor(bar), bar, TL_GraphicToolbox::CreateDarkerColor(bar),
                         first == barFirst, first + count - 1 == barLast, true, true, cellWidth);
    }
    if (!rowSelected)
        return;
    // Selected cells take the place of the black bars that mark a whole row.
    if (cells.IsCell()) {
        DrawTrackSelectedCells(toolbox, x, y, cellWidth, cells, firstCell, cellCount, mapper);
        return;
    }
    // With no bar in view the last column is set just before the first, which makes the span 0 and
    // ends the method below unless the row is collapsed.
    int spanFirst = first;
    int spanLast = length > 0 && count > 0 ? first + count - 1 : first - 1;
    // The extent is given in columns here and used without the mapper, unlike the frames that
    // DrawMiniBar() takes.
    if (IsCollapsed() && extentCount > 0) {
        spanFirst = extentStart;
        spanLast = std::max(spanLast, extentStart + extentCount - 1);
    }
    const int left = x + cellWidth * spanFirst;
    const int span = cellWidth * (spanLast - spanFirst + 1);
    if (span < 2)
        return;
    const int right = left + span - 1;
    if (ShouldDrawTopSelectionBar())
        for (int row = 0; row < 3; ++row)
            toolbox->DrawLine(left, y + row, right, y + row, 0x000000, 0);
    if (ShouldDrawBottomSelectionBar())
        for (int row = 16; row < 19; ++row)
            toolbox->DrawLine(left, y + row, right, y + row, 0x000000, 0);
}

void TL_Layer::DrawTrackSelectedCells(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth,
                                      const TL_CellsSelection& cells, int, int, const TL_TimelineMapper& mapper)
{
    if (!cells.IsCell())
        return;
    // The selection runs from s up to but not including e. Its last frame is mapped before 1 is
    // added, so the column holding that frame is covered in full.
    const int s = mapper.GetMappedIndex(cells.GetStartCell());
    const int e = mapper.GetMappedIndex(cells.GetStartCell() + cells.GetNumberOfCells() - 1) + 1;
    const int b0 = mapper.GetMappedIndex(m_track.GetStartFrame());
    // Rounded up so that a column the bar fills in part still counts as bar.
    const int b1 = mapper.GetMappedIndexCeil(m_track.GetStartFrame() + m_track.GetNumberOfFrames());
    // Fills columns from `from` up to but not including `to`, one pixel in at both sides: two
    // columns of 10 give 18 pixels. Empty ranges are skipped, so the calls below need no tests.
    auto run = [&](int from, int to, int top, int height, unsigned long colour) {
        if (to <= from)
            return;
        toolbox->DrawSolidRectangle(x + cellWidth * from + 1, y + top, cellWidth * (to - from) - 2, height, colour);
    };
    // Splits the selection into grey before the bar, black on it and grey after it. With one
    // column a frame, cells 3 to 12 over a bar from 5 to 9 give grey 3 to 4, black 5 to 9 and grey
    // 10 to 12.
    run(s, std::min(e, b0), 2, 14, 0xA0A0A0);
    run(std::max(s, b0), std::min(e, b1), 0, TL_LAYER_HEIGHT, 0x000000);
    run(std::max(s, b1), e, 2, 14, 0xA0A0A0);
}

void TL_Layer::DrawTrackSymbols(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                                bool rowSelected, const TL_CellsSelection& cells, int firstCell, int cellCount,
                                const TL_TimelineMapper& mapper)
{
    const int length = m_track.GetNumberOfFrames();
    if (length <= 0)
        return;
    const int barFirst = mapper.GetMappedIndex(m_track.GetStartFrame());
    const int barLast = mapper.GetMappedIndex(m_track.GetStartFrame() + length - 1);
    const int from = std::max(firstCell, barFirst);
    const int to = std::min(barLast, firstCell + cellCount - 1);
    for (int c = from; c <= to; ++c) {
        // The track's symbols are counted from the bar's first column, not from the view's.
        const int i = c - barFirst;
        // The frame is raised to at least 0 before it is compared with the selection.
        const bool selected = rowSelected && cells.IsCell() &&
                              cells.IsCellIncluded(std::max(0, mapper.GetReverseMappedIndex(c)));
        // A generic lambda, as exposure and frame symbols are of different types but need the same
        // steps. Window, parent, place and selection are set before each Draw(), so a symbol
        // carries nothing over from another paint.
        auto place = [&](auto* symbol) {
            symbol->SetBasicWindow(GetBasicWindow());
            symbol->SetParent(&control);
            symbol->SetPosition(c * cellWidth, 0);
            symbol->SetSize(cellWidth, TL_LAYER_HEIGHT);
            symbol->SetSelectMode(selected);
            symbol->Draw(toolbox, x, y, 0, 0, cellWidth, TL_LAYER_HEIGHT);
        };
        // Exposure comes first so that the frame symbol lies over it.
        if (TL_ExposureSymbol* exposure = m_track.GetExposureSymbol(i))
            place(exposure);
        if (TL_FrameSymbol* frame = m_track.GetFrameSymbol(i))
            place(frame);
    }
}

void TL_Layer::DrawTrackGhost(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, const TL_TimelineMapper& mapper)
{
    if (!HasGhost())
        return;
    const int first = mapper.GetMappedIndex(m_ghostStartFrame);
    const int last = mapper.GetMappedIndex(m_ghostStartFrame + m_ghostNumberOfFrames - 1);
    // Both ends are mapped and included: with one column a frame, a ghost of 3 frames from 10 ends
    // at 12 and is 3 columns wide.
    toolbox->DrawSolidRectangle(x + cellWidth * first, y + 2, cellWidth * (last - first + 1), 17, m_ghostColor);
}

void TL_Layer::DrawMiniBar(TL_GraphicToolbox* toolbox, TL_VisualControl&, int x, int y, int cellWidth, int firstCell,
                           int cellCount, const TL_TimelineMapper& mapper, int extentStart, int extentCount)
{
    if (extentCount < 1)
        return;
    // The extent comes in frames and is clipped to the view like the bar in DrawBackgroundTrack().
    // An end cut off by the view gets no edge, and step 0 means no ticks.
    const int extentFirst = mapper.GetMappedIndex(extentStart);
    const int extentLast = mapper.GetMappedIndex(extentStart + extentCount - 1);
    const int first = std::max(firstCell, extentFirst);
    const int count = std::min(extentLast - first + 1, cellCount);
    if (count <= 0)
        return;
    const unsigned long bar = m_track.GetBarColor();
    toolbox->DrawBox(x + cellWidth * first, y + 6, cellWidth * count, 6, TL_GraphicToolbox::CreateLighterColor(bar),
                     bar, TL_GraphicToolbox::CreateDarkerColor(bar), first == extentFirst,
                     first + count - 1 == extentLast, true, true, 0);
}

void TL_Layer::SetGhost(int start, int count, unsigned long color)
{
    m_ghostStartFrame = start;
    m_ghostNumberOfFrames = count;
    m_ghostColor = color;
}

// The colour may stay, as each SetGhost() brings its own.
void TL_Layer::RemoveGhost()
{
    m_ghostStartFrame = 0;
    m_ghostNumberOfFrames = 0;
}

void TL_Layer::DragBar(int offset, int frame, const TL_CellsSelection& cells, Flags /*flags*/)
{
    // Selected cells are dragged alone; without them the ghost is as long as the whole bar.
    // `offset` is how far into the dragged piece it was grabbed: frame 20 with offset 3 starts the
    // ghost at 17.
    const int count = cells.IsCell() ? cells.GetNumberOfCells() : m_track.GetNumberOfFrames();
    SetGhost(frame - offset, count, kGhostColor);
}

void TL_Layer::DropBar(int, int, const TL_CellsSelection&, Flags)
{
    RemoveGhost();
}

bool TL_Layer::CanDragBar(const TL_CellsSelection& cells, Flags /*flags*/) const
{
    return cells.IsCell();
}

void TL_Layer::DragStretchBarFromStart(int delta, Flags /*flags*/, int start, int count)
{
    // The last frame stays fixed and delta, 0 or less, counts back from it. With start 5 and count
    // 4 the last frame is 8; a delta of -6 gives a ghost of 7 frames from 2, still ending at 8.
    const int last = start + count - 1;
    SetGhost(last + delta, 1 - delta, kGhostColor);
}

void TL_Layer::DragStretchBarFromEnd(int span, Flags /*flags*/, int start)
{
    // The start stays fixed and span is the distance to the last frame, so start 5 and span 3
    // cover the four frames 5 to 8.
    SetGhost(start, span + 1, kGhostColor);
}

void TL_Layer::DropStretchBarFromStart(int, Flags)
{
    RemoveGhost();
}

void TL_Layer::DropStretchBarFromEnd(int, Flags)
{
    RemoveGhost();
}

void TL_Layer::DragOverwrite(int start, int count)
{
    // There is one ghost a layer, so this replaces one left by another drag.
    SetGhost(start, count, kGhostColor);
}

void TL_Layer::ClearOverwrite()
{
    RemoveGhost();
}

void TL_Layer::DragHandle(int offset, Flags /*flags*/)
{
    // Reaches from the bar's start to the handle, both included: start 5 and offset 4 give five
    // frames. A colour of its own sets it apart from a moved bar.
    SetGhost(m_track.GetStartFrame(), offset + 1, kHandleGhostColor);
}

void TL_Layer::DropHandle(int, Flags)
{
    RemoveGhost();
}

bool TL_Layer::GetToolTip(int /*frame*/, UT_String& /*text*/) const
{
    // No tip here; the text is left untouched.
    return false;
}

int TL_Layer::GetMaximumFrame(bool withGhost) const
{
    // The last frame, not the one after it: start 5 and 10 frames give 14, and a ghost over 12 to
    // 19 raises it to 19. An empty bar gives the frame before its start, so -1 when it starts at
    // 0.
    const int last = m_track.GetStartFrame() + m_track.GetNumberOfFrames() - 1;
    if (!withGhost || !HasGhost())
        return last;
    return std::max(last, m_ghostStartFrame + m_ghostNumberOfFrames - 1);
}

void TL_Layer::CancelGhostSelection()
{
    RemoveGhost();
}
