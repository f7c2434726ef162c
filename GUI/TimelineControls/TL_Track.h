#pragma once

// The bar of one timeline row: its frames, its exposure range, its colours,
// one frame symbol and one exposure symbol per frame (shared catalog
// entries, never owned), and the boxes drawn as the bar of element, media
// and sequenced effect rows. Colours are 0xBBGGRR.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

class TL_ExposureSymbol;
class TL_FrameSymbol;

// One symbol per frame, stored as a one-byte index into the few distinct
// catalog entries a track uses: a rebuild clears and fills these for every
// frame of every row, and bytes keep that pass within the memory a plain
// byte array per row would take. More than 255 distinct symbols switch the
// column to plain pointers.
template <class Symbol>
class TL_SymbolColumn
{
public:
    void Reset(std::size_t size)
    {
        m_lastSymbol = nullptr;
        m_lastCode = 0;
        if (m_wide.empty()) {
            m_codes.assign(size, 0);
        } else {
            m_wide.assign(size, nullptr);
            m_codes.clear();
        }
        m_size = size;
    }
    std::size_t Size() const { return m_size; }
    void Set(std::size_t i, Symbol* symbol)
    {
        if (!m_wide.empty()) {
            m_wide[i] = symbol;
            return;
        }
        if (symbol != m_lastSymbol) {
            const std::size_t n = m_palette.size();
            std::size_t c = 0;
            while (c < n && m_palette[c] != symbol)
                ++c;
            if (c == n) {
                Add(i, symbol);
                return;
            }
            m_lastSymbol = symbol;
            m_lastCode = static_cast<unsigned char>(c);
        }
        m_codes[i] = m_lastCode;
    }
    Symbol* Get(std::size_t i) const { return m_wide.empty() ? m_palette[m_codes[i]] : m_wide[i]; }
    // Entries from through to - 1, all one symbol.
    void Fill(std::size_t from, std::size_t to, Symbol* symbol)
    {
        if (from >= to)
            return;
        Set(from, symbol);
        if (m_wide.empty())
            std::fill(m_codes.begin() + std::ptrdiff_t(from) + 1, m_codes.begin() + std::ptrdiff_t(to), m_lastCode);
        else
            std::fill(m_wide.begin() + std::ptrdiff_t(from) + 1, m_wide.begin() + std::ptrdiff_t(to), symbol);
    }
    // The byte that stands for the symbol, for a caller that sets one of a
    // few symbols on every frame; false once the column holds pointers.
    bool Code(Symbol* symbol, unsigned char& code)
    {
        if (!m_wide.empty())
            return false;
        for (std::size_t c = 0; c < m_palette.size(); ++c)
            if (m_palette[c] == symbol) {
                code = static_cast<unsigned char>(c);
                return true;
            }
        if (m_palette.size() >= 256)
            return false;
        m_palette.push_back(symbol);
        code = static_cast<unsigned char>(m_palette.size() - 1);
        return true;
    }
    // i below Size(); code from Code() while it still answers true.
    void SetCode(std::size_t i, unsigned char code) { m_codes[i] = code; }

private:
    // A symbol the column has not held yet.
    void Add(std::size_t i, Symbol* symbol)
    {
        if (m_palette.size() < 256) {
            m_palette.push_back(symbol);
            m_lastSymbol = symbol;
            m_lastCode = static_cast<unsigned char>(m_palette.size() - 1);
            m_codes[i] = m_lastCode;
            return;
        }
        // Out of codes: every entry becomes its pointer.
        m_wide.resize(m_size);
        for (std::size_t k = 0; k < m_size; ++k)
            m_wide[k] = m_palette[m_codes[k]];
        m_codes.clear();
        m_codes.shrink_to_fit();
        m_wide[i] = symbol;
    }

    std::vector<unsigned char> m_codes;
    // Code 0 is no symbol.
    std::vector<Symbol*> m_palette{nullptr};
    std::vector<Symbol*> m_wide;
    std::size_t m_size = 0;
    Symbol* m_lastSymbol = nullptr;
    unsigned char m_lastCode = 0;
};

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
        assert(i >= 0 && i < int(m_frameSymbols.Size()));
        if (i >= 0 && i < int(m_frameSymbols.Size()))
            m_frameSymbols.Set(std::size_t(i), symbol);
    }
    TL_FrameSymbol* GetFrameSymbol(int i) const;
    // Entries from through to - 1, clamped to the track.
    void FillFrameSymbols(int from, int to, TL_FrameSymbol* symbol)
    {
        const int size = int(m_frameSymbols.Size());
        m_frameSymbols.Fill(std::size_t(from < 0 ? 0 : from), std::size_t(to > size ? size : to < 0 ? 0 : to), symbol);
    }
    void SetExposureSymbol(int i, TL_ExposureSymbol* symbol)
    {
        assert(i >= 0 && i < int(m_exposureSymbols.Size()));
        if (i >= 0 && i < int(m_exposureSymbols.Size()))
            m_exposureSymbols.Set(std::size_t(i), symbol);
    }
    TL_ExposureSymbol* GetExposureSymbol(int i) const;
    // The exposure column itself, for a rebuild that writes one of a few
    // marks per frame.
    TL_SymbolColumn<TL_ExposureSymbol>& GetExposureColumn() { return m_exposureSymbols; }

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
    TL_SymbolColumn<TL_FrameSymbol> m_frameSymbols;
    TL_SymbolColumn<TL_ExposureSymbol> m_exposureSymbols;
    std::vector<std::pair<int, int>> m_backgroundBoxes;

    static unsigned long ms_defaultBackgroundColor;
};
