/*
 * Draws the marks of one frame cell from a symbol's type and selection flag. The cell's size comes
 * from the width and height arguments, while the symbol's own position is added to the given
 * origin. Peg marks come from a prebuilt catalog with one symbol for each combination of four
 * frame types.
 */
#include "GUI/TimelineControls/TL_FrameSymbols.h"

#include "GUI/TimelineControls/TL_GraphicToolbox.h"

namespace {

constexpr unsigned long kWhite = 0xFFFFFF;
constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kGrey = 0x646464;
// Red is the low byte, so this is a dark red.
constexpr unsigned long kChildKey = 0x0000C0;

} // namespace

void TL_ExposureSymbol::Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int width, int height)
{
    if (!m_selectMode || m_type == eEmpty)
        return;
    const int l = x + GetPositionX();
    const int t = y + GetPositionY();
    const int r = l + width - 1;
    const int b = t + height;
    toolbox->DrawLine(l, t, r, t, kWhite, 0);
    toolbox->DrawLine(l, b, r, b, kWhite, 0);
    // The sides show where a run starts and ends: new, same and last together form one box closed
    // at both ends, with a short tick at the lower right of the first two cells. A single frame
    // gets both sides.
    if (m_type == eNewDrawing || m_type == eSingleFrame)
        toolbox->DrawLine(l, t, l, b, kWhite, 0);
    if (m_type == eLastOfRun || m_type == eSingleFrame)
        toolbox->DrawLine(r, t, r, b, kWhite, 0);
    if (m_type == eSameDrawing || m_type == eNewDrawing)
        toolbox->DrawLine(r, b - 3, r, b, kWhite, 0);
}

void TL_KeyFrameSymbol::Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int width, int height)
{
    const int l = x + GetPositionX();
    const int t = y + GetPositionY();
    // A cell of 8 by 20 gets a block 4 wide and 7 high.
    toolbox->DrawSolidRectangle(l + 2, t + 6, width - 4, height - 13, IsSelected() ? kWhite : kBlack);
}

void TL_PegSymbol::Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int w, int h)
{
    // eNothing is 0, so the four types can be tested as flags.
    if (!m_motion && !m_rotation && !m_scale && !m_child)
        return;
    const int l = x + GetPositionX();
    const int t = y + GetPositionY();
    auto colour = [this](FrameType type) { return IsSelected() ? kWhite : type == eKeyFrame ? kBlack : kGrey; };

    // A child's key replaces the motion bar unless motion has a key of its own, and it keeps its
    // colour when selected. A child that is only interpolating draws nothing.
    if (m_motion != eKeyFrame && m_child == eKeyFrame)
        toolbox->DrawSolidRectangle(l + 2, t + 6, w - 4, h - 12, kChildKey);
    else if (m_motion == eInterpolating)
        toolbox->DrawSolidRectangle(l, t + 7, w, h - 15, colour(m_motion));
    else if (m_motion == eKeyFrame)
        toolbox->DrawSolidRectangle(l + 2, t + 6, w - 4, h - 12, colour(m_motion));

    if (m_rotation == eInterpolating) {
        // The line fills the whole width, so it joins up with the neighbouring cells.
        toolbox->DrawLine(l, t + 3, l + w - 1, t + 3, colour(m_rotation), 0);
    } else if (m_rotation == eKeyFrame) {
        // Cells of 5 pixels or less drop the shorter outer row of the key.
        if (w > 5)
            toolbox->DrawLine(l + 3, t + 2, l + w - 4, t + 2, colour(m_rotation), 0);
        toolbox->DrawLine(l + 2, t + 3, l + w - 3, t + 3, colour(m_rotation), 0);
    }

    if (m_scale == eInterpolating) {
        toolbox->DrawLine(l, t + h - 5, l + w - 1, t + h - 5, colour(m_scale), 0);
    } else if (m_scale == eKeyFrame) {
        // The rotation key mirrored: the longer row comes first and the shorter one lies below it.
        toolbox->DrawLine(l + 2, t + h - 4, l + w - 3, t + h - 4, colour(m_scale), 0);
        if (w > 5)
            toolbox->DrawLine(l + 3, t + h - 3, l + w - 4, t + h - 3, colour(m_scale), 0);
    }
}

void TL_PegSymbol::BuildSymbolCatalog(std::vector<std::unique_ptr<TL_PegSymbol>>& catalog)
{
    // A filled catalog is left alone, so repeated calls cost nothing and keep existing symbol
    // pointers valid.
    if (!catalog.empty())
        return;
    catalog.reserve(kCatalogSize);
    // The nesting must match CatalogIndex, with motion changing fastest. A motion key with
    // interpolating rotation has index 3 + 2 = 5 and is the sixth symbol appended; reordering the
    // loops would make lookups return the wrong marks.
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 3; ++s)
            for (int r = 0; r < 3; ++r)
                for (int m = 0; m < 3; ++m)
                    catalog.push_back(std::make_unique<TL_PegSymbol>(FrameType(m), FrameType(r), FrameType(s),
                                                                    FrameType(c)));
}
