#pragma once

// Frame-type cursors: frame after frame, whether a function has a key here
// (2), interpolates (1) or does nothing (0). Each NextSymbol() answers the
// current frame and moves on by one, so a bar costs one pass over its
// frames and the function's points. The functions must stay unchanged
// while a cursor walks them.

#include "GUI/TimelineControls/TL_FrameSymbols.h"

#include <cstddef>
#include <vector>

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;

class TL_FrameTypeCursor2D
{
public:
    // A null function gives 0 at every frame.
    TL_FrameTypeCursor2D(CFunctionBase* function, int startFrame);
    TL_PegSymbol::FrameType NextSymbol();
    // Past the final key: 0 at every frame from here on.
    bool IsDone() const { return m_last < 0 && m_next >= m_end; }
    // Frames from the next frame walked to the next key, which may change
    // the answer; INT_MAX with no key ahead. Until then every frame gives
    // the same answer, so they can be skipped.
    int FramesToNextKey() const;
    void Skip(int frames)
    {
        if (!IsDone())
            m_frame += frames;
    }

private:
    CFunctionBase const* m_function;
    int m_frame;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    // Index of the last key passed; -1 for none.
    long m_last = -1;
};

// Only points locked in time are keys of a motion path; the others shape
// it in space and are stepped over.
class TL_FrameTypeCursor3D
{
public:
    TL_FrameTypeCursor3D(C3DFunction* path, int startFrame);
    TL_PegSymbol::FrameType NextSymbol();
    bool IsDone() const { return m_last < 0 && m_next >= m_end; }
    int FramesToNextKey() const;
    void Skip(int frames)
    {
        if (!IsDone())
            m_frame += frames;
    }

private:
    void Pass();

    C3DFunction const* m_path;
    int m_frame;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    long m_last = -1;
};

// 2 where some peg below the parent has a key, else 0. Children walk in
// step with the parent's frames.
class TL_FrameTypeChildPegCursor
{
public:
    TL_FrameTypeChildPegCursor(AS_CompositionOrder* order, AS_PegLevelBase* parent);
    TL_PegSymbol::FrameType NextSymbol();
    bool IsDone() const;
    int FramesToNextKey() const;
    void Skip(int frames);

private:
    std::vector<TL_FrameTypeCursor3D> m_paths;
    std::vector<TL_FrameTypeCursor2D> m_functions;
};

// 2 where some bone below a bone or a skeleton has a key, else 0.
class TL_FrameTypeChildBoneCursor
{
public:
    TL_FrameTypeChildBoneCursor(AS_CompositionOrder* order, AS_DopeSheetLevelObj* parent);
    TL_PegSymbol::FrameType NextSymbol();
    bool IsDone() const;
    int FramesToNextKey() const;
    void Skip(int frames);

private:
    std::vector<TL_FrameTypeCursor2D> m_functions;
};
