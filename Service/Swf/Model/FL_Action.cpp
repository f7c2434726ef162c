/*
 * Writes action records as SWF bytes, straight into a flaDump. A record whose size is not known
 * beforehand writes a zero length, then its payload, and then patches the length from the writer's
 * position. Records with codes of 0x80 and above mostly supply just the payload through
 * DumpExtraActionInfoInFile, while push, dictionary and branch records write themselves whole. The
 * two tag writers, in flaActionDoAction and flaAction, wrap a list of records in a DoAction tag
 * and do the same with a 32-bit length.
 */
#include "Service/Swf/Model/FL_Action.h"

#include "Service/Swf/Model/FL_Dump.h"

#include <cstring>

namespace {

// at is the position of the 16-bit length field, so the 2 taken off keeps the field out of its own
// count. The bytes go in low byte first. A frame jump starting at 0 has its field at 1 and ends at
// 5, giving 5 - 1 - 2 = 2.
void PatchLength16(flaDump& writer, unsigned at)
{
    const unsigned length = writer.GetCurrentPosition() - at - 2;
    const unsigned char bytes[2] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8)};
    writer.FixData(int(at), bytes, 16, 16, false);
}

} // namespace

flaActionRecord::~flaActionRecord() = default;

void flaActionRecord::DumpActionRecordInFile(flaDump& writer) const
{
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU8(static_cast<unsigned char>(m_code));
    // In the SWF format the top bit of the code says that a length follows; smaller codes are one
    // byte with nothing after them.
    const bool long_ = (m_code & 0xFF) >= 0x80;
    if (long_)
        writer.DataU16(0);
    DumpExtraActionInfoInFile(writer);
    if (long_)
        PatchLength16(writer, at + 1);
}

void flaActionRecord::DumpExtraActionInfoInFile(flaDump&) const
{
}

void flaActionGotoFrame::DumpExtraActionInfoInFile(flaDump& writer) const
{
    writer.DataU16(static_cast<unsigned short>(m_frame));
}

// The payload is always one 16-bit word, so the length is written outright and needs no patch.
// Negative offsets go out in two's complement: -5 becomes 0xFFFB.
void flaActionBranchIfTrue::DumpActionRecordInFile(flaDump& writer) const
{
    writer.DataU8(0x9D);
    writer.DataU16(2);
    writer.DataU16(static_cast<unsigned short>(static_cast<short>(m_offset)));
}

void flaActionSetTarget::DumpExtraActionInfoInFile(flaDump& writer) const
{
    writer.StringPrint(m_name);
}

void flaActionPushData::PushDouble(double value)
{
    flaPushDataRecord item;
    item.m_type = flaPushDataRecord::eDouble;
    // The value is kept as the machine's own bytes and must be read back with the same type, as
    // the dump does.
    std::memcpy(item.m_value, &value, 8);
    m_items.push_back(item);
}

void flaActionPushData::PushInteger(std::int32_t value)
{
    flaPushDataRecord item;
    item.m_type = flaPushDataRecord::eInteger;
    std::memcpy(item.m_value, &value, 4);
    m_items.push_back(item);
}

// The dump writes just the first stored byte of an index, so on a little-endian machine it has to
// lie between 0 and 255.
void flaActionPushData::LookUp(std::int32_t index)
{
    flaPushDataRecord item;
    item.m_type = flaPushDataRecord::eLookUp;
    std::memcpy(item.m_value, &index, 4);
    m_items.push_back(item);
}

void flaActionPushData::DumpActionRecordInFile(flaDump& writer) const
{
    if (m_items.size() % 65536 == 0)
        return;
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU8(0x96);
    writer.DataU16(0);
    for (const flaPushDataRecord& item : m_items) {
        writer.DataU8(static_cast<unsigned char>(item.m_type));
        if (item.m_type == flaPushDataRecord::eDouble) {
            double value = 0;
            std::memcpy(&value, item.m_value, 8);
            std::uint64_t bits = 0;
            // For 1.0 the bits are 0x3FF0000000000000, so 0x3FF00000 goes first and 0 second.
            std::memcpy(&bits, &value, 8);
            // The format's double: the high 32-bit half first, each half little-endian.
            writer.DataU32(static_cast<unsigned long>(bits >> 32));
            writer.DataU32(static_cast<unsigned long>(bits & 0xFFFFFFFFu));
        } else if (item.m_type == flaPushDataRecord::eInteger) {
            std::int32_t value = 0;
            std::memcpy(&value, item.m_value, 4);
            writer.DataU32(static_cast<std::uint32_t>(value));
        } else {
            writer.DataU8(item.m_value[0]);
        }
    }
    PatchLength16(writer, at + 1);
}

void flaActionDeclareDictionary::DumpActionRecordInFile(flaDump& writer) const
{
    if (m_entries.empty())
        return;
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU8(0x88);
    writer.DataU16(0);
    // The count is part of the payload, so the patched length covers these two bytes as well as
    // the strings.
    writer.DataU16(static_cast<unsigned short>(m_entries.size()));
    for (const std::string& entry : m_entries)
        writer.StringPrint(entry.c_str());
    PatchLength16(writer, at + 1);
}

void flaActionDoAction::GoToFrame(std::int32_t index)
{
    auto* record = new flaActionGotoFrame;
    record->SetFrameIndex(index);
    AddActionRecord(record);
}

void flaActionDoAction::DumpActionRecordInFile(flaDump& writer) const
{
    if (m_records.empty())
        return;
    // A tag header is the tag number times 64 plus a short length; 12 * 64 + 63 gives 0x033F,
    // where 63 says that a 32-bit length follows.
    writer.DataU16(0x033F);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    for (const auto& record : m_records)
        record->DumpActionRecordInFile(writer);
    writer.FixLength32(at);
}

void flaActionShowFrame::DumpActionRecordInFile(flaDump& writer) const
{
    // Tag 1 with length 0, so no body or length field follows.
    writer.DataU16(0x0040);
}

void flaAction::DumpDoActionTag(flaDump& writer) const
{
    if (m_records.empty())
        return;
    writer.DataU16(0x033F);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    for (const auto& record : m_records)
        record->DumpActionRecordInFile(writer);
    // The end flag belongs to the tag body and must be written before the length is fixed, or the
    // length would leave it out.
    writer.DataU8(0);
    writer.FixLength32(at);
}
