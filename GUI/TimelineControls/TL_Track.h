#pragma once

// The bar of one timeline row: its frames, its exposure range, its colours,
// one frame symbol and one exposure symbol per frame (shared catalog
// entries, never owned), and the boxes drawn as the bar of element, media
// and sequenced effect rows. Colours are 0xBBGGRR.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

class TL_ExposureSymbol;
class TL_FrameSymbol;

class TL_Track
{
public:
    TL_Track(int start, int numberOfFrames, unsigned long barColor, bool hasBackgroundColor,
             unsigned long backgroundColor);
    virtual ~TL_Track() = default;

    int GetStartFrame() const { return m_startFrame; }
    int GetNumberOfFrames() const { return m_numberOfFrames; }
    int GetExposureStartFrame() const { return m_exposureStartFrame; }
    int GetExposureNumberOfFrames() const { return m_exposureNumberOfFrames; }
    void SetExposureStartFrame(int frame) { m_exposureStartFrame = frame; }
    void SetExposureNumberOfFrames(int n) { m_exposureNumberOfFrames = n; }
    unsigned long GetBarColor() const { return m_barColor; }
    void SetBarColor(unsigned long color) { m_barColor = color; }

    void SetStartFrame(int frame, bool alsoExposure);
    // Empties every symbol entry and drops the boxes; callers refill them.
    void SetNumberOfFrames(int n, bool alsoExposure);

    void SetBackgroundColor(unsigned long color);
    void ResetBackgroundColor() { m_hasBackgroundColor = false; }
    bool HasBackgroundColor() const { return m_hasBackgroundColor; }
    // The track's own colour, else the class-wide default as it is now.
    unsigned long GetBackgroundColor() const;
    static void SetDefaultBackgroundColor(unsigned long color) { ms_defaultBackgroundColor = color; }
    static unsigned long GetDefaultBackgroundColor() { return ms_defaultBackgroundColor; }

    // i in 0 .. GetNumberOfFrames() - 1; entry i is frame start + i.
    // Inline: a rebuild sets one of each per frame of every row.
    void SetFrameSymbol(int i, TL_FrameSymbol* symbol)
    {
        assert(i >= 0 && i < int(m_frameSymbols.size()));
        if (i >= 0 && i < int(m_frameSymbols.size()))
            m_frameSymbols[std::size_t(i)] = symbol;
    }
    TL_FrameSymbol* GetFrameSymbol(int i) const;
    void SetExposureSymbol(int i, TL_ExposureSymbol* symbol)
    {
        assert(i >= 0 && i < int(m_exposureSymbols.size()));
        if (i >= 0 && i < int(m_exposureSymbols.size()))
            m_exposureSymbols[std::size_t(i)] = symbol;
    }
    TL_ExposureSymbol* GetExposureSymbol(int i) const;

    void AddBackgroundBox(int first, int count) { m_backgroundBoxes.emplace_back(first, count); }
    const std::vector<std::pair<int, int>>& GetBackgroundBoxes() const { return m_backgroundBoxes; }

private:
    int m_startFrame;
    int m_numberOfFrames;
    int m_exposureStartFrame;
    int m_exposureNumberOfFrames;
    unsigned long m_barColor;
    bool m_hasBackgroundColor;
    unsigned long m_backgroundColor;
    std::vector<TL_FrameSymbol*> m_frameSymbols;
    std::vector<TL_ExposureSymbol*> m_exposureSymbols;
    std::vector<std::pair<int, int>> m_backgroundBoxes;

    static unsigned long ms_defaultBackgroundColor;
};
