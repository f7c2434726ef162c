#pragma once

// Per-frame marks inside a bar: exposure runs of drawings, effect keys and
// the key and interpolation marks of pegs, bones and skeletons. Instances
// are shared through class-wide catalogs, so position, size and select mode
// are scratch state the row sets right before each Draw.

#include "GUI/TimelineControls/TL_VisualControl.h"

#include <memory>
#include <vector>

class TL_FrameSymbol : public TL_GenericVisualControl
{
public:
    TL_FrameSymbol()
        : TL_GenericVisualControl(nullptr)
    {}
    ~TL_FrameSymbol() override = default;
    void SetSelectMode(bool selected) { m_selectMode = selected; }
    bool IsSelected() const { return m_selectMode; }

private:
    bool m_selectMode = false;
};

// Drawn only in select mode, in white over the selected cells' black.
class TL_ExposureSymbol : public TL_GenericVisualControl
{
public:
    enum SymbolType : int {
        eEmpty = 0,
        eSameDrawing = 1,
        eNewDrawing = 2,
        eLastOfRun = 3,
        eSingleFrame = 4,
    };

    explicit TL_ExposureSymbol(SymbolType type)
        : TL_GenericVisualControl(nullptr)
        , m_type(type)
    {}
    ~TL_ExposureSymbol() override = default;
    void SetSelectMode(bool selected) { m_selectMode = selected; }
    bool IsSelected() const { return m_selectMode; }
    SymbolType GetSymbolType() const { return m_type; }
    void Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int width, int height) override;

private:
    bool m_selectMode = false;
    SymbolType m_type;
};

// A block in the middle of the cell.
class TL_KeyFrameSymbol : public TL_FrameSymbol
{
public:
    void Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int width, int height) override;
};

// Motion in the middle, rotation along the top, scale along the bottom:
// blocks and bars at keys, thin grey lines while interpolating.
class TL_PegSymbol : public TL_FrameSymbol
{
public:
    enum FrameType : int { eNothing = 0, eInterpolating = 1, eKeyFrame = 2 };
    static constexpr int kCatalogSize = 81;

    TL_PegSymbol(FrameType motion, FrameType rotation, FrameType scale, FrameType child)
        : m_motion(motion)
        , m_rotation(rotation)
        , m_scale(scale)
        , m_child(child)
    {}
    void Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int width, int height) override;

    FrameType GetMotion() const { return m_motion; }
    FrameType GetRotation() const { return m_rotation; }
    FrameType GetScale() const { return m_scale; }
    FrameType GetChild() const { return m_child; }

    // Where (m, r, s, c) sits in a catalog: c * 27 + s * 9 + r * 3 + m.
    static int CatalogIndex(FrameType motion, FrameType rotation, FrameType scale, FrameType child)
    {
        return child * 27 + scale * 9 + rotation * 3 + motion;
    }
    // Appends the 81 combinations in index order to an empty catalog.
    static void BuildSymbolCatalog(std::vector<std::unique_ptr<TL_PegSymbol>>& catalog);

private:
    FrameType m_motion;
    FrameType m_rotation;
    FrameType m_scale;
    FrameType m_child;
};
