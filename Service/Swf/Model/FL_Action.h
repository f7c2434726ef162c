/*
 * Models SWF actions as small objects that are collected in order and later written to a flaDump.
 * Plain operations are a bare flaActionRecord with a code, and those with operands derive from it
 * and override one of its two dump methods. flaActionDoAction offers a method for many of the
 * operations and gathers a program, while flaAction gathers the control actions of a frame. Both
 * own their records and write them in the order they were added, which is the order in which a
 * player runs them.
 */
#pragma once

// The action records the export writes: the control actions of frames that
// jump, and the little programs a preloader assembles. Records only write.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class flaDump;

class flaActionRecord
{
public:
    explicit flaActionRecord(std::int32_t code) : m_code(code) {}
    // Virtual because the lists delete derived records through a pointer to this base.
    virtual ~flaActionRecord();
    // The code byte; for codes of 0x80 and above a patched 16-bit length and
    // the payload.
    virtual void DumpActionRecordInFile(flaDump& writer) const;
    // The hook for the payload alone: the caller has already written the code and the length
    // field, and measures whatever is written here. It is not called by records that override
    // DumpActionRecordInFile without using it.
    virtual void DumpExtraActionInfoInFile(flaDump& writer) const;
    std::int32_t GetCode() const { return m_code; }

protected:
    std::int32_t m_code;
};

class flaActionPlay : public flaActionRecord
{
public:
    flaActionPlay() : flaActionRecord(0x06) {}
};

class flaActionGotoFrame : public flaActionRecord
{
public:
    flaActionGotoFrame() : flaActionRecord(0x81) {}
    void SetFrameIndex(std::int32_t index) { m_frame = index; }
    void DumpExtraActionInfoInFile(flaDump& writer) const override;

private:
    std::int32_t m_frame = 0;
};

class flaActionBranchIfTrue : public flaActionRecord
{
public:
    // In SWF the offset counts bytes from the end of this five-byte record, so 0 goes on with the
    // next record and negative values jump back.
    explicit flaActionBranchIfTrue(std::int32_t offset = 0) : flaActionRecord(0x9D), m_offset(offset) {}
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::int32_t m_offset;
};

class flaActionSetTarget : public flaActionRecord
{
public:
    flaActionSetTarget() : flaActionRecord(0x8B) {}
    void SetTargetName(const std::string& name) { m_name = name; }
    void DumpExtraActionInfoInFile(flaDump& writer) const override;

private:
    std::string m_name;
};

// One value of a push record. The type numbers are written to the file as they stand, so they must
// keep the values of the format.
struct flaPushDataRecord
{
    enum Type
    {
        eDouble = 6,
        eInteger = 7,
        eLookUp = 8,
    };
    std::int32_t m_type = eInteger;
    // Holds eight bytes for a double and four for an integer or an index; the rest stay zero.
    unsigned char m_value[8] = {};
};

// Collects values so that one push record carries them all, in the order they were added. The last
// one added ends up on top of the player's stack.
class flaActionPushData : public flaActionRecord
{
public:
    flaActionPushData() : flaActionRecord(0x96) {}
    void PushDouble(double value);
    void PushInteger(std::int32_t value);
    void LookUp(std::int32_t index);
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::vector<flaPushDataRecord> m_items;
};

using flaDictionaryEntryList = std::vector<std::string>;

// Keeps its own copy of the strings, so the caller's list may change afterwards. A LookUp index in
// a push record refers to a position in this list, counted from 0.
class flaActionDeclareDictionary : public flaActionRecord
{
public:
    explicit flaActionDeclareDictionary(const flaDictionaryEntryList& entries)
        : flaActionRecord(0x88), m_entries(entries)
    {
    }
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    flaDictionaryEntryList m_entries;
};

class flaActionDoAction : public flaActionRecord
{
public:
    // 12 is the number of the tag, not an action code; the overriding dump writes its header
    // directly and does not use it.
    flaActionDoAction() : flaActionRecord(12) {}
    // Takes ownership: the record must come from new and must not be added to a second list or
    // deleted by the caller.
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    void GoToFrame(std::int32_t index);
    // The program must be closed with this call, after its last action, since the dump adds no end
    // flag. flaAction differs: it adds the flag itself.
    void End() { AddActionRecord(new flaActionRecord(0x00)); }
    void Play() { AddActionRecord(new flaActionPlay); }
    void Not() { AddActionRecord(new flaActionRecord(0x12)); }
    void BranchIfTrue(std::int32_t offset) { AddActionRecord(new flaActionBranchIfTrue(offset)); }
    void TypedEquals() { AddActionRecord(new flaActionRecord(0x49)); }
    void TypedAdd() { AddActionRecord(new flaActionRecord(0x47)); }
    void Multiply() { AddActionRecord(new flaActionRecord(0x0C)); }
    void Divide() { AddActionRecord(new flaActionRecord(0x0D)); }
    void SetAttribute() { AddActionRecord(new flaActionRecord(0x4F)); }
    void SetVariable() { AddActionRecord(new flaActionRecord(0x1D)); }
    void GetVariable() { AddActionRecord(new flaActionRecord(0x1C)); }
    void CallFunction() { AddActionRecord(new flaActionRecord(0x3D)); }
    void CallMethod() { AddActionRecord(new flaActionRecord(0x52)); }
    void DeclareDictionary(const flaDictionaryEntryList& entries)
    {
        AddActionRecord(new flaActionDeclareDictionary(entries));
    }
    // The DoAction tag; nothing when empty, and no end flag of its own.
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::vector<std::unique_ptr<flaActionRecord>> m_records;
};

class flaActionShowFrame : public flaActionRecord
{
public:
    flaActionShowFrame() : flaActionRecord(1) {}
    void DumpActionRecordInFile(flaDump& writer) const override;
};

// The control actions of one frame, written as one DoAction tag ending in
// the action end flag.
class flaAction
{
public:
    // Takes ownership of a record made with new. An end record is not needed here, because the
    // dump writes the flag.
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    // When this is true, DumpDoActionTag writes nothing at all, not even an empty tag.
    bool IsEmpty() const { return m_records.empty(); }
    void DumpDoActionTag(flaDump& writer) const;

private:
    std::vector<std::unique_ptr<flaActionRecord>> m_records;
};
