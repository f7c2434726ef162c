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

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class PL_FileSpec;
class flaDump;
class flaGeometryBackground;
class flaRead;
class flaSprite;
class ImportFont;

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
    // Told how far reading has come; false asks it to stop.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual bool Step(float fraction) = 0;
    };

    // Why the last read failed (or that it was cut short).
    enum ReadResult
    {
        eReadOk = 0,
        eReadUnreadable,   // the file could not be opened
        eReadNotSwf,       // bad signature or a length field too short
        eReadDecompress,   // a compressed body that does not inflate to its length
        eReadCancelled,    // the progress asked to stop (the movie is partial)
    };

    // Bounds that keep hostile files from costing more than their size: the
    // nesting of sprites walked, frames a StartSound may append past the
    // header's count, and the placements every frame snapshot holds.
    static constexpr int kMaxSpriteNesting = 64;
    static constexpr int kMaxAppendedFrames = 1024;
    static constexpr std::size_t kMaxPlacements = 1'000'000;

    // The SWF version written: PlaceObject3 and filters need 8.
    static constexpr unsigned char kVersionPlain = 6;
    static constexpr unsigned char kVersionFilters = 8;

    // The latest movie constructed, until it is deleted; then null. Atomic:
    // a movie may be deleted on another thread than the one reading the next.
    static std::atomic<flaMovie*> pCurrentMovie;

    flaMovie();
    virtual ~flaMovie();
    flaMovie(const flaMovie&) = delete;
    flaMovie& operator=(const flaMovie&) = delete;
    // No longer the current movie, nor is any of its sprites: called before
    // the movie is handed to another thread to be deleted.
    void ForgetCurrent() const;

    // The first character, or sound, added with the id (ids are fixed once
    // added); found through an index, as every placement asks for one.
    virtual flaCharacter* GetCharacter(int id) const;
    // Whether the character found by the id is a sprite, from a table kept
    // as characters are added: a placement then needs not visit it.
    bool IsSpriteCharacter(int id, const flaCharacter& character) const;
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
    // SWF numbers its definitions (shapes, pictures, fonts, texts, sounds,
    // sprites) and counts its frames in 16 bits: a movie with more of
    // either cannot be written.
    static constexpr int kLargestCharacterId = 65535;
    static constexpr int kLargestFrameCount = 65535;
    // The ids handed out so far.
    int GetDefinitionCount() const { return m_nextId - 1; }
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

    // Reading. Each answers false when the movie cannot be read; a read the
    // progress cancelled answers true with GetReadResult() eReadCancelled.
    bool ReadMovieFromFile(const PL_FileSpec& file, Progress* progress);
    bool ReadMovieFromBuffer(const unsigned char* data, int length, Progress* progress);
    bool ReadMovie(flaRead& reader, Progress* progress);
    ReadResult GetReadResult() const { return m_readResult; }
    void ParseTags(flaRead& reader, Progress* progress);
    void ParseShowFrame(flaRead& reader);
    void ParsePlaceObject(flaRead& reader);
    void ParsePlaceObject2(flaRead& reader);
    void ParseRemoveObject(flaRead& reader);
    void ParseRemoveObject2(flaRead& reader);
    void ParseDefineShape(flaRead& reader, bool alpha);
    void ParseDefineText(flaRead& reader);
    void ParseDefineSprite(flaRead& reader);
    void ParseDefineSound(flaRead& reader);
    void ReadSoundStartFromFile(flaRead& reader);
    void ParseSoundStreamHead(flaRead& reader);
    void ParseSoundStreamHead2(flaRead& reader);
    void ParseSoundStreamBlock(flaRead& reader);
    void ParseDefineBits(flaRead& reader);
    void ParseDefineBitsJPEG2(flaRead& reader);
    void ParseDefineBitsJPEG3(flaRead& reader);
    void ParseDefineBitsLossless(flaRead& reader);
    void ParseDefineBitsLossless2(flaRead& reader);
    void ParseDefineFont(flaRead& reader);
    void ParseDefineFont2(flaRead& reader);
    void ParseDefineFontInfo(flaRead& reader);
    void ParseDefineFontInfo2(flaRead& reader);
    // Files a font record by its tag code (10, 13, 48, 62); takes it over.
    void AddImportFont(ImportFont* record, int tagCode);
    // Turns the font records read into fonts.
    void buildBloatedFonts();
    void AddToUnsupportedList(flaUnsupported::UnsupportedElement element) { GetUnsupported().AddUnsupportedElement(element); }
    // Bakes the matrices that never change into their characters and moves
    // the origin of the others to the frame's centre; false for a sprite.
    virtual bool PreProsessStaticCharacters();

    const std::vector<std::unique_ptr<flaSound>>& GetSounds() const { return m_sounds; }
    const std::vector<std::unique_ptr<flaFont>>& GetBloatedFonts() const { return m_bloatedFonts; }
    const std::vector<std::unique_ptr<flaBitsLossless>>& GetLossless() const { return m_lossless; }
    const std::vector<std::unique_ptr<flaBitsLossless2>>& GetLossless2() const { return m_lossless2; }
    // The streamed sound of a read movie (null when there is none).
    flaSound* GetReadStream() const { return m_readStream; }
    // The header's frame count of a read movie.
    int GetHeaderFrameCount() const { return m_headerFrameCount; }
    // True when a bound of reading dropped content (placements, frames).
    bool IsReadBounded() const { return m_bounded; }
    // The movie whose bounds a sprite shares while it is read.
    virtual flaMovie* GetRootMovie() { return this; }
    // What reading may still make (kept by the root movie).
    std::size_t m_placementsLeft = kMaxPlacements;
    std::size_t m_framesLeft = 0;
    bool m_bounded = false;

    bool m_protect = false;
    bool m_preloader = false;
    bool m_paletteFlag = false;

protected:
    // The frames, for a sprite's writer: with the previous frame, stream
    // blocks and sound starts (sprites) or definitions (the movie).
    std::vector<std::unique_ptr<flaFrame>> m_frames;
    std::vector<std::unique_ptr<flaCharacter>> m_characters;
    flaStreamedSound m_streamed;
    // Keeps the sound and indexes it by its id.
    void KeepSound(std::unique_ptr<flaSound> sound);

    bool TakePlacements(std::size_t count);
    int m_headerFrameCount = 0;

private:
    // SWF ids are 16-bit: a table for those, a map for any others.
    std::vector<flaCharacter*> m_characterTable;
    // Beside it: whether each is a sprite.
    std::vector<bool> m_spriteTable;
    std::unordered_map<int, flaCharacter*> m_characterIndex;
    std::unordered_map<int, flaSound*> m_soundIndex;
    int m_currentFrame = 0;
    flaSound* m_readStream = nullptr;
    ReadResult m_readResult = eReadOk;
    std::vector<std::unique_ptr<ImportFont>> m_fontRecords[4];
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
