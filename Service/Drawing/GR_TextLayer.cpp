/*
 * Keeps formatted text as one byte stream, in which data records hold 16-bit character units and
 * tags switch the format of what follows. The cursor reads and changes the bytes; it tracks a
 * record position, an offset inside a data record, a character index, the total and the format
 * summed from the tags before it. The selection formats a range by placing tags at its edges
 * through that cursor, and the layer drops its cached drawing when text changes. Indices count
 * characters and not tags, so setCursor can find a place again after tags come or go.
 */
#include "Service/Drawing/GR_TextLayer.h"

#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// From this version a text layer stores its page sub-layer.
constexpr int kVersionPageSubLayer = 64;

std::uint32_t ReadU32(GR_TextLayer::TextStream const& s, std::size_t at)
{
    // Least significant byte first. Nothing is checked here: the caller must know that four bytes
    // exist from at, through RecordSize or a length test of its own.
    return std::uint32_t(s[at]) | std::uint32_t(s[at + 1]) << 8 | std::uint32_t(s[at + 2]) << 16
           | std::uint32_t(s[at + 3]) << 24;
}

void WriteU32(GR_TextLayer::TextStream& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> TagBytes(GR_TextLayer::CharFormatToken_ token, std::uint64_t payload, int width)
{
    // The token byte comes first, then the payload with its lowest byte first. The value 300 in
    // width 4 gives the token followed by 44, 1, 0, 0, five bytes in total; width 8 gives nine.
    std::vector<unsigned char> bytes{static_cast<unsigned char>(token)};
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<unsigned char>(payload >> (8 * i)));
    return bytes;
}

// Whether the state already has what the one-byte tag sets.
bool Sets(unsigned char token, GR_TextLayer::TextCursor::TextCursorState const& s)
{
    // The two tags of one attribute give opposite answers for the same state. Tags with a payload
    // fall to the default and are compared through ValueOf instead.
    switch (token) {
    case GR_TextLayer::eBoldOn: return s.bold;
    case GR_TextLayer::eBoldOff: return !s.bold;
    case GR_TextLayer::eItalicOn: return s.italic;
    case GR_TextLayer::eItalicOff: return !s.italic;
    case GR_TextLayer::eSubscriptOn: return s.subscript;
    case GR_TextLayer::eSubscriptOff: return !s.subscript;
    case GR_TextLayer::eSuperscriptOn: return s.superscript;
    case GR_TextLayer::eSuperscriptOff: return !s.superscript;
    case GR_TextLayer::eKerningOn: return s.kerningOn;
    case GR_TextLayer::eKerningOff: return !s.kerningOn;
    default: return false;
    }
}

// The pair partner of a one-byte tag; 0 for none.
unsigned char PartnerOf(unsigned char token)
{
    // Partners are found by adding or subtracting one, so each pair must stay adjacent in the
    // token enumeration with "on" first. SetFlagAtCursor depends on the same layout.
    switch (token) {
    case GR_TextLayer::eBoldOn: case GR_TextLayer::eItalicOn: case GR_TextLayer::eSubscriptOn:
    case GR_TextLayer::eSuperscriptOn: case GR_TextLayer::eKerningOn: return static_cast<unsigned char>(token + 1);
    case GR_TextLayer::eBoldOff: case GR_TextLayer::eItalicOff: case GR_TextLayer::eSubscriptOff:
    case GR_TextLayer::eSuperscriptOff: case GR_TextLayer::eKerningOff: return static_cast<unsigned char>(token - 1);
    default: return 0;
    }
}

long long ValueOf(unsigned char token, GR_TextLayer::TextCursor::TextCursorState const& s)
{
    // The wide return type lets one comparison serve unsigned, signed and 64-bit fields; a kerning
    // of -20 stays -20.
    switch (token) {
    case GR_TextLayer::eFontSize: return s.size;
    case GR_TextLayer::eKerningAmount: return s.kerning;
    case GR_TextLayer::eFillColor: return s.fillColor;
    case GR_TextLayer::eFontId: return s.fontId;
    default: return 0;
    }
}

[[noreturn]] void ThrowBadStream(CPersistentStore const& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

} // namespace

bool GR_TextLayer::TextCursor::TextCursorState::operator==(TextCursorState const& o) const
{
    return bold == o.bold && italic == o.italic && subscript == o.subscript && superscript == o.superscript
           && kerningOn == o.kerningOn && kerning == o.kerning && size == o.size && fillColor == o.fillColor
           && fontId == o.fontId;
}

// Cursor primitives.

GR_TextLayer::TextCursor::TextCursor(TextStream& stream)
    : m_stream(&stream)
{
    // The cursor keeps the stream's address, so the stream must outlive it. Text already present
    // is counted at once, which makes m_total right before the first edit.
    m_stream->Reserve16();
    CountTotal();
}

// Gives the length of the whole record including its tag byte, or 0 both at the end of the stream
// and where a record is unknown or cut short. Walks stop on 0 and then compare the position with
// the stream size to tell a finished walk from a damaged one.
std::size_t GR_TextLayer::TextCursor::RecordSize(std::size_t at) const
{
    TextStream const& s = *m_stream;
    if (at >= s.size() || s[at] > eFontId)
        return 0;
    if (s[at] != eDataRecord)
        return at + uiParamSize[s[at]] <= s.size() ? uiParamSize[s[at]] : 0;
    if (at + 5 > s.size())
        return 0;
    // Two characters take 5 + 2 * 2 = 9 bytes: the tag, four count bytes and two units. The sum is
    // made in 64 bits because a count of 4294967295 would wrap to 3 in 32 bits and pass the length
    // test.
    const std::uint64_t size = 5 + 2 * std::uint64_t(ReadU32(s, at + 1));
    return size <= s.size() - at ? std::size_t(size) : 0;
}

std::uint32_t GR_TextLayer::TextCursor::DataCount(std::size_t at) const
{
    return ReadU32(*m_stream, at + 1);
}

void GR_TextLayer::TextCursor::SetDataCount(std::size_t at, std::uint32_t n)
{
    WriteU32(*m_stream, at + 1, n);
}

void GR_TextLayer::TextCursor::InsertBytes(std::size_t at, std::vector<unsigned char> const& bytes)
{
    m_stream->insert(m_stream->begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
}

void GR_TextLayer::TextCursor::CountTotal()
{
    // Summed in 64 bits and capped at the largest index the cursor can hold. Characters behind an
    // unreadable record are not counted, since the walk ends there.
    std::int64_t total = 0;
    for (std::size_t at = 0, n; (n = RecordSize(at)) != 0; at += n)
        if ((*m_stream)[at] == eDataRecord)
            total += DataCount(at);
    m_total = std::int32_t(std::min<std::int64_t>(total, INT32_MAX));
}

void GR_TextLayer::TextCursor::ResetToStart()
{
    m_stream->Reserve16();
    m_pos = 0;
    m_state = TextCursorState();
    m_index = 0;
    m_offset = 0;
}

void GR_TextLayer::TextCursor::EmptyStream()
{
    m_stream->clear();
    ResetToStart();
    // ResetToStart leaves the total alone, as it is also used to begin walks over unchanged text,
    // so it is zeroed here.
    m_total = 0;
}

void GR_TextLayer::TextCursor::ApplyTag(std::size_t at, TextCursorState& state) const
{
    TextStream const& s = *m_stream;
    if (at >= s.size() || s[at] > eFontId || s[at] == eDataRecord)
        return;
    const unsigned char code = s[at];
    // A payload that runs past the end of the stream is not read, and the state keeps its earlier
    // value. The colour case gets the same check from readInt64.
    const bool whole = at + uiParamSize[code] <= s.size();
    switch (code) {
    case eBoldOn: state.bold = true; break;
    case eBoldOff: state.bold = false; break;
    case eItalicOn: state.italic = true; break;
    case eItalicOff: state.italic = false; break;
    // Switching one script on clears the other in the state as well, so the two are not set
    // together even when the stream lacks the matching "off" tag.
    case eSubscriptOn: state.subscript = true; state.superscript = false; break;
    case eSubscriptOff: state.subscript = false; break;
    case eSuperscriptOn: state.superscript = true; state.subscript = false; break;
    case eSuperscriptOff: state.superscript = false; break;
    case eKerningOn: state.kerningOn = true; break;
    case eKerningOff: state.kerningOn = false; break;
    case eFontSize:
        if (whole)
            state.size = ReadU32(s, at + 1);
        break;
    case eKerningAmount:
        if (whole)
            state.kerning = std::int32_t(ReadU32(s, at + 1));
        break;
    case eFillColor: {
        std::size_t p = at + 1;
        long long v = 0;
        if (readInt64(p, v))
            state.fillColor = v;
        break;
    }
    case eFontId:
        if (whole)
            state.fontId = ReadU32(s, at + 1);
        break;
    default: break;
    }
}

void GR_TextLayer::TextCursor::updateStateOnCurrentMarker()
{
    ApplyTag(m_pos, m_state);
}

bool GR_TextLayer::TextCursor::readInt64(std::size_t& at, long long& value) const
{
    value = 0;
    // On failure at stays where it was and value is 0; at moves past the eight bytes only after a
    // full read.
    if (at + 8 > m_stream->size())
        return false;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | (*m_stream)[at + std::size_t(i)];
    at += 8;
    value = static_cast<long long>(v);
    return true;
}

bool GR_TextLayer::TextCursor::skipRecord()
{
    const std::size_t n = RecordSize(m_pos);
    if (n == 0)
        return false;
    if ((*m_stream)[m_pos] == eDataRecord) {
        // m_index already includes the characters up to m_offset, so only the rest is added:
        // offset 2 in a record of 5 raises the index by 3. Tags don't move the index; they change
        // the format state.
        m_index += std::int32_t(DataCount(m_pos)) - m_offset;
        m_offset = 0;
    } else {
        ApplyTag(m_pos, m_state);
    }
    m_pos += n;
    return true;
}

bool GR_TextLayer::TextCursor::goToFirstChar()
{
    if (m_stream->empty())
        return true;
    // The old position is kept for a stream that holds tags but no data record, where there is no
    // character to go to and the cursor is put back.
    const TextCursor before = *this;
    ResetToStart();
    m_valid = true;
    for (;;) {
        const std::size_t n = RecordSize(m_pos);
        // Zero before the end of the stream means damage. The false result is what makes setCursor
        // empty the stream.
        if (n == 0) {
            if (m_pos < m_stream->size())
                return false;
            // Tags only: nothing to stand on.
            m_pos = before.m_pos;
            m_state = before.m_state;
            m_index = before.m_index;
            m_offset = before.m_offset;
            m_valid = before.m_valid;
            return true;
        }
        if ((*m_stream)[m_pos] == eDataRecord)
            return true;
        ApplyTag(m_pos, m_state);
        m_pos += n;
    }
}

bool GR_TextLayer::TextCursor::goToLastChar()
{
    if (!goToFirstChar())
        return false;
    // A second cursor walks ahead to the end, while the position behind the latest data record is
    // remembered. Tags after the last character therefore don't affect the final position or
    // format: text typed there continues the format of the last character.
    TextCursor walk = *this;
    bool remembered = false;
    TextCursor last = *this;
    for (;;) {
        const std::size_t n = walk.RecordSize(walk.m_pos);
        if (n == 0)
            break;
        if ((*m_stream)[walk.m_pos] == eDataRecord) {
            walk.m_index += std::int32_t(walk.DataCount(walk.m_pos)) - walk.m_offset;
            // The remembered cursor stands at the end inside its record, with the offset equal to
            // the count. The walking cursor then goes back to offset 0, ready for the next record.
            walk.m_offset = std::int32_t(walk.DataCount(walk.m_pos));
            last = walk;
            remembered = true;
            walk.m_offset = 0;
        } else {
            walk.ApplyTag(walk.m_pos, walk.m_state);
        }
        walk.m_pos += n;
    }
    if (remembered) {
        m_pos = last.m_pos;
        m_state = last.m_state;
        m_index = last.m_index;
        m_offset = last.m_offset;
    }
    // False reports that the walk met damage; the cursor has still moved to the last data record
    // it could read.
    return walk.m_pos >= m_stream->size();
}

bool GR_TextLayer::TextCursor::advanceNChar(unsigned n)
{
    const TextCursor start = *this;
    std::uint64_t remaining = n;
    for (;;) {
        const std::size_t size = RecordSize(m_pos);
        // Both failures first restore the start. Running out of text then goes to the last
        // character and counts as success, while damage returns false with the cursor where it
        // began.
        if (size == 0) {
            const bool ended = m_pos >= m_stream->size();
            m_pos = start.m_pos;
            m_state = start.m_state;
            m_index = start.m_index;
            m_offset = start.m_offset;
            if (!ended)
                return false;
            goToLastChar();
            return true;
        }
        if ((*m_stream)[m_pos] != eDataRecord) {
            ApplyTag(m_pos, m_state);
            m_pos += size;
            continue;
        }
        const std::uint64_t left = DataCount(m_pos) - std::uint64_t(std::max(m_offset, 0));
        // The comparison includes equality, so a target on a boundary stays at the end of the
        // earlier record. With "ab", a bold tag and "cd", moving 2 from the start stops behind "b"
        // and the format is still not bold.
        if (left >= remaining) {
            m_offset += std::int32_t(remaining);
            m_index += std::int32_t(remaining);
            return true;
        }
        remaining -= left;
        m_index += std::int32_t(left);
        m_offset = 0;
        m_pos += size;
    }
}

bool GR_TextLayer::TextCursor::setCursor(int index)
{
    // An unreadable record before the first character costs the whole text: the stream is emptied
    // and the call still succeeds. Zero and negative indices stand on the first character.
    if (!goToFirstChar()) {
        EmptyStream();
        return true;
    }
    if (index > 0)
        return advanceNChar(unsigned(index));
    return true;
}

bool GR_TextLayer::TextCursor::getCharacter(unsigned index, unsigned short& out)
{
    const TextCursor before = *this;
    bool found = false;
    if (index <= unsigned(INT32_MAX) && setCursor(int(index))) {
        // setCursor may stop at the end of the record before the wanted character, so records with
        // nothing left behind the offset are skipped. For "ab" and "cd" in two records, index 2
        // first stands behind "b" and then moves on to "c".
        for (;;) {
            const std::size_t n = RecordSize(m_pos);
            if (n == 0)
                break;
            if ((*m_stream)[m_pos] == eDataRecord && DataCount(m_pos) > std::uint32_t(m_offset)) {
                const std::size_t at = getHerAddress();
                out = static_cast<unsigned short>((*m_stream)[at] | (*m_stream)[at + 1] << 8);
                found = true;
                break;
            }
            skipRecord();
        }
    }
    *this = before;
    return found;
}

void GR_TextLayer::TextCursor::insertTag(CharFormatToken_ token, int value)
{
    insertTag(token, static_cast<unsigned int>(value));
}

void GR_TextLayer::TextCursor::insertTag(CharFormatToken_ token, unsigned int value)
{
    // Moves the position behind the new tag but doesn't touch the format state; callers set the
    // matching field themselves. The index stays valid because tags hold no characters.
    const auto bytes = TagBytes(token, value, 4);
    InsertBytes(m_pos, bytes);
    m_pos += bytes.size();
}

void GR_TextLayer::TextCursor::insertTag(CharFormatToken_ token, long long value)
{
    const auto bytes = TagBytes(token, static_cast<std::uint64_t>(value), 8);
    InsertBytes(m_pos, bytes);
    m_pos += bytes.size();
}

void GR_TextLayer::TextCursor::insertTag(CharFormatToken_ token)
{
    InsertBytes(m_pos, {static_cast<unsigned char>(token)});
    m_pos += 1;
}

void GR_TextLayer::TextCursor::toggleMarkerPair(CharFormatToken_ first, CharFormatToken_ second)
{
    InsertBytes(m_pos, {static_cast<unsigned char>(first), static_cast<unsigned char>(second)});
    // Moves past the first tag only, so the cursor sits between the two. Text typed there gets the
    // new setting, and text further on goes back to the old one.
    m_pos += 1;
}

void GR_TextLayer::TextCursor::toggleMarkerPair(CharFormatToken_ token, int value, int previous)
{
    toggleMarkerPair(token, static_cast<unsigned int>(value), static_cast<unsigned int>(previous));
}

void GR_TextLayer::TextCursor::toggleMarkerPair(CharFormatToken_ token, unsigned int value, unsigned int previous)
{
    // The old value is written first and the new one then inserted in front of it at the same
    // place. That leaves the new value's tag, the cursor, and the old value's tag, in this order.
    const std::size_t at = m_pos;
    insertTag(token, previous);
    m_pos = at;
    insertTag(token, value);
}

void GR_TextLayer::TextCursor::toggleMarkerPair(CharFormatToken_ token, long long value, long long previous)
{
    const std::size_t at = m_pos;
    insertTag(token, previous);
    m_pos = at;
    insertTag(token, value);
}

bool GR_TextLayer::TextCursor::insertEmptyDataRecord()
{
    // Five zero bytes form a data record with a count of 0. The position stays on its tag byte, so
    // characters can be inserted into it right away.
    InsertBytes(m_pos, {0, 0, 0, 0, 0});
    m_offset = 0;
    return true;
}

bool GR_TextLayer::TextCursor::breakUpDataRecord()
{
    if (m_pos >= m_stream->size() || (*m_stream)[m_pos] != eDataRecord || RecordSize(m_pos) == 0)
        return false;
    const std::uint32_t n = DataCount(m_pos);
    // At offset 0 the cursor is already on a record boundary, and anything inserted goes before
    // this record.
    if (m_offset <= 0)
        return true;
    // Behind the last character no split is needed; stepping over the record gives the same
    // boundary.
    if (std::uint32_t(m_offset) >= n)
        return skipRecord();
    // Splits the record in place. "abcd" at offset 1 becomes a record of 1 with "a" and a record
    // of 3 with "bcd"; only a new five-byte header is inserted between them. The cursor moves to
    // the second record at offset 0, and its character index stays the same.
    const std::size_t cut = getHerAddress();
    SetDataCount(m_pos, std::uint32_t(m_offset));
    InsertBytes(cut, {0, 0, 0, 0, 0});
    SetDataCount(cut, n - std::uint32_t(m_offset));
    m_pos = cut;
    m_offset = 0;
    return true;
}

bool GR_TextLayer::TextCursor::deleteDataRecord(bool keepFilled)
{
    if (m_pos >= m_stream->size() || (*m_stream)[m_pos] != eDataRecord)
        return false;
    const std::size_t size = RecordSize(m_pos);
    if (size == 0)
        return false;
    const std::uint32_t n = DataCount(m_pos);
    // With keepFilled set, only a record without characters is removed; deleteChar uses this after
    // each deletion.
    if (keepFilled && n > 0)
        return false;
    m_stream->erase(m_stream->begin() + std::ptrdiff_t(m_pos), m_stream->begin() + std::ptrdiff_t(m_pos + size));
    m_total -= std::int32_t(n);
    // The characters before the offset disappear with the record, so the index falls back to where
    // the record began.
    m_index -= m_offset;
    m_offset = 0;
    return true;
}

GR_TextLayer::TextCursor& GR_TextLayer::TextCursor::operator=(TextCursor const& other)
{
    if (this == &other)
        return *this;
    // Cursors over one stream copy only the position and format, which lets a saved cursor put the
    // position back cheaply. Across streams the bytes are copied too, and this cursor stays bound
    // to its own stream.
    if (m_stream != other.m_stream) {
        static_cast<std::vector<unsigned char>&>(*m_stream) = *other.m_stream;
        m_stream->Reserve16();
    }
    m_pos = other.m_pos;
    m_total = other.m_total;
    m_index = other.m_index;
    m_offset = other.m_offset;
    m_valid = other.m_valid;
    m_state = other.m_state;
    return *this;
}

bool GR_TextLayer::TextCursor::validate()
{
    // Cheap when nothing is in doubt. Otherwise the total is recounted and the cursor is placed
    // again from its character index, because the byte position and offset can't be relied on.
    if (m_valid && m_pos <= m_stream->size())
        return true;
    CountTotal();
    if (m_pos > m_stream->size())
        m_pos = m_stream->size();
    setCursor(m_index);
    m_valid = true;
    return true;
}

void GR_TextLayer::TextCursor::Store(CPersistentStore& store) const
{
    store << std::int32_t(m_stream->size());
    if (!m_stream->empty())
        store.StoreBuffer(m_stream->data(), unsigned(m_stream->size()));
    // Load reads these fields in exactly this order, with no names or lengths between them, so
    // both methods have to change together.
    store << std::uint32_t(m_pos) << m_total << m_index << m_offset << m_valid;
    store << m_state.bold << m_state.italic << m_state.kerningOn << m_state.subscript << m_state.superscript;
    store << m_state.kerning << m_state.fillColor << m_state.fontId << m_state.size;
}

void GR_TextLayer::TextCursor::Load(CPersistentStore& store)
{
    std::int32_t length = 0;
    store >> length;
    if (length < 0)
        ThrowBadStream(store);
    // The length comes from the data, so the bytes left are checked before the stream grows by
    // that much.
    store.CheckBytesLeft(std::uint64_t(length));
    // Loaded bytes are appended to what the stream already holds, and the stored position is
    // shifted by the old size.
    const std::size_t base = m_stream->size();
    m_stream->resize(base + std::size_t(length));
    if (length)
        store.LoadBuffer(m_stream->data() + base, unsigned(length));
    std::uint32_t pos = 0;
    store >> pos >> m_total >> m_index >> m_offset >> m_valid;
    store >> m_state.bold >> m_state.italic >> m_state.kerningOn >> m_state.subscript >> m_state.superscript;
    store >> m_state.kerning >> m_state.fillColor >> m_state.fontId >> m_state.size;

    // The stored counts are trusted only when they agree with the stream:
    // the position on a record start, the offset inside its data record and
    // the index and total what a walk counts. Otherwise the position goes to
    // the last record start at or before it and the next edit recounts.
    const std::size_t wanted = base + std::min<std::size_t>(pos, std::size_t(length));
    std::size_t at = 0;
    std::int64_t before = 0;
    std::int64_t total = 0;
    bool onRecord = false;
    std::size_t lastStart = 0;
    // One walk collects everything the check needs: the total, the characters in records that
    // start before the wanted position, and whether a record starts exactly there.
    for (std::size_t n; (n = RecordSize(at)) != 0; at += n) {
        if (at <= wanted) {
            lastStart = at;
            onRecord = at == wanted;
            if (at < wanted && (*m_stream)[at] == eDataRecord)
                before += DataCount(at);
        }
        if ((*m_stream)[at] == eDataRecord)
            total += DataCount(at);
    }
    // The end of the readable records also counts as a valid position, as when the cursor was
    // saved behind a final tag.
    if (at <= wanted) {
        lastStart = at;
        onRecord = at == wanted;
    }
    const std::uint32_t recordCount =
        wanted < m_stream->size() && (*m_stream)[wanted] == eDataRecord && RecordSize(wanted) ? DataCount(wanted) : 0;
    const bool consistent = onRecord && pos <= std::uint32_t(length) && m_offset >= 0
                            && std::uint32_t(m_offset) <= recordCount && m_total == total
                            && std::int64_t(m_index) == before + m_offset;
    m_pos = onRecord ? wanted : lastStart;
    if (!consistent) {
        m_valid = false;
        m_offset = 0;
        m_index = std::int32_t(std::min<std::int64_t>(before, INT32_MAX));
        m_total = std::int32_t(std::min<std::int64_t>(total, INT32_MAX));
    }
}

// Editing at the cursor.

bool GR_TextLayer::TextCursor::insertCharacter(unsigned short c)
{
    // Line feeds are replaced by the layer's own line end before anything is stored.
    if (c == 10)
        c = usEol;
    validate();
    // After a tag, or in an empty stream, there is no record to type into, so an empty one is made
    // at the cursor and takes the format in force there.
    if (m_pos >= m_stream->size() || (*m_stream)[m_pos] != eDataRecord)
        insertEmptyDataRecord();
    if (RecordSize(m_pos) == 0 || m_offset < 0 || std::uint32_t(m_offset) > DataCount(m_pos))
        return false;
    std::vector<unsigned char> units;
    // A tab is stored as four spaces, which raises the count, offset, index and total by 4 for a
    // single call.
    if (c == 9) {
        for (int i = 0; i < 4; ++i)
            units.insert(units.end(), {32, 0});
    } else {
        units = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
    }
    const auto k = std::uint32_t(units.size() / 2);
    InsertBytes(getHerAddress(), units);
    SetDataCount(m_pos, DataCount(m_pos) + k);
    m_offset += std::int32_t(k);
    m_index += std::int32_t(k);
    m_total += std::int32_t(k);
    return true;
}

bool GR_TextLayer::TextCursor::deleteChar()
{
    validate();
    if (m_index >= m_total)
        return false;
    // The cursor may stand behind the last character of its record, so the walk skips spent
    // records and tags until one has a character at the offset. Skipped tags update the format on
    // the way.
    for (;;) {
        if (m_pos >= m_stream->size()) {
            goToLastChar();
            return false;
        }
        const std::size_t n = RecordSize(m_pos);
        if (n == 0)
            return false;
        if ((*m_stream)[m_pos] == eDataRecord && DataCount(m_pos) > std::uint32_t(m_offset))
            break;
        skipRecord();
    }
    const std::size_t at = getHerAddress();
    m_stream->erase(m_stream->begin() + std::ptrdiff_t(at), m_stream->begin() + std::ptrdiff_t(at + 2));
    SetDataCount(m_pos, DataCount(m_pos) - 1);
    --m_total;
    // Removes the record if its last character has just gone.
    deleteDataRecord(true);
    // At the front of a record the cursor goes back to the end of the text before it, so that
    // typing continues the format of the preceding character. At index 0 there is no such
    // character and the cursor stays.
    if (m_offset == 0 && m_index != 0)
        setCursor(m_index);
    return true;
}

// Superscript and subscript exclude each other: turning one on first closes
// the other. Each marker's "off" token follows its "on" token.
bool GR_TextLayer::TextCursor::setScript(bool on, bool& mine, bool& other, CharFormatToken_ mineOn,
                                         CharFormatToken_ otherOn)
{
    validate();
    if (on == mine)
        return true;
    breakUpDataRecord();
    const auto off = [](CharFormatToken_ token) { return CharFormatToken_(token + 1); };
    if (on) {
        // Each pair leaves the cursor between its tags, so the second nests inside the first.
        // Turning superscript on within subscript writes subscript off, superscript on, the
        // cursor, superscript off, subscript on.
        if (other) {
            toggleMarkerPair(off(otherOn), otherOn);
            other = false;
        }
        toggleMarkerPair(mineOn, off(mineOn));
    } else {
        toggleMarkerPair(off(mineOn), mineOn);
    }
    mine = on;
    return true;
}

bool GR_TextLayer::TextCursor::setSuperscript(bool on)
{
    return setScript(on, m_state.superscript, m_state.subscript, eSuperscriptOn, eSubscriptOn);
}

bool GR_TextLayer::TextCursor::setSubscript(bool on)
{
    return setScript(on, m_state.subscript, m_state.superscript, eSubscriptOn, eSuperscriptOn);
}

void GR_TextLayer::TextCursor::swapFonts(std::map<unsigned, unsigned> const& map,
                                         std::map<unsigned, unsigned>* missing)
{
    // The tag put in front shifts the bytes, so the old byte position is of no use afterwards; the
    // character index still fits and brings the cursor back.
    const std::int32_t index = m_index;
    // The default font is renumbered too.
    const auto lead = TagBytes(eFontId, 0, 4);
    InsertBytes(0, lead);
    // With 0 mapped to 3 and 7 to 9, the text "a", font 7, "b" becomes font 3, "a", font 9, "b".
    for (std::size_t at = 0, n; (n = RecordSize(at)) != 0; at += n) {
        if ((*m_stream)[at] != eFontId)
            continue;
        const unsigned id = ReadU32(*m_stream, at + 1);
        auto found = map.find(id);
        if (found != map.end()) {
            WriteU32(*m_stream, at + 1, found->second);
            continue;
        }
        // Ids without an entry fall back to 0. With a missing map each such id is logged when
        // first added to it; without one, every tag that has it is logged.
        WriteU32(*m_stream, at + 1, 0);
        if (!missing || missing->emplace(id, 0u).second)
            qCDebug(cvnDiagnostics, "Font %d in textLayer not found in font conversion map", int(id));
    }
    CountTotal();
    setCursor(index);
}

void GR_TextLayer::TextCursor::getUsedFonts(std::set<unsigned>& fonts) const
{
    // Walks a second cursor and notes the font in force at each data record. A font named only by
    // a tag with no data record behind it is not reported.
    TextCursor walk = *this;
    if (!walk.goToFirstChar())
        return;
    for (std::size_t n; (n = walk.RecordSize(walk.m_pos)) != 0; walk.m_pos += n) {
        if ((*m_stream)[walk.m_pos] == eDataRecord)
            fonts.insert(walk.m_state.fontId);
        else
            walk.ApplyTag(walk.m_pos, walk.m_state);
    }
}

bool GR_TextLayer::TextCursor::removeEmptyRecords()
{
    const TextCursor before = *this;
    bool changed = false;
    std::size_t at = 0;
    while (at < m_stream->size()) {
        const std::size_t n = RecordSize(at);
        // A record that can't be measured ends the cleaning by emptying the whole stream, which
        // counts as a change.
        if (n == 0) {
            EmptyStream();
            return true;
        }
        if ((*m_stream)[at] == eDataRecord && DataCount(at) == 0) {
            m_stream->erase(m_stream->begin() + std::ptrdiff_t(at), m_stream->begin() + std::ptrdiff_t(at + n));
            changed = true;
            continue;
        }
        at += n;
    }
    // Empty records hold no characters, so the old index still names the same place even though
    // byte positions have moved.
    if (changed)
        setCursor(before.m_index);
    else
        *this = before;
    return changed;
}

bool GR_TextLayer::TextCursor::removeFormatPastLastCharacter()
{
    const TextCursor before = *this;
    std::size_t lastEnd = 0;
    bool anyData = false;
    std::size_t at = 0;
    while (at < m_stream->size()) {
        const std::size_t n = RecordSize(at);
        if (n == 0) {
            EmptyStream();
            return true;
        }
        if ((*m_stream)[at] == eDataRecord) {
            anyData = true;
            lastEnd = at + n;
        }
        at += n;
    }
    // Without a data record there is no last character to cut behind, so a stream of tags alone is
    // left as it is.
    if (!anyData || lastEnd >= m_stream->size()) {
        *this = before;
        return false;
    }
    m_stream->resize(lastEnd);
    setCursor(before.m_index);
    return true;
}

bool GR_TextLayer::TextCursor::removeUselessFormatTags()
{
    const TextCursor before = *this;
    TextStream const& s = *m_stream;
    std::vector<unsigned char> out;
    out.reserve(s.size());
    bool changed = false;
    bool damaged = false;
    TextCursorState previous;
    std::size_t at = 0;
    while (at < s.size()) {
        // One run of tags, then the data record after it.
        std::size_t end = at;
        // previous is the format at the last data record and format the one after this run of
        // tags. Only the difference between them has to be written; what the run does in between
        // never reaches a character.
        TextCursorState format = previous;
        bool stop = false;
        while (end < s.size() && s[end] != eDataRecord) {
            const std::size_t n = RecordSize(end);
            if (n == 0) {
                stop = true;
                break;
            }
            ApplyTag(end, format);
            end += n;
        }
        // Which attribute has a tag kept in this run.
        bool kept[15] = {};
        // The two tags of a pair share one slot, so at most one of them is kept in a run.
        auto group = [](unsigned char code) -> unsigned char {
            switch (code) {
            case eBoldOff: return eBoldOn;
            case eItalicOff: return eItalicOn;
            case eSubscriptOff: return eSubscriptOn;
            case eSuperscriptOff: return eSuperscriptOn;
            case eKerningOff: return eKerningOn;
            default: return code;
            }
        };
        for (std::size_t p = at; p < end; p += uiParamSize[s[p]]) {
            const unsigned char code = s[p];
            const unsigned char g = group(code);
            bool keep = false;
            switch (code) {
            case eBoldOn: case eBoldOff: case eItalicOn: case eItalicOff: case eKerningOn: case eKerningOff:
            case eSubscriptOff: case eSuperscriptOff:
                // A flag tag stays if it sets the final value, that value is new, and no earlier
                // tag in the run did it. With plain text before it, the run bold off, bold on,
                // bold on keeps just the first bold on.
                keep = Sets(code, format) && Sets(code, format) != Sets(code, previous) && !kept[g];
                break;
            // Subscript and superscript "on" tags have the side effect of clearing the other, so
            // they are kept only where the run ends with that script alone.
            case eSubscriptOn:
                keep = format.subscript && !format.superscript && format.subscript != previous.subscript && !kept[g];
                break;
            case eSuperscriptOn:
                keep = format.superscript && !format.subscript && format.superscript != previous.superscript
                       && !kept[g];
                break;
            default: {
                long long payload = 0;
                if (code == eFillColor) {
                    std::size_t q = p + 1;
                    readInt64(q, payload);
                } else if (code == eKerningAmount) {
                    payload = std::int32_t(ReadU32(s, p + 1));
                } else {
                    payload = ReadU32(s, p + 1);
                }
                // The same rule for values: sizes 10, 12, 12 after text in size 10 keep only the
                // first 12, and sizes 12, 10 after it keep nothing.
                keep = payload == ValueOf(code, format) && ValueOf(code, format) != ValueOf(code, previous)
                       && !kept[g];
                break;
            }
            }
            if (keep) {
                kept[g] = true;
                out.insert(out.end(), s.begin() + std::ptrdiff_t(p), s.begin() + std::ptrdiff_t(p + uiParamSize[code]));
            } else {
                changed = true;
            }
        }
        if (stop) {
            // A tag whose payload runs past the end stays, with what follows.
            out.insert(out.end(), s.begin() + std::ptrdiff_t(end), s.end());
            break;
        }
        if (end >= s.size())
            break;
        const std::size_t n = RecordSize(end);
        if (n == 0) {
            // The unreadable rest is copied unchanged, so the tags before it are still cleaned.
            damaged = true;
            out.insert(out.end(), s.begin() + std::ptrdiff_t(end), s.end());
            break;
        }
        out.insert(out.end(), s.begin() + std::ptrdiff_t(end), s.begin() + std::ptrdiff_t(end + n));
        previous = format;
        at = end + n;
    }
    if (changed) {
        static_cast<std::vector<unsigned char>&>(*m_stream) = std::move(out);
        m_stream->Reserve16();
    }
    if (damaged) {
        *this = before;
        // The stream may now be shorter than the old position. Clearing m_valid makes the next
        // validate recount and place the cursor again.
        if (changed)
            m_pos = std::min(m_pos, m_stream->size());
        m_valid = false;
        return changed;
    }
    if (changed)
        setCursor(before.m_index);
    else
        *this = before;
    return changed;
}

// Selection.

bool GR_TextLayer::TextSelection::ToggleOver(std::function<bool(TextCursorState const&)> const& isNew,
                                              std::function<void(TextCursor&)> const& insertRestoring,
                                              std::function<void(TextCursor&)> const& insertNew, unsigned char tag,
                                              unsigned char otherTag)
{
    const int start = Start();
    const int n = Length();
    if (start < 0)
        return false;
    TextCursor& c = m_cursor;
    // The far edge is done first, while the state there still shows the old format. Once the new
    // tag stands at the start, that old value could no longer be read.
    c.setCursor(start + n);
    // The restoring tag takes the format at the end of the range, which may differ from that at
    // its start. Making "bc" bold in plain "abcd" first gives "abc", bold off, "d", and then "a",
    // bold on, "bc", bold off, "d".
    if (!isNew(c.GetState())) {
        if (!c.breakUpDataRecord())
            return false;
        insertRestoring(c);
    }
    c.setCursor(start);
    if (!isNew(c.GetState())) {
        if (!c.breakUpDataRecord())
            return false;
        insertNew(c);
    }
    // Tags of the attribute inside the range change nothing any more.
    for (int passed = 0; passed < n;) {
        // Passes exactly n characters, so the loop ends before it reaches the restoring tag behind
        // the range.
        const std::size_t size = c.RecordSize(c.m_pos);
        if (size == 0)
            return false;
        const unsigned char code = c.GetStream()[c.m_pos];
        // Erasing brings the next record to the same position, so the cursor must not advance
        // here.
        if (code == tag || code == otherTag) {
            c.GetStream().erase(c.GetStream().begin() + std::ptrdiff_t(c.m_pos),
                                c.GetStream().begin() + std::ptrdiff_t(c.m_pos + size));
            continue;
        }
        // A record entered at its end adds 0, which happens when the start was already in the new
        // format and no split was made.
        if (code == eDataRecord)
            passed += int(c.DataCount(c.m_pos)) - c.m_offset;
        if (!c.skipRecord())
            return false;
    }
    return true;
}

bool GR_TextLayer::TextSelection::toggleMarkerPair(CharFormatToken_ token, long long value)
{
    if (token != eFillColor)
        return false;
    return ToggleOver([&](TextCursorState const& s) { return s.fillColor == value; },
                      [&](TextCursor& c) { c.insertTag(token, c.GetState().fillColor); },
                      [&](TextCursor& c) { c.insertTag(token, value); }, token, token);
}

bool GR_TextLayer::TextSelection::toggleMarkerPair(CharFormatToken_ token, int value)
{
    if (token != eKerningAmount)
        return false;
    // The sign survives the cast: -20 is stored as 4294967276 and read back as -20 by ApplyTag.
    return toggleMarkerPair(token, static_cast<unsigned int>(value));
}

bool GR_TextLayer::TextSelection::toggleMarkerPair(CharFormatToken_ token, unsigned int value)
{
    if (token != eFontSize && token != eFontId && token != eKerningAmount)
        return false;
    // Both sides of the comparison are unsigned, so a negative kerning in the state matches its
    // stored form.
    auto current = [token](TextCursorState const& s) { return static_cast<unsigned int>(ValueOf(token, s)); };
    return ToggleOver([&](TextCursorState const& s) { return current(s) == value; },
                      [&](TextCursor& c) { c.insertTag(token, current(c.GetState())); },
                      [&](TextCursor& c) { c.insertTag(token, value); }, token, token);
}

bool GR_TextLayer::TextSelection::toggleMarkerPair(CharFormatToken_ setting, CharFormatToken_ restoring)
{
    // Refuses tokens that aren't the two halves of one pair, as the second would then not undo the
    // first.
    if (PartnerOf(setting) == 0 || PartnerOf(setting) != restoring)
        return false;
    return ToggleOver([&](TextCursorState const& s) { return Sets(setting, s); },
                      [&](TextCursor& c) { c.insertTag(restoring); }, [&](TextCursor& c) { c.insertTag(setting); },
                      setting, restoring);
}

namespace {

// A format change without a selection: the tag with the new value and the
// tag with the old one, the cursor between them.
template <class V, class Field>
bool SetAtCursor(GR_TextLayer::TextCursor& c, GR_TextLayer::CharFormatToken_ token, V value, Field field)
{
    c.validate();
    V& current = field(c.State());
    // No tags are written for a value already in force, so repeated calls don't lengthen the
    // stream.
    if (current == value)
        return true;
    // The result is ignored on purpose of position: false also comes back when the cursor is on a
    // tag or at the end, where the pair can go in without a split.
    c.breakUpDataRecord();
    c.toggleMarkerPair(token, value, current);
    // The state is set after the pair is written, because current refers to this same field and
    // supplies the old value for the second tag.
    field(c.State()) = value;
    return true;
}

bool SetFlagAtCursor(GR_TextLayer::TextCursor& c, GR_TextLayer::CharFormatToken_ on, bool value, bool& (*field)(GR_TextLayer::TextCursor::TextCursorState&))
{
    c.validate();
    if (field(c.State()) == value)
        return true;
    c.breakUpDataRecord();
    const auto off = static_cast<GR_TextLayer::CharFormatToken_>(on + 1);
    if (value)
        c.toggleMarkerPair(on, off);
    else
        c.toggleMarkerPair(off, on);
    field(c.State()) = value;
    return true;
}

} // namespace

bool GR_TextLayer::TextSelection::setFont(unsigned id)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(eFontId, id))
            return false;
        // ToggleOver inserts its tag without updating the cursor's state, so the field is set
        // here. The cursor is left inside the new format, before the tag that restores the old
        // one.
        m_cursor.State().fontId = id;
        return true;
    }
    return SetAtCursor(m_cursor, eFontId, id, [](TextCursor::TextCursorState& s) -> std::uint32_t& { return s.fontId; });
}

bool GR_TextLayer::TextSelection::setSize(unsigned size)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(eFontSize, size))
            return false;
        m_cursor.State().size = size;
        return true;
    }
    return SetAtCursor(m_cursor, eFontSize, size, [](TextCursor::TextCursorState& s) -> std::uint32_t& { return s.size; });
}

bool GR_TextLayer::TextSelection::setFillColor(long long color)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(eFillColor, color))
            return false;
        m_cursor.State().fillColor = color;
        return true;
    }
    return SetAtCursor(m_cursor, eFillColor, color,
                       [](TextCursor::TextCursorState& s) -> long long& { return s.fillColor; });
}

bool GR_TextLayer::TextSelection::setKerning(int amount)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(eKerningAmount, amount))
            return false;
        m_cursor.State().kerning = amount;
        return true;
    }
    return SetAtCursor(m_cursor, eKerningAmount, amount,
                       [](TextCursor::TextCursorState& s) -> std::int32_t& { return s.kerning; });
}

bool GR_TextLayer::TextSelection::setKerning(bool on)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(on ? eKerningOn : eKerningOff, on ? eKerningOff : eKerningOn))
            return false;
        m_cursor.State().kerningOn = on;
        return true;
    }
    return SetFlagAtCursor(m_cursor, eKerningOn, on, [](TextCursor::TextCursorState& s) -> bool& { return s.kerningOn; });
}

bool GR_TextLayer::TextSelection::setBold(bool on)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(on ? eBoldOn : eBoldOff, on ? eBoldOff : eBoldOn))
            return false;
        m_cursor.State().bold = on;
        return true;
    }
    return SetFlagAtCursor(m_cursor, eBoldOn, on, [](TextCursor::TextCursorState& s) -> bool& { return s.bold; });
}

bool GR_TextLayer::TextSelection::setItalic(bool on)
{
    if (Length() > 0) {
        if (!toggleMarkerPair(on ? eItalicOn : eItalicOff, on ? eItalicOff : eItalicOn))
            return false;
        m_cursor.State().italic = on;
        return true;
    }
    return SetFlagAtCursor(m_cursor, eItalicOn, on, [](TextCursor::TextCursorState& s) -> bool& { return s.italic; });
}

bool GR_TextLayer::TextSelection::backSpace()
{
    TextCursor& c = m_cursor;
    if (m_count != 0) {
        const int start = Start();
        const int n = Length();
        if (start < 0)
            return false;
        // The selection is given up before deleting, so it stays cleared even if a deletion fails.
        m_count = 0;
        c.setCursor(start);
        for (int i = 0; i < n; ++i)
            if (!c.deleteChar())
                return false;
        return true;
    }
    c.validate();
    if (c.m_index == 0)
        return false;
    // With more than one character before it in the record, the cursor steps back without a
    // search. At offset 1 the slower way is taken, since stepping back would reach the record's
    // front, where setCursor prefers the end of the text before.
    if (c.m_pos < c.GetStream().size() && c.GetStream()[c.m_pos] == eDataRecord && c.m_offset > 1) {
        --c.m_offset;
        --c.m_index;
        return c.deleteChar();
    }
    c.setCursor(std::max(c.m_index - 1, 0));
    return c.deleteChar();
}

UT_String GR_TextLayer::TextSelection::getSelectedText()
{
    UT_String text;
    const std::int64_t total = m_cursor.GetCharTotal();
    // Both edges are clamped in 64 bits, so their sum can't overflow and a range partly outside
    // the text gives the part inside it.
    const std::int64_t begin = std::clamp<std::int64_t>(Start(), 0, total);
    const std::int64_t end = std::clamp<std::int64_t>(std::int64_t(Start()) + Length(), 0, total);
    if (begin >= end)
        return text;
    // One walk over the records from the first selected character; seeking
    // each character from the start made a long copy quadratic.
    TextCursor walk = m_cursor;
    if (!walk.setCursor(int(begin)))
        return text;
    TextStream const& s = walk.GetStream();
    std::uint64_t left = std::uint64_t(end - begin);
    std::uint64_t offset = std::uint64_t(std::max(walk.m_offset, 0));
    text.reserve(std::size_t(left));
    // The offset applies to the first record and is 0 for the following ones. Tags are passed
    // over, and the units are copied as stored, including the layer's own line end.
    for (std::size_t pos = walk.m_pos, size; left > 0 && (size = walk.RecordSize(pos)) != 0; pos += size, offset = 0) {
        if (s[pos] != eDataRecord)
            continue;
        const std::uint64_t count = walk.DataCount(pos);
        for (std::uint64_t k = offset; k < count && left > 0; ++k, --left) {
            const std::size_t at = pos + 5 + 2 * std::size_t(k);
            text.push_back(char16_t(s[at] | s[at + 1] << 8));
        }
    }
    return text;
}

// The layer.

GR_TextLayer::GR_TextLayer()
    : m_selection(m_stream)
    , m_pageSubLayerId(GR_CurrentSceneIntrf::CurrentPageSubLayerId())
{}

GR_TextLayer::~GR_TextLayer() = default;

GR_TextLayer& GR_TextLayer::operator=(GR_TextLayer const& other)
{
    if (this == &other)
        return *this;
    static_cast<std::vector<unsigned char>&>(m_stream) = other.m_stream;
    m_stream.Reserve16();
    // Assigning the cursor keeps it bound to this layer's stream; only its place and format are
    // taken over.
    m_selection.m_cursor = other.m_selection.m_cursor;
    m_selection.m_origin = other.m_selection.m_origin;
    m_selection.m_count = other.m_selection.m_count;
    m_fixedWidth = other.m_fixedWidth;
    m_textWidth = other.m_textWidth;
    m_alignment = other.m_alignment;
    m_leftMargin = other.m_leftMargin;
    m_rightMargin = other.m_rightMargin;
    m_indent = other.m_indent;
    m_lineSpacing = other.m_lineSpacing;
    m_transform = other.m_transform;
    m_pageSubLayerId = other.m_pageSubLayerId;
    // The cached drawing is not copied, and one made from the old text must not survive.
    DropDrawing();
    return *this;
}

void GR_TextLayer::DropDrawing() const
{
    // Pointer and flag change together, so the old drawing is released at once. Edits call this
    // even if they then turn out to do nothing.
    m_drawing.reset();
    m_drawingDirty = true;
}

void GR_TextLayer::setLeftMargin(int v)
{
    m_leftMargin = v;
    DropDrawing();
}

void GR_TextLayer::setRightMargin(int v)
{
    m_rightMargin = v;
    DropDrawing();
}

void GR_TextLayer::setIndent(int v)
{
    m_indent = v;
    DropDrawing();
}

void GR_TextLayer::setLineSpacing(int v)
{
    m_lineSpacing = v;
    DropDrawing();
}

bool GR_TextLayer::goToFirstChar()
{
    m_selection.m_count = 0;
    return GetCursor().goToFirstChar();
}

bool GR_TextLayer::goToLastChar()
{
    m_selection.m_count = 0;
    return GetCursor().goToLastChar();
}

GR_TextLayer::TextCursor GR_TextLayer::getTraversalCursor() const
{
    // Works on a copy, so the layer's own cursor and selection stay where they are.
    TextCursor c = GetCursor();
    c.goToFirstChar();
    return c;
}

bool GR_TextLayer::insertCharacter(unsigned short c)
{
    DropDrawing();
    // A selection is replaced by what is typed: its characters go first and the cursor is left at
    // its start.
    if (m_selection.m_count != 0)
        m_selection.backSpace();
    return GetCursor().insertCharacter(c);
}

bool GR_TextLayer::insertString(UT_String const& s)
{
    DropDrawing();
    if (m_selection.m_count != 0)
        m_selection.backSpace();
    // Stops at the first refusal; characters inserted before it remain.
    for (char16_t c : s)
        if (!GetCursor().insertCharacter(static_cast<unsigned short>(c)))
            return false;
    return true;
}

bool GR_TextLayer::deleteChar()
{
    DropDrawing();
    // With a selection, deleting forwards and backwards mean the same.
    if (m_selection.m_count != 0)
        return m_selection.backSpace();
    return GetCursor().deleteChar();
}

bool GR_TextLayer::backSpace()
{
    DropDrawing();
    return m_selection.backSpace();
}

bool GR_TextLayer::setFont(unsigned id)
{
    DropDrawing();
    return m_selection.setFont(id);
}

bool GR_TextLayer::setSize(unsigned size)
{
    DropDrawing();
    return m_selection.setSize(size);
}

bool GR_TextLayer::setFillColor(long long color)
{
    DropDrawing();
    return m_selection.setFillColor(color);
}

bool GR_TextLayer::setKerning(int amount)
{
    DropDrawing();
    return m_selection.setKerning(amount);
}

bool GR_TextLayer::setKerning(bool on)
{
    DropDrawing();
    return m_selection.setKerning(on);
}

bool GR_TextLayer::setBold(bool on)
{
    DropDrawing();
    return m_selection.setBold(on);
}

bool GR_TextLayer::setItalic(bool on)
{
    DropDrawing();
    return m_selection.setItalic(on);
}

bool GR_TextLayer::setSuperscript(bool on)
{
    DropDrawing();
    // Without a selection the cursor's own method writes the pairs, which also close the other
    // script; with one, the tags go to both edges of the range.
    if (m_selection.m_count == 0)
        return GetCursor().setSuperscript(on);
    if (!m_selection.toggleMarkerPair(on ? eSuperscriptOn : eSuperscriptOff, on ? eSuperscriptOff : eSuperscriptOn))
        return false;
    GetCursor().State().superscript = on;
    return true;
}

bool GR_TextLayer::setSubscript(bool on)
{
    DropDrawing();
    if (m_selection.m_count == 0)
        return GetCursor().setSubscript(on);
    if (!m_selection.toggleMarkerPair(on ? eSubscriptOn : eSubscriptOff, on ? eSubscriptOff : eSubscriptOn))
        return false;
    GetCursor().State().subscript = on;
    return true;
}

bool GR_TextLayer::goToPrevChar()
{
    TextCursor& c = GetCursor();
    if (m_selection.m_count != 0) {
        // A selection is left by going to its front edge, without a further step. The edge is read
        // before the count is cleared.
        const bool ok = c.setCursor(m_selection.Start());
        m_selection.m_count = 0;
        return ok;
    }
    c.validate();
    if (c.m_pos < m_stream.size() && m_stream[c.m_pos] == eDataRecord && c.m_offset > 1) {
        --c.m_offset;
        --c.m_index;
        return true;
    }
    // Searching by index stops at the end of the earlier record when the cursor crosses a tag, so
    // typing continues the format on the left.
    return c.setCursor(std::max(c.m_index - 1, 0));
}

bool GR_TextLayer::goToNextChar()
{
    TextCursor& c = GetCursor();
    if (m_selection.m_count != 0) {
        // Gives the right edge in either direction: origin 5 with count -3 and origin 2 with count
        // 3 both lead to 5.
        const bool ok = c.setCursor(m_selection.m_origin + std::max(m_selection.m_count, 0));
        m_selection.m_count = 0;
        return ok;
    }
    c.validate();
    return c.advanceNChar(1);
}

bool GR_TextLayer::incrementSelection()
{
    TextCursor& c = GetCursor();
    c.validate();
    // The origin is taken from the cursor on every call, so it is the count alone that grows from
    // step to step while the cursor stays put.
    m_selection.m_origin = c.GetCharIndex();
    if (m_selection.m_origin + m_selection.m_count < c.GetCharTotal())
        ++m_selection.m_count;
    return true;
}

bool GR_TextLayer::decrementSelection()
{
    TextCursor& c = GetCursor();
    c.validate();
    m_selection.m_origin = c.GetCharIndex();
    // The count goes below zero for a selection to the left of the cursor, down to the first
    // character.
    if (m_selection.m_origin + m_selection.m_count > 0)
        --m_selection.m_count;
    return true;
}

bool GR_TextLayer::selectToFirstChar()
{
    GetCursor().validate();
    m_selection.m_origin = GetCursor().GetCharIndex();
    // A negative count reaches from the cursor back to index 0; at index 7 it is -7.
    m_selection.m_count = -m_selection.m_origin;
    return true;
}

bool GR_TextLayer::selectToLastChar()
{
    GetCursor().validate();
    m_selection.m_origin = GetCursor().GetCharIndex();
    m_selection.m_count = GetCursor().GetCharTotal() - m_selection.m_origin;
    return true;
}

bool GR_TextLayer::selectAll()
{
    GetCursor().validate();
    m_selection.m_origin = 0;
    // The cursor doesn't move, so here the origin can differ from its index.
    m_selection.m_count = GetCursor().GetCharTotal();
    return true;
}

UT_String GR_TextLayer::getSelectedText()
{
    return m_selection.getSelectedText();
}

bool GR_TextLayer::cleanUp()
{
    TextCursor& c = GetCursor();
    // The order matters. An empty record between bold on and bold off would make both tags look
    // needed and would pass for text behind trailing tags, so empty records go first. Separate
    // variables make all three passes run whatever the first returns.
    const bool a = c.removeEmptyRecords();
    const bool b = c.removeFormatPastLastCharacter();
    const bool d = c.removeUselessFormatTags();
    if (a || b || d)
        DropDrawing();
    return a || b || d;
}

void GR_TextLayer::swapFonts(std::map<unsigned, unsigned> const& map, std::map<unsigned, unsigned>* missing)
{
    DropDrawing();
    GetCursor().swapFonts(map, missing);
}

void GR_TextLayer::getUsedFonts(std::set<unsigned>& fonts) const
{
    GetCursor().getUsedFonts(fonts);
}

void GR_TextLayer::Store(CPersistentStore& store) const
{
    // The cursor writes the text bytes first, then its own place; Load follows the same sequence.
    GetCursor().Store(store);
    store << m_selection.m_origin << m_selection.m_count << m_fixedWidth << m_textWidth;
    store << std::int32_t(m_alignment) << m_leftMargin << m_rightMargin << m_indent << m_lineSpacing;
    store << m_transform.a << m_transform.b << m_transform.c << m_transform.d << m_transform.tx << m_transform.ty;
    if (store.GetFileVersion() >= kVersionPageSubLayer)
        store << m_pageSubLayerId;
}

void GR_TextLayer::Load(CPersistentStore& store)
{
    GetCursor().Load(store);
    std::int32_t alignment = 0;
    store >> m_selection.m_origin >> m_selection.m_count >> m_fixedWidth >> m_textWidth;
    store >> alignment >> m_leftMargin >> m_rightMargin >> m_indent >> m_lineSpacing;
    store >> m_transform.a >> m_transform.b >> m_transform.c >> m_transform.d >> m_transform.tx >> m_transform.ty;
    // A number outside the known alignments becomes left instead of an invalid enumeration value.
    m_alignment = alignment >= eLeft && alignment <= eJustified ? static_cast<BlockFormatStyle_>(alignment) : eLeft;
    // For older data the id set by the constructor stays.
    if (store.GetFileVersion() >= kVersionPageSubLayer)
        store >> m_pageSubLayerId;
    // A damaged selection is cut to the text, so that nothing walks it
    // character by character past the end (two billion seeks of the cursor).
    const std::int64_t total = GetCursor().GetCharTotal();
    const std::int64_t origin = std::clamp<std::int64_t>(m_selection.m_origin, 0, total);
    // Both edges are clamped from the loaded values before either is overwritten. With 8
    // characters, origin 5 and count 100 become 5 and 3, while origin 5 and count -9 become 5 and
    // -5, so the direction is kept.
    const std::int64_t end =
        std::clamp<std::int64_t>(std::int64_t(m_selection.m_origin) + m_selection.m_count, 0, total);
    m_selection.m_origin = std::int32_t(origin);
    m_selection.m_count = std::int32_t(end - origin);
    DropDrawing();
}
