/*
 * Holds one movie in memory and writes it out as SWF. Characters, sounds, bitmaps and fonts handed
 * in become the movie's own, while the id tables keep plain pointers to what those lists own. The
 * frames must be complete before DumpMovie runs, because the header it writes first takes its
 * version and frame count from them. DumpMovieToBuffer follows with bitmaps, fonts and frames, and
 * sets the header's length once the last tag is out. Lookups answer null for an unknown id or
 * index, and the reading code relies on that.
 */
#include "Service/Swf/Model/FL_Movie.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Sprite.h"

#include <algorithm>
#include <cstring>

std::atomic<flaMovie*> flaMovie::pCurrentMovie{nullptr};

void flaUnsupported::AddUnsupportedElement(UnsupportedElement element)
{
    for (const UnsupportedElement& known : m_list)
        if (known.m_kind == element.m_kind)
            return;
    m_list.push_back(element);
}

flaMovie::flaMovie()
{
    // A sprite is a movie too, so constructing one makes it the current movie in place of its
    // parent.
    pCurrentMovie = this;
}

flaMovie::~flaMovie()
{
    flaMovie* self = this;
    // Clears the pointer only while it still names this movie; a newer movie stays current.
    pCurrentMovie.compare_exchange_strong(self, nullptr);
}

void flaMovie::ForgetCurrent() const
{
    const flaMovie* current = pCurrentMovie.load();
    if (!current)
        return;
    if (current == this) {
        pCurrentMovie = nullptr;
        return;
    }
    // The current movie may be a sprite kept here or nested deeper, so the search goes down
    // through the sprites. A movie outside this tree stays current.
    for (const auto& character : m_characters)
        if (character && character->IsSprite())
            static_cast<const flaSprite*>(character.get())->ForgetCurrent();
}

flaCharacter* flaMovie::GetCharacter(int id) const
{
    if (id < 0)
        return nullptr;
    if (std::size_t(id) < m_characterTable.size())
        return m_characterTable[std::size_t(id)];
    // Ids up to 65535 are only ever filed in the table, so a miss there is final and the map need
    // not be searched.
    if (id <= 0xFFFF)
        return nullptr;
    const auto found = m_characterIndex.find(id);
    return found == m_characterIndex.end() ? nullptr : found->second;
}

bool flaMovie::IsSpriteCharacter(int id, const flaCharacter& character) const
{
    // The table answers only when it holds this very character. One that is kept elsewhere, or
    // that came second with a taken id, is asked itself.
    if (id >= 0 && std::size_t(id) < m_characterTable.size() && m_characterTable[std::size_t(id)] == &character)
        return m_spriteTable[std::size_t(id)];
    return character.IsSprite();
}

flaSound* flaMovie::GetSound(int id) const
{
    const auto found = m_soundIndex.find(id);
    return id < 0 || found == m_soundIndex.end() ? nullptr : found->second;
}

void flaMovie::KeepSound(std::unique_ptr<flaSound> sound)
{
    // A sound with a negative id, such as a read stream with -1, is kept but cannot be found by
    // id. The pointer must be taken before the move below empties the unique_ptr.
    if (sound->GetId() >= 0)
        m_soundIndex.emplace(sound->GetId(), sound.get());
    m_sounds.push_back(std::move(sound));
}

void flaMovie::SetFrameRate(int rate)
{
    // A rate outside 1 to 100 is ignored and the previous one stays, 24 if none was set.
    if (rate >= 1 && rate <= 100)
        m_frameRate = unsigned(rate);
}

void flaMovie::SetFrameSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    m_width = w;
    m_height = h;
    m_aspect = double(w) / double(h);
}

int flaMovie::AddNewCharacter(flaCharacter* character)
{
    // The movie owns the character from here on; the caller must not delete it.
    m_characters.emplace_back(character);
    const int id = character->GetId();
    if (id >= 0 && id <= 0xFFFF) {
        // Both tables grow together, so an index valid in one is valid in the other: id 300 makes
        // each 301 long.
        if (m_characterTable.size() <= std::size_t(id)) {
            m_characterTable.resize(std::size_t(id) + 1, nullptr);
            m_spriteTable.resize(std::size_t(id) + 1, false);
        }
        // A second character with a taken id is still owned by m_characters, but lookups keep
        // giving the first.
        if (!m_characterTable[std::size_t(id)]) {
            m_characterTable[std::size_t(id)] = character;
            m_spriteTable[std::size_t(id)] = character->IsSprite();
        }
    } else {
        m_characterIndex.emplace(id, character);
    }
    return id;
}

int flaMovie::AddSound(flaSound* sound)
{
    // A sound added again must not get a second owner, which would delete it twice.
    for (const auto& known : m_sounds)
        if (known.get() == sound)
            return sound->GetId();
    if (sound->GetId() == -1)
        sound->SetId(GetNewCharacterId());
    KeepSound(std::unique_ptr<flaSound>(sound));
    return sound->GetId();
}

void flaMovie::AddJPEG(flaBitsJpegBase* bitmap)
{
    if (bitmap->m_id == -1)
        bitmap->m_id = GetNewCharacterId();
    m_jpegs.emplace_back(bitmap);
}

void flaMovie::AddLossless(flaBitsLossless* bitmap)
{
    m_lossless.emplace_back(bitmap);
}

void flaMovie::AddLossless2(flaBitsLossless2* bitmap)
{
    m_lossless2.emplace_back(bitmap);
}

void flaMovie::CreateFrames(int n)
{
    for (int i = 0; i < n; ++i)
        m_frames.push_back(std::make_unique<flaFrame>());
}

flaFrame* flaMovie::GetFrame(int index)
{
    return index >= 0 && index < GetFrameCount() ? m_frames[std::size_t(index)].get() : nullptr;
}

const flaFrame* flaMovie::GetFrame(int index) const
{
    return index >= 0 && index < GetFrameCount() ? m_frames[std::size_t(index)].get() : nullptr;
}

void flaMovie::RemoveFramesToEnd(int index)
{
    // The frame at index goes too: with ten frames, index 4 leaves frames 0 to 3.
    if (index >= 0 && index < GetFrameCount())
        m_frames.resize(std::size_t(index));
}

flaFont& flaMovie::getFont(const fontInfo& info)
{
    // An id is used up only when the font is new. The reference stays valid as more fonts are
    // added, since a map does not move its elements.
    auto it = m_fonts.find(info);
    if (it == m_fonts.end())
        it = m_fonts.emplace(info, flaFont(GetNewCharacterId(), info)).first;
    return it->second;
}

flaFont* flaMovie::getFont(int id) const
{
    for (const auto& [info, font] : m_fonts)
        if (font.getId() == id)
            return const_cast<flaFont*>(&font);
    return nullptr;
}

flaFont* flaMovie::getBloatedFont(int id) const
{
    for (const auto& font : m_bloatedFonts)
        if (font->getId() == id)
            return font.get();
    return nullptr;
}

void flaMovie::AddBloatedFont(std::unique_ptr<flaFont> font)
{
    m_bloatedFonts.push_back(std::move(font));
}

void flaMovie::ActivateStreamedSoundExport(int samplesPerFrame)
{
    m_streamed.Activate(static_cast<unsigned short>(std::clamp(samplesPerFrame, 0, 65535)));
}

void flaMovie::ForceBackgroundColour(int frameIndex)
{
    if (frameIndex < 1)
        return;
    flaFrame* frame = GetFrame(frameIndex);
    const flaFrame* first = GetFrame(0);
    if (!frame || !first)
        return;
    const unsigned char* colour = frame->GetBackGroundColor();
    if (std::memcmp(colour, first->GetBackGroundColor(), 4) == 0)
        return;
    // One shape serves every frame that needs it. The movie owns it as a character, and each
    // frame's colour travels in the colour transform of its placement.
    if (!m_background) {
        m_background = new flaGeometryBackground(GetNewCharacterId());
        AddNewCharacter(m_background);
    }
    flaCharacterInfo info(m_background, 1, flaMatrix(), -1);
    info.SetColorTransform(flaColorXForm(1, 1, 1, 1, colour[0], colour[1], colour[2], colour[3]));
    frame->PlaceNewCharacterInFrame(info);
}

int flaMovie::JPEGCopyTableSize() const
{
    // Leaves out the last two bytes, where a JPEG stream has its end marker, so that picture data
    // can follow the tables: 100 bytes give 98.
    return m_jpegTables.size() < 2 ? 0 : int(m_jpegTables.size()) - 2;
}

void flaMovie::JPEGCopyTable(unsigned char* out) const
{
    const int size = JPEGCopyTableSize();
    if (size > 0)
        std::memcpy(out, m_jpegTables.data(), std::size_t(size));
}

bool flaMovie::UsesFilters() const
{
    for (const auto& frame : m_frames)
        if (frame->UsesFilters())
            return true;
    return false;
}

int flaMovie::DumpHeaderToBuffer(flaDump& writer)
{
    writer.DataU8('F');
    writer.DataU8('W');
    writer.DataU8('S');
    writer.DataU8(UsesFilters() ? kVersionFilters : kVersionPlain);
    // Only holds the place of the file length, which DumpMovieToBuffer fills in at the end.
    writer.DataU32(2500);
    // The frame box is written in twentieths of a pixel, with one bit more than the larger side
    // needs, for the sign. 640 by 480 gives 12800 by 9600; 12800 takes 14 bits, so n is 15.
    const int w = 20 * m_width;
    const int h = 20 * m_height;
    const int n = flaDump::GetBitNumber(std::max(w, h)) + 1;
    writer.UB(std::uint32_t(n), 5);
    writer.SB(0, n);
    writer.SB(w, n);
    writer.SB(0, n);
    writer.SB(h, n);
    // The rate is 8.8 fixed point with no fraction: 24 is written as 0x1800.
    writer.DataU16(static_cast<unsigned short>(m_frameRate << 8));
    writer.DataU16(static_cast<unsigned short>(m_frames.size()));
    return 1;
}

void flaMovie::DumpAllBitmap(flaDump& writer)
{
    if (!m_jpegTables.empty()) {
        // Tag code 8 with 63 in the six length bits, (8 << 6) | 63, which announces a 32-bit
        // length next.
        writer.DataU16(0x023F);
        writer.DataU32(static_cast<unsigned long>(m_jpegTables.size()));
        writer.ChunkDump(m_jpegTables.data(), unsigned(m_jpegTables.size()));
    }
    for (const auto& bitmap : m_jpegs)
        bitmap->DumpInFile(writer);
    for (const auto& bitmap : m_lossless)
        bitmap->DumpInFile(writer);
    for (const auto& bitmap : m_lossless2)
        bitmap->DumpInFile(writer);
}

int flaMovie::DumpMovieToBuffer(flaDump& writer)
{
    if (m_protect)
        writer.DataU16(0x0600);
    DumpAllBitmap(writer);
    for (const auto& [info, font] : m_fonts)
        font.DumpCharacterInFile(writer);
    m_streamed.DumpHeader(writer);
    const flaFrame* previous = nullptr;
    // With a preloader, DumpMovie has already written the actions of frames 0 and 1, so the body
    // starts at frame 2, which then has no previous frame.
    for (std::size_t i = m_preloader ? 2 : 0; i < m_frames.size(); ++i) {
        const flaFrame& frame = *m_frames[i];
        if (m_streamed.IsActive() && frame.GetStreamedSound())
            m_streamed.DumpBlock(writer, *frame.GetStreamedSound());
        for (int s = 0; s < frame.GetSoundCount(); ++s) {
            const flaSoundInfo& event = frame.GetSound(s);
            // The sound's definition goes out before the event that starts it; an event whose
            // sound is unknown is left out.
            if (flaSound* sound = GetSound(event.GetSoundId())) {
                sound->DumpSoundInFile(writer);
                event.DumpSoundStartInFile(writer);
            }
        }
        frame.DumpFrameInFile(writer, previous, true);
        previous = &frame;
    }
    if (m_paletteFlag)
        m_custom.Dump(writer);
    writer.DataU16(0);
    // The length counts everything up to and including the End tag, so it is taken after that tag.
    // It is stored lowest byte first, behind the four bytes of signature and version.
    const std::uint32_t length = writer.GetCurrentPosition();
    const unsigned char bytes[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                    static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    writer.FixData(4, bytes, 32, 32, false);
    return 1;
}

void flaMovie::DumpMovie(flaDump& writer)
{
    DumpHeaderToBuffer(writer);
    if (m_preloader) {
        for (int i = 0; i < 2; ++i)
            if (const flaFrame* frame = GetFrame(i))
                frame->DumpActionsToBuffer(writer);
    }
    DumpMovieToBuffer(writer);
}

bool flaMovie::DumpMovieToFile(const PL_FileSpec& file, flaDump& writer, bool& compress)
{
    DumpMovie(writer);
    return writer.WriteFileOnDisk(file, compress);
}

void flaMovie::AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level)
{
    for (const auto& frame : m_frames)
        frame->AssociateCharacterMatrices(matrices, level);
}
