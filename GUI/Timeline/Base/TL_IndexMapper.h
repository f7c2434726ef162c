#pragma once

// How frames of the scene lay out in the tracks' columns.

class TL_IndexMapper
{
public:
    virtual ~TL_IndexMapper() = default;
    // The column that shows the frame.
    virtual int GetMappedIndex(int frame) const = 0;
    // The frame divided by the column width, rounded up.
    virtual int GetMappedIndexCeil(int frame) const = 0;
    // The first frame of a column.
    virtual int GetReverseMappedIndex(int cell) const = 0;
    // The last frame of a column.
    virtual int GetMappedFrame(int cell) const = 0;
};

// Columns of a fixed number of frames each (1 after construction). The
// divisions truncate toward zero.
class TL_TimelineMapper : public TL_IndexMapper
{
public:
    void SetFramesPerCell(int n) { m_framesPerCell = n; }
    int GetFramesPerCell() const { return m_framesPerCell; }

    int GetMappedIndex(int frame) const override { return frame / m_framesPerCell; }
    int GetMappedIndexCeil(int frame) const override { return (frame + m_framesPerCell - 1) / m_framesPerCell; }
    int GetReverseMappedIndex(int cell) const override { return cell * m_framesPerCell; }
    int GetMappedFrame(int cell) const override { return (cell + 1) * m_framesPerCell - 1; }

private:
    int m_framesPerCell = 1;
};
