#pragma once

// The program-wide frame numbering: plain frame numbers labelled every ten
// frames, or feet of 16 frames. Frame indices count from 0.

class UT_TimeUnits
{
public:
    enum eTimeUnits : int { eFrames = 1, eFeet = 2 };

    static UT_TimeUnits& GetInstance();
    virtual ~UT_TimeUnits() = default;

    void SetNumberingSystem(eTimeUnits system) { m_system = system; }
    eTimeUnits GetNumberingSystem() const { return m_system; }

    int GetLabelDelta() const;
    bool ShouldLabelCell(int frame) const;
    int GetCellColorIndex(int frame) const;
    // Writes the label into `buffer` (24 bytes always suffice); returns its length.
    int GetFrameLabel(int frame, char* buffer) const;

private:
    UT_TimeUnits() = default;
    eTimeUnits m_system = eFrames;
};
