#pragma once

// flaMovie: one SWF movie in memory: header values, frames, the dictionary
// of characters, sounds, fonts and bitmaps, the streamed sound and the
// program's palette tag. The export fills one frame by frame and writes it
// with DumpMovieToFile; a sprite is itself a movie.

#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/Swf/Model/FL_Text.h"

#include <map>
#include <memory>
#include <vector>

class PL_FileSpec;
class flaDump;
class flaGeometryBackground;

// Kinds of content met while reading that the import cannot take, each once.
class flaUnsupported
{
public:
    struct UnsupportedElement
    {
        int m_kind = 0;
    };
    void AddUnsupportedElement(UnsupportedElement element);
    std::vector<UnsupportedElement>::const_iterator GetUnsupportedElementBegin() const { return m_list.begin(); }
    std::vector<UnsupportedElement>::const_iterator GetUnsupportedElementEnd() const { return m_list.end(); }
    int GetUnsupportedElementCount() const { return int(m_list.size()); }

private:
    std::vector<UnsupportedElement> m_list;
};

class flaMovie
{
public:
    // The SWF version written: PlaceObject3 and filters need 8.
    static constexpr unsigned char kVersionPlain = 6;
    static constexpr unsigned char kVersionFilters = 8;

    // The latest movie constructed, until it is deleted; then null.
    static flaMovie* pCurrentMovie;

    flaMovie();
    virtual ~flaMovie();
    flaMovie(const flaMovie&) = delete;
    flaMovie& operator=(const flaMovie&) = delete;

    virtual flaCharacter* GetCharacter(int id) const;
    virtual flaSound* GetSound(int id) const;
    virtual flaUnsupported& GetUnsupported() { return m_unsupported; }

    void SetFrameRate(int rate);
    unsigned GetFrameRate() const { return m_frameRate; }
    void SetFrameSize(int w, int h);
    void GetFrameSize(int& w, int& h) const
    {
        w = m_width;
        h = m_height;
    }
    double GetAspectRatio() const { return m_aspect; }
    int GetNewCharacterId() { return m_nextId++; }
    int AddNewCharacter(flaCharacter* character);
    int AddSound(flaSound* sound);
    void AddJPEG(flaBitsJpegBase* bitmap);
    void AddLossless(flaBitsLossless* bitmap);
    void AddLossless2(flaBitsLossless2* bitmap);
    const flaJPEGContainer& GetJPEGs() const { return m_jpegs; }
    void CreateFrames(int n);
    int GetFrameCount() const { return int(m_frames.size()); }
    flaFrame* GetFrame(int index);
    const flaFrame* GetFrame(int index) const;
    void RemoveFramesToEnd(int index);
    int GetCharacterCount() const { return int(m_characters.size()); }
    flaCharacter* GetCharacterAt(int index) const { return m_characters[std::size_t(index)].get(); }

    flaFont& getFont(const fontInfo& info);
    flaFont* getFont(int id) const;
    flaFont* getBloatedFont(int id) const;
    void AddBloatedFont(std::unique_ptr<flaFont> font);

    flaPalette* GetPaletteInformation() { return m_paletteFlag ? m_custom.GetPaletteInformation() : nullptr; }
    const flaPalette* GetExistingPaletteInformation() const { return m_custom.GetExistingPaletteInformation(); }
    flaQVData& GetCustomData() { return m_custom; }

    void ActivateStreamedSoundExport(int samplesPerFrame);
    const flaStreamedSound& GetStreamedSound() const { return m_streamed; }
    // Paints the frame's background colour, when it differs from frame 0's,
    // with the background shape at depth 1.
    void ForceBackgroundColour(int frameIndex);

    void SetJPEGTables(std::vector<unsigned char> tables) { m_jpegTables = std::move(tables); }
    int JPEGCopyTableSize() const;
    void JPEGCopyTable(unsigned char* out) const;

    // True when any frame, here or in a sprite placed here, needs PlaceObject3.
    bool UsesFilters() const;

    int DumpHeaderToBuffer(flaDump& writer);
    void DumpAllBitmap(flaDump& writer);
    int DumpMovieToBuffer(flaDump& writer);
    // Writes the movie and stores it; false when the file could not be
    // written (the previous file then stays whole).
    bool DumpMovieToFile(const PL_FileSpec& file, flaDump& writer, bool& compress);
    // The header, the body and the End tag into the writer, without storing.
    void DumpMovie(flaDump& writer);

    void AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level);

    bool m_protect = false;
    bool m_preloader = false;
    bool m_paletteFlag = false;

protected:
    // The frames, for a sprite's writer: with the previous frame, stream
    // blocks and sound starts (sprites) or definitions (the movie).
    std::vector<std::unique_ptr<flaFrame>> m_frames;
    std::vector<std::unique_ptr<flaCharacter>> m_characters;
    flaStreamedSound m_streamed;

private:
    int m_currentFrame = 0;
    flaDisplayList m_displayList;
    std::map<fontInfo, flaFont> m_fonts;
    std::vector<std::unique_ptr<flaFont>> m_bloatedFonts;
    std::vector<std::unique_ptr<flaSound>> m_sounds;
    std::vector<unsigned char> m_jpegTables;
    flaJPEGContainer m_jpegs;
    std::vector<std::unique_ptr<flaBitsLossless>> m_lossless;
    std::vector<std::unique_ptr<flaBitsLossless2>> m_lossless2;
    unsigned m_frameRate = 24;
    int m_width = 640;
    int m_height = 480;
    double m_aspect = 640.0 / 480.0;
    flaUnsupported m_unsupported;
    int m_nextId = 1;
    flaGeometryBackground* m_background = nullptr;
    flaQVData m_custom;
};
