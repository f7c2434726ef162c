#pragma once

// What a drag says it carries before its data is read: one descriptor per
// dragged level (its kind, nesting depth and frame ranges), gathered in a
// list that also records which dragged columns carry cells. Drop targets
// compare the three-letter codes of source and target levels.

#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>
#include <vector>

class DD_DragObjectDescriptor : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 67;

    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}

    virtual std::string GetClassName() const { return "DD_DragObjectDescriptor"; }
    virtual int GetClassVersion() const { return 0; }
    // Its own class or one of its ancestors.
    virtual bool IsCompatibleWith(const std::string& className) const { return className == GetClassName(); }
    bool IsCompatibleWith(const DD_DragObjectDescriptor& other) const
    {
        return IsCompatibleWith(other.GetClassName());
    }
    bool IsKindOf(const DD_DragObjectDescriptor& other) const { return other.GetClassName() == GetClassName(); }
    UT_String GetName() const { return UT_String("Toto"); }
};

// One dragged level. Its frame ranges are (gap, length) pairs: the first
// gap is the first frame, each later one the frames since the previous
// range ended.
class DD_DragLevelDescriptor : public DD_DragObjectDescriptor
{
public:
    static constexpr unsigned short kTypeId = 61;
    // Visible flag stored from this version, note flag from the next one.
    static constexpr int kVersionVisible = 57;
    static constexpr int kVersionNote = 63;

    DD_DragLevelDescriptor() = default;
    DD_DragLevelDescriptor(int depth, bool visible, bool note)
        : m_depth(depth)
        , m_visible(visible)
        , m_note(note)
    {}

    // Depth, value count, the values, then visible and note by version.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    std::string GetClassName() const override { return "DD_DragLevelDescriptor"; }
    bool IsCompatibleWith(const std::string& className) const override
    {
        return className == "DD_DragLevelDescriptor" || DD_DragObjectDescriptor::IsCompatibleWith(className);
    }
    virtual std::string GetDragCompareInfo() const { return "LEV"; }

    int GetDepth() const { return m_depth; }
    bool IsVisible() const { return m_visible; }
    bool IsNote() const { return m_note; }
    void AddSequence(long gap, long length);
    unsigned CountSequences() const { return unsigned(m_sequences.size() / 2); }
    void GetSequence(unsigned index, long& start, long& length) const;

private:
    int m_depth = 0;
    std::vector<long> m_sequences;
    bool m_visible = false;
    bool m_note = false;
};

// The kinds, each with its own class name and compare code.
#define CVN_DRAG_LEVEL_DESCRIPTOR(Class, TypeId, Code)                                                                 \
    class Class : public DD_DragLevelDescriptor                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        static constexpr unsigned short kTypeId = TypeId;                                                             \
        static const DD_DragObjectType* const s_pObjectType;                                                          \
        Class() = default;                                                                                             \
        Class(int depth, bool visible, bool note = false)                                                              \
            : DD_DragLevelDescriptor(depth, visible, note)                                                             \
        {}                                                                                                             \
        std::string GetClassName() const override { return #Class; }                                                  \
        bool IsCompatibleWith(const std::string& className) const override                                            \
        {                                                                                                              \
            return className == #Class || DD_DragLevelDescriptor::IsCompatibleWith(className);                        \
        }                                                                                                              \
        std::string GetDragCompareInfo() const override { return Code; }                                              \
    };

CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragVectorLevelDescriptor, 53, "VEC")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragBitmapLevelDescriptor, 54, "BMP")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragSoundLevelDescriptor, 55, "SND")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragPegLevelDescriptor, 63, "PEG")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragCameraLevelDescriptor, 64, "CAM")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragMediaLinkLevelDescriptor, 65, "MML")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragEffectLevelDescriptor, 72, "EFF")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragParamGroupLevelDescriptor, 73, "PRM")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragPageLevelDescriptor, 78, "PAG")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragSkeletonLevelDescriptor, 79, "PEG")
CVN_DRAG_LEVEL_DESCRIPTOR(DD_DragBoneLevelDescriptor, 80, "BON")

#undef CVN_DRAG_LEVEL_DESCRIPTOR

class DD_DragObjectDescriptorList : public DD_DragObjectDescriptor
{
public:
    static constexpr unsigned short kTypeId = 68;
    static const DD_DragObjectType* const s_pObjectType;

    DD_DragObjectDescriptorList() = default;
    ~DD_DragObjectDescriptorList() override;
    DD_DragObjectDescriptorList(const DD_DragObjectDescriptorList&) = delete;
    DD_DragObjectDescriptorList& operator=(const DD_DragObjectDescriptorList&) = delete;

    // The count, then each descriptor as a typed object. An entry whose
    // type is no descriptor is damage: the load throws.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    std::string GetClassName() const override { return "DD_DragObjectDescriptorList"; }
    bool IsCompatibleWith(const std::string& className) const override
    {
        return className == "DD_DragObjectDescriptorList" || DD_DragObjectDescriptor::IsCompatibleWith(className);
    }

    void AddObjectDescriptor(DD_DragObjectDescriptor* descriptor, bool owned);
    unsigned CountObjectDescriptor() const { return unsigned(m_descriptors.size()); }
    DD_DragObjectDescriptor* GetObjectDescriptor(unsigned index) const { return m_descriptors[index]; }
    DD_DragObjectDescriptor* ChangeOwnership(unsigned index, bool owned);

protected:
    void Clear();

private:
    std::vector<DD_DragObjectDescriptor*> m_descriptors;
    std::vector<bool> m_owned;
};

class DD_DragLevelDescriptorList : public DD_DragObjectDescriptorList
{
public:
    static constexpr unsigned short kTypeId = 56;
    static const DD_DragObjectType* const s_pObjectType;

    // The list, then the column runs.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    std::string GetClassName() const override { return "DD_DragLevelDescriptorList"; }
    bool IsCompatibleWith(const std::string& className) const override
    {
        return className == "DD_DragLevelDescriptorList" || DD_DragObjectDescriptorList::IsCompatibleWith(className);
    }

    // Columns with cells: (gap, run) pairs.
    void AddSequence(long gap, long length);
    const std::vector<long>& GetColumnRuns() const { return m_columnRuns; }
    // Columns 0 to count - 1; frames from the earliest first range to one
    // past the latest last one, from the levels that carry ranges.
    void GetDragRectangle(long& left, long& top, long& right, long& bottom) const;
    // The entries' codes in order.
    std::string GetDragCompareInfo() const;
    DD_DragLevelDescriptor* GetLevelDescriptor(unsigned index) const;

private:
    std::vector<long> m_columnRuns;
};
