// Reading a SWF file into a movie: the header, the tag walk that rebuilds
// frame snapshots through a running display list, the definitions, and the
// content the import cannot take, listed once by kind.

#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Model/FL_Text.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QtGlobal>

#include <fstream>
#include <new>

namespace {

// The kind of unsupported content a tag code stands for; -1 when the code
// is read or skipped silently.
int UnsupportedKind(int code)
{
    // Codes that share a kind appear as one entry in the list: 33 and 37 both give 0. Kinds 4 and
    // 28 have no code here, because ParsePlaceObject2 reports them from its flags.
    switch (code) {
    case 33:
    case 37:
        return 0;
    case 46:
        return 1;
    case 12:
        return 2;
    case 7:
    case 17:
    case 23:
    case 34:
        return 3;
    case 40:
        return 6;
    case 43:
        return 7;
    case 3:
        return 8;
    case 56:
        return 9;
    case 57:
        return 10;
    case 58:
        return 11;
    case 59:
        return 12;
    case 60:
        return 13;
    case 61:
        return 14;
    case 64:
        return 15;
    case 65:
        return 16;
    case 66:
        return 17;
    case 69:
        return 18;
    case 70:
        return 19;
    case 71:
        return 20;
    case 73:
        return 21;
    case 74:
        return 22;
    case 75:
        return 23;
    case 77:
        return 24;
    case 78:
        return 25;
    case 83:
        return 26;
    case 84:
        return 27;
    default:
        return -1;
    }
}

// Reads a tag header; false when the header or the body crosses `end` (the
// walk then ends as at an End tag).
bool NextTag(flaRead& reader, unsigned end, int& code)
{
    if (reader.GetPosition() >= end)
        return false;
    // An overrun left by the previous tag's body must not be taken for one in this header.
    reader.ClearOverrun();
    code = reader.GetTag();
    if (reader.Overrun())
        return false;
    // The sum is made in 64 bits. In 32 bits, position 100 plus length 0xFFFFFFFF would wrap to 99
    // and pass the test.
    const unsigned long long tagEnd = (unsigned long long)reader.GetPosition() + reader.GetTagLength();
    return tagEnd <= end;
}

} // namespace

bool flaMovie::TakePlacements(std::size_t count)
{
    // Sprites draw on the root movie's budget, so nesting does not multiply it. A snapshot is
    // taken whole or not at all: with 300 left, one of 301 is refused and the 300 stay for a
    // smaller one.
    flaMovie* root = GetRootMovie();
    if (count > root->m_placementsLeft) {
        root->m_bounded = true;
        return false;
    }
    root->m_placementsLeft -= count;
    return true;
}

bool flaMovie::ReadMovieFromFile(const PL_FileSpec& file, Progress* progress)
{
    std::ifstream in;
    file.get_fstream(in, std::ios::in | std::ios::binary);
    if (!in.good()) {
        m_readResult = eReadUnreadable;
        return false;
    }
    // The reader is made inside the try, so a failure in its constructor is also reported as
    // eReadNotSwf. What was read before an exception stays in the movie.
    try {
        flaRead reader(in);
        return ReadMovie(reader, progress);
    } catch (const std::exception&) {
        qDebug("Some error while importing SWF");
        m_readResult = eReadNotSwf;
        return false;
    }
}

bool flaMovie::ReadMovieFromBuffer(const unsigned char* data, int length, Progress* progress)
{
    try {
        flaRead reader(length, data);
        return ReadMovie(reader, progress);
    } catch (const std::exception&) {
        qDebug("Some error while importing SWF");
        m_readResult = eReadNotSwf;
        return false;
    }
}

bool flaMovie::ReadMovie(flaRead& reader, Progress* progress)
{
    m_readResult = eReadOk;
    try {
        // This comes before the signature test, which accepts only the uncompressed form FWS. A
        // failure here has its own result, apart from the general eReadNotSwf of the callers.
        reader.Decompress();
    } catch (const flaRead::dekompressError&) {
        qDebug("Compressed SWF could not be decompressed");
        m_readResult = eReadDecompress;
        return false;
    }
    reader.SetPosition(0);
    unsigned char header[8];
    reader.GetHeader(header);
    if (header[0] != 'F' || header[1] != 'W' || header[2] != 'S') {
        qDebug("ERROR: Illegal Header - not a Shockwave Flash File");
        m_readResult = eReadNotSwf;
        return false;
    }
    reader.SetVersion(header[3]);
    const std::uint32_t length = std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 |
                                 std::uint32_t(header[6]) << 16 | std::uint32_t(header[7]) << 24;
    if (length <= 20) {
        qDebug("ERROR: file size is too short");
        m_readResult = eReadNotSwf;
        return false;
    }
    SRECT rect;
    reader.GetRect(&rect);
    const unsigned rate = reader.GetWord();
    const unsigned count = reader.GetWord();
    // The high byte holds the whole frames per second and the fraction is dropped: 0x0C80, which
    // is 12.5, gives 12. SetFrameRate ignores values outside 1 to 100, so the default can remain.
    SetFrameRate(int(rate >> 8));
    const long long dx = (long long)rect.xmax - rect.xmin;
    const long long dy = (long long)rect.ymax - rect.ymin;
    // The box is in twentieths of a pixel: 12800 by 9600 gives 640 by 480. A side under 20 would
    // round to zero and spoil the division for the translation scale below, so the size then stays
    // as it was.
    if (dx >= 20 && dy >= 20 && dx / 20 <= 0x7FFFFFFF && dy / 20 <= 0x7FFFFFFF) {
        m_width = int(dx / 20);
        m_height = int(dy / 20);
    }
    // A box without extent keeps the frame's own proportions.
    m_aspect = dx > 0 && dy > 0 ? double(dx) / double(dy) : double(m_width) / double(m_height);
    m_headerFrameCount = int(count);
    CreateFrames(int(count));
    // The allowance for frames appended later grows with the file: 10,000 bytes allow 85,536. The
    // frames announced in the header are made before this and do not count against it.
    m_framesLeft = 65536 + 2 * std::size_t(reader.GetDataSize());
    // Turns translations into fractions of the frame's width: 6400 at a width of 640 becomes 6400
    // / 12800 = 0.5. It must be set before the tags are walked, since placements read their
    // matrices there.
    reader.SetTranslationScale(1.0f / (20.0f * float(m_width)));
    ParseTags(reader, progress);
    // Runs after a cancelled read as well, so that a partial movie has its matrices in the same
    // form as a whole one.
    PreProsessStaticCharacters();
    return true;
}

void flaMovie::ParseTags(flaRead& reader, Progress* progress)
{
    const unsigned end = reader.GetDataSize();
    for (;;) {
        // A Protect tag ends the walk here, one round after it was met. What came before it is
        // kept.
        if (m_protect)
            return;
        if (progress) {
            float f = end ? float(reader.GetPosition()) / float(end) : 1.0f;
            if (f > 1.0f)
                f = 1.0f;
            if (!progress->Step(f)) {
                m_readResult = eReadCancelled;
                return;
            }
        }
        int code = 0;
        if (!NextTag(reader, end, code))
            return;
        // Taken before the handler runs, because a handler moves the reader and may walk tags of
        // its own.
        const unsigned tagEnd = reader.GetTagEnd();
        switch (code) {
        case 0:
            return;
        case 1:
            ParseShowFrame(reader);
            break;
        case 2:
        case 22:
            ParseDefineShape(reader, false);
            break;
        case 32:
            ParseDefineShape(reader, true);
            break;
        case 4:
            ParsePlaceObject(reader);
            break;
        case 5:
            ParseRemoveObject(reader);
            break;
        case 6:
            ParseDefineBits(reader);
            break;
        case 8: {
            // The buffer takes the rest of the tag. A later tables tag replaces these, so they are
            // not gathered up.
            std::vector<unsigned char> tables(reader.BytesLeft());
            reader.ReadRestOfTagData(tables.data());
            SetJPEGTables(std::move(tables));
            break;
        }
        case 9: {
            const unsigned char r = static_cast<unsigned char>(reader.GetByte());
            const unsigned char g = static_cast<unsigned char>(reader.GetByte());
            const unsigned char b = static_cast<unsigned char>(reader.GetByte());
            // The colour belongs to the frame still being built. Past the last frame there is
            // nothing to hold it and it is dropped. The tag carries no alpha, hence 255.
            if (flaFrame* frame = GetFrame(m_currentFrame))
                frame->SetBackGroundColor(r, g, b, 255);
            break;
        }
        case 10:
            ParseDefineFont(reader);
            break;
        case 48:
            ParseDefineFont2(reader);
            break;
        case 11:
            ParseDefineText(reader);
            break;
        case 13:
            ParseDefineFontInfo(reader);
            break;
        case 62:
            ParseDefineFontInfo2(reader);
            break;
        case 14:
            ParseDefineSound(reader);
            break;
        case 15:
            ReadSoundStartFromFile(reader);
            break;
        case 18:
            ParseSoundStreamHead(reader);
            break;
        case 45:
            ParseSoundStreamHead2(reader);
            break;
        case 19:
            ParseSoundStreamBlock(reader);
            break;
        case 20:
            ParseDefineBitsLossless(reader);
            break;
        case 36:
            ParseDefineBitsLossless2(reader);
            break;
        case 21:
            ParseDefineBitsJPEG2(reader);
            break;
        case 35:
            ParseDefineBitsJPEG3(reader);
            break;
        case 24:
            m_protect = true;
            break;
        case 26:
            ParsePlaceObject2(reader);
            break;
        case 28:
            ParseRemoveObject2(reader);
            break;
        case 39:
            ParseDefineSprite(reader);
            break;
        case 731:
            m_custom.Read(reader);
            break;
        default:
            if (const int kind = UnsupportedKind(code); kind >= 0)
                AddToUnsupportedList({kind});
            break;
        }
        // Whatever the handler read, the walk goes on at the end of this tag. That lets handlers
        // return early and leave fields unread. The limit is widened first, so that the next
        // header can be read.
        reader.SetLimit(reader.GetDataSize());
        reader.SetPosition(tagEnd);
    }
}

// Gives the current frame a snapshot of the running display list. The list is not emptied, so a
// character placed once appears in each following frame until it is removed.
void flaMovie::ParseShowFrame(flaRead&)
{
    std::vector<flaCharacterInfo>& entries = m_displayList.Entries();
    if (flaFrame* frame = GetFrame(m_currentFrame)) {
        if (TakePlacements(entries.size())) {
            frame->PlaceCharactersInFrame(entries);
            // Entries age only after a snapshot has been taken, so a character shown in three
            // frames in a row has an age one higher in each.
            for (flaCharacterInfo& info : entries)
                info.SetAge(info.GetAge() + 1);
        }
    }
    // Counts on even when the frame does not exist or its snapshot was refused, so that later tags
    // still meet their own frame number.
    ++m_currentFrame;
}

void flaMovie::ParsePlaceObject(flaRead& reader)
{
    const int id = int(reader.GetWord());
    const int depth = int(reader.GetWord());
    flaMatrix matrix;
    matrix.ReadFromFile(reader);
    flaCharacter* character = GetCharacter(id);
    // A placement of an undefined character is dropped; ParseTags skips the rest of its body.
    if (!character)
        return;
    flaCharacterInfo info(character, depth, matrix, -1, IsSpriteCharacter(id, *character), id);
    // This tag has no flag for a colour transform. Bytes left after the matrix are the only sign
    // of one.
    if (reader.BytesLeft() > 0) {
        flaColorXForm cx;
        cx.ReadFromFile(reader, false);
        info.SetColorTransform(cx);
    }
    m_displayList.Add(info);
}

void flaMovie::ParsePlaceObject2(flaRead& reader)
{
    // The flags tell which fields follow, and the fields come in a fixed order. Each one present
    // must be read, even if its value is not used, or the next would be read from the wrong place.
    const unsigned flags = reader.GetByte();
    const int depth = int(reader.GetWord());
    int id = -1;
    if (flags & 0x02)
        id = int(reader.GetWord());
    flaMatrix matrix;
    if (flags & 0x04)
        matrix.ReadFromFile(reader);
    flaColorXForm cx;
    if (flags & 0x08)
        cx.ReadFromFile(reader, true);
    // The values behind 0x10 and 0x20 are read and dropped only to reach the clip depth.
    if (flags & 0x10)
        reader.GetWord();
    if (flags & 0x20)
        reader.GetString();
    int clipDepth = 0;
    if (flags & 0x40) {
        clipDepth = int(reader.GetWord());
        AddToUnsupportedList({4});
    }
    // Content behind this flag is noted but not read. It comes last, so no other field is lost.
    if (flags & 0x80)
        AddToUnsupportedList({28});

    // Changes only what the tag carries. With flags 0x05 the entry at that depth gets a new matrix
    // and keeps its character, colour transform and clip depth.
    auto update = [&](flaCharacterInfo& info) {
        if (flags & 0x04)
            info.SetMatrix(matrix);
        if (flags & 0x08)
            info.SetColorTransform(cx);
        if (flags & 0x40)
            info.SetClipDepth(clipDepth);
    };
    // Without a character id the tag can only change what already lies at the depth; on an empty
    // depth it does nothing.
    if (!(flags & 0x02)) {
        if (flaCharacterInfo* info = m_displayList.Get(depth))
            update(*info);
        return;
    }
    flaCharacter* character = GetCharacter(id);
    if (!character)
        return;
    const bool sprite = IsSpriteCharacter(id, *character);
    // Both flags set means the character at the depth is exchanged. Flags 0x03 swap it and leave
    // matrix and colour as they were, while 0x07 also brings a new matrix.
    if (flags & 0x01) {
        if (flaCharacterInfo* info = m_displayList.Get(depth)) {
            info->SetCharacter(character, sprite, id);
            update(*info);
        }
        return;
    }
    // A new placement without a matrix of its own gets the default one.
    flaCharacterInfo info(character, depth, matrix, -1, sprite, id);
    update(info);
    m_displayList.Add(info);
}

void flaMovie::ParseRemoveObject(flaRead& reader)
{
    const int id = int(reader.GetWord());
    const int depth = int(reader.GetWord());
    // The id only has to be known; the entry is found by its depth.
    if (GetCharacter(id))
        m_displayList.Remove(depth);
}

void flaMovie::ParseRemoveObject2(flaRead& reader)
{
    m_displayList.Remove(int(reader.GetWord()));
}

void flaMovie::ParseDefineShape(flaRead& reader, bool alpha)
{
    const int id = int(reader.GetWord());
    // The geometry reads the rest of the body, so the id has to be read before it. If the id is
    // already taken, lookups go on giving the earlier character.
    AddNewCharacter(new flaGeometry(id, reader, alpha));
}

void flaMovie::ParseDefineText(flaRead& reader)
{
    const int id = int(reader.GetWord());
    AddNewCharacter(new flaTextGeometry(id, reader));
}

void flaMovie::ParseDefineSprite(flaRead& reader)
{
    const int id = int(reader.GetWord());
    // The sprite is filed only when its constructor has returned, so while that runs its id cannot
    // lead back to itself. Constructing it also makes it the current movie.
    AddNewCharacter(new flaSprite(id, this, reader));
}

void flaMovie::ParseDefineSound(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundFromFile(reader);
    // KeepSound leaves the id as the file gave it, where AddSound would replace -1 by a new one.
    KeepSound(std::move(sound));
}

void flaMovie::ReadSoundStartFromFile(flaRead& reader)
{
    flaSoundInfo info;
    info.Read(reader);
    if (info.IsStop() || !GetSound(info.GetSoundId()))
        return;
    if (m_currentFrame >= GetFrameCount()) {
        // A sound starting far past the announced frames does not make
        // frames for every ShowFrame in between.
        const int wanted = m_currentFrame + 1 - GetFrameCount();
        flaMovie* root = GetRootMovie();
        if (m_currentFrame >= m_headerFrameCount + kMaxAppendedFrames || std::size_t(wanted) > root->m_framesLeft) {
            root->m_bounded = true;
            return;
        }
        root->m_framesLeft -= std::size_t(wanted);
        CreateFrames(wanted);
    }
    if (flaFrame* frame = GetFrame(m_currentFrame))
        frame->PlaceSoundInFrame(info);
}

void flaMovie::ParseSoundStreamHead(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundStreamFromFile(0, reader);
    // The stream has no id of its own. With -1 it stays out of the index, where it could hide a
    // defined sound.
    sound->SetId(-1);
    // Set while the local pointer still holds the sound. The movie owns it; m_readStream only
    // points to it, and a later head tag points it at another.
    m_readStream = sound.get();
    KeepSound(std::move(sound));
}

void flaMovie::ParseSoundStreamHead2(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundStreamFromFile(1, reader);
    sound->SetId(-1);
    m_readStream = sound.get();
    KeepSound(std::move(sound));
}

void flaMovie::ParseSoundStreamBlock(flaRead& reader)
{
    flaFrame* frame = GetFrame(m_currentFrame);
    // A block needs a stream head before it and a frame to lie in; otherwise it is skipped.
    if (!frame || !m_readStream)
        return;
    frame->PlaceStreamedSoundInFrame(m_readStream->ReadSoundStreamBlockFromFile(reader));
}

void flaMovie::ParseDefineBits(flaRead& reader)
{
    // DefineBits pictures keep their coding tables apart from their data, in the movie's JPEG
    // tables, so this kind is given the movie. The two kinds below are not.
    auto* bitmap = new flaBitsJpeg(this);
    bitmap->ReadFromFile(reader);
    AddJPEG(bitmap);
}

void flaMovie::ParseDefineBitsJPEG2(flaRead& reader)
{
    auto* bitmap = new flaBitsJpeg2;
    bitmap->ReadFromFile(reader);
    AddJPEG(bitmap);
}

void flaMovie::ParseDefineBitsJPEG3(flaRead& reader)
{
    auto* bitmap = new flaBitsJpeg3;
    bitmap->ReadFromFile(reader);
    AddJPEG(bitmap);
}

void flaMovie::ParseDefineBitsLossless(flaRead& reader)
{
    auto* bitmap = new flaBitsLossless;
    bitmap->ReadFromFile(reader);
    AddLossless(bitmap);
}

void flaMovie::ParseDefineBitsLossless2(flaRead& reader)
{
    auto* bitmap = new flaBitsLossless2;
    bitmap->ReadFromFile(reader);
    AddLossless2(bitmap);
}

void flaMovie::ParseDefineFont(flaRead& reader)
{
    auto* record = new ImportDefineFont;
    record->ReadFromFile(reader);
    AddImportFont(record, 10);
}

void flaMovie::ParseDefineFont2(flaRead& reader)
{
    auto* record = new ImportDefineFont2;
    record->ReadFromFile(reader);
    AddImportFont(record, 48);
}

void flaMovie::ParseDefineFontInfo(flaRead& reader)
{
    auto* record = new ImportDefineFontInfo;
    record->ReadFromFile(reader);
    AddImportFont(record, 13);
}

void flaMovie::ParseDefineFontInfo2(flaRead& reader)
{
    auto* record = new ImportDefineFontInfo2;
    record->ReadFromFile(reader);
    AddImportFont(record, 62);
}

void flaMovie::AddImportFont(ImportFont* record, int tagCode)
{
    // Owned from the first line, so a record with an unknown code is deleted on return.
    std::unique_ptr<ImportFont> owned(record);
    switch (tagCode) {
    case 10:
        // The place in m_fontRecords fixes the record's type: 0 and 1 hold fonts, 2 and 3 font
        // infos. buildBloatedFonts casts by that index, so the two must change together.
        m_fontRecords[0].push_back(std::move(owned));
        break;
    case 48:
        m_fontRecords[1].push_back(std::move(owned));
        break;
    case 13:
        m_fontRecords[2].push_back(std::move(owned));
        break;
    case 62:
        m_fontRecords[3].push_back(std::move(owned));
        break;
    default:
        qDebug("Invalid SWF font tag code");
        break;
    }
}

void flaMovie::buildBloatedFonts()
{
    // Fonts are built before any info is applied, because the second pass finds its font by id
    // among those built here. The order of the tags in the file therefore does not matter.
    for (int list = 0; list < 2; ++list) {
        for (auto& record : m_fontRecords[list]) {
            std::unique_ptr<flaFont> font = list == 0 ? static_cast<ImportDefineFont&>(*record).buildBloated()
                                                      : static_cast<ImportDefineFont2&>(*record).buildBloated();
            if (font)
                AddBloatedFont(std::move(font));
        }
        // With the records gone, a second call does not build the same fonts again.
        m_fontRecords[list].clear();
    }
    for (int list = 2; list < 4; ++list) {
        for (auto& record : m_fontRecords[list]) {
            flaFont* font = getBloatedFont(int(record->getId()));
            if (font)
                static_cast<ImportDefineFontInfo&>(*record).buildBloated(*font);
            else if (list == 2)
                qDebug("Cannot match DefineFontInfo (font id %u) to any previously defined font", record->getId());
            else
                qDebug("Cannot match DefineFontInfo2 (font id %u) to any previously defined font", record->getId());
        }
        m_fontRecords[list].clear();
    }
}

bool flaMovie::PreProsessStaticCharacters()
{
    using Kind = flaCharacterMatrices::Kind;
    const float a = float(m_aspect);
    // The frame is one unit wide and 1/a high, so T moves by half of each: for 640 by 480, by -0.5
    // and -0.375. U is the opposite move.
    const flaMatrix T(1, 0, 0, 1, -0.5f, -0.5f / a);
    const flaMatrix U(1, 0, 0, 1, 0.5f, 0.5f / a);
    flaCharacterMatrices matrices;
    // Collects the placements of each character, in sprites too. It must run before any matrix is
    // changed below.
    AssociateCharacterMatrices(matrices, 0);
    // Which characters stay put; those get their placement baked in.
    for (const auto& character : m_characters) {
        flaCharacterMatrices::Placements* placements = matrices.Find(character.get());
        if (!placements || !placements->first)
            continue;
        // Only a character with the same matrix in all its placements can have it baked in; one
        // differing placement makes it moving. A sprite counts as moving even if it stays put.
        if (character->IsSprite() || !placements->same) {
            placements->kind = Kind::eMoving;
            continue;
        }
        flaMatrix baked;
        baked.Multiply(*placements->first, T);
        character->SetTransformation(baked);
        placements->kind = Kind::eStatic;
    }
    // The main timeline's placements of the others move their origin, frame
    // by frame as they lie in memory; a baked character's placements become
    // plain (inside sprites, the half-stage shift).
    const flaMatrix plain;
    for (const auto& frame : m_frames) {
        std::size_t place = 0;
        for (auto& [depth, info] : frame->GetDisplay()) {
            // The counter must step for every entry, even one that is then skipped, since FindAt
            // looks by position in the display. It starts again at 0 in each frame.
            const flaCharacterMatrices::Placements* placements = matrices.FindAt(place++, info.GetCharacter());
            if (!placements)
                continue;
            if (placements->kind == Kind::eStatic) {
                info.SetMatrix(plain);
            } else if (placements->kind == Kind::eMoving) {
                // A copy, because the matrix is both a factor and the result. The shift adds to
                // what is there, so running this method again would move these placements twice.
                const flaMatrix m = info.GetMatrix();
                info.GetMatrix().Multiply(m, T);
            }
        }
    }
    // Inside sprites only the baked characters change; moving ones keep the matrix they were read
    // with. U is set, not multiplied in, so meeting a placement twice does no harm.
    for (flaSprite* sprite : matrices.WalkedSprites())
        for (const auto& frame : static_cast<flaMovie*>(sprite)->m_frames)
            for (auto& [depth, info] : frame->GetDisplay()) {
                const flaCharacterMatrices::Placements* placements =
                    info.GetCharacter() ? matrices.Find(info.GetCharacter()) : nullptr;
                if (placements && placements->kind == Kind::eStatic)
                    info.SetMatrix(U);
            }
    return true;
}
