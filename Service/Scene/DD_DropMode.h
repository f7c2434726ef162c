#pragma once

// DD_DropMode: the options of a drop, paste or cell deletion, passed by
// value: which drop it is, how it writes (insert, overwrite, drawings only,
// merge), how deleted cells go (removed or blanked), how name conflicts
// resolve, where template ids come from, and sixteen function flags
// numbered 1 to 16 (1-4 bone functions, 6-11 peg functions, 13 exposure
// extension, 14 cells take part, 15 exposure remainder, 16 automatic colour
// update). A plain value the scene model's levels read; the drag-and-drop
// layer above fills it.

#include "Service/UtilitiesSrv/UT_Id.h"

#include <array>

class CPersistentStore;

class DD_DropMode
{
public:
    enum WriteMode : int {
        eInsert = 1,
        eOverwrite = 2,
        eDrawingsOnly = 3,
        eMerge = 4,
    };
    enum Function : int {
        eBoneRotation = 1,
        eBoneLength = 2,
        eBonePositionX = 3,
        eBonePositionY = 4,
        ePegRotation = 6,
        ePegScale = 7, // both axes
        ePegSkew = 8,
        ePegVelocity = 9,
        ePegMotionPath = 10,
        ePegPivot = 11,
        eExposureExtension = 13,
        eCells = 14,
        eExposureRemainder = 15,
        eAutomaticColorUpdate = 16,
    };

    // The defaults: no drop kind, insert, blanking deletes, new names on
    // conflicts, no template source; function flags 1 to 11 and 14 on.
    DD_DropMode();
    // The defaults with the first drop kind on and overwrite.
    static DD_DropMode GetClipBoardDefault();

    bool IsDrop() const { return m_dropKinds[0] || m_dropKinds[1] || m_dropKinds[2]; }
    void SetDropKind(int index, bool on) { m_dropKinds[index] = on; }
    int GetWriteMode() const { return m_writeMode; }
    void SetWriteMode(int mode) { m_writeMode = mode; }
    // 0 removes cells; other values blank them (2: four-argument deletes
    // of cell levels leave the cells alone).
    int GetDeleteKind() const { return m_values[0]; }
    void SetDeleteKind(int kind) { m_values[0] = kind; }
    // 1 replaces the drawing of the same name, 2 adds a new name.
    int GetNameConflictMode() const { return m_values[1]; }
    void SetNameConflictMode(int mode) { m_values[1] = mode; }
    int GetTemplateSourceKind() const { return m_values[2]; }
    void SetTemplateSource(const UT_Id& templateId, const UT_Id& versionId);
    const UT_Id& GetTemplateId() const { return m_templateId; }
    const UT_Id& GetTemplateVersionId() const { return m_templateVersionId; }

    // Function flags by number, 1 to 16; other numbers read false.
    bool GetFunction(int number) const;
    void SetFunction(int number, bool on);
    bool IsAnyPegFunction() const;
    bool IsAllPegFunctions() const;
    bool IsAnyBoneFunction() const;
    bool IsAllBoneFunctions() const;
    void ClearPegAndBoneFunctions();
    bool IsPegToVec() const { return m_pegToVec; }
    void SetPegToVec(bool on) { m_pegToVec = on; }
    // Pasted keys keep the whole dragged range, empty frames included.
    bool IsWholeRange() const { return m_wholeRange; }
    void SetWholeRange(bool on) { m_wholeRange = on; }
    // The start offset is the one attached to a dragged sequence.
    bool IsSequenceOffset() const { return m_sequenceOffset; }
    void SetSequenceOffset(bool on) { m_sequenceOffset = on; }
    // Keys pasted into curves push the later ones: insert mode, or new
    // names on conflicts.
    bool IsInserting() const { return m_writeMode == eInsert || m_values[1] == 2; }

    // Every field into out, then write mode and delete kind exchanged
    // through the fixed table of an undo.
    void Reverse(DD_DropMode& out) const;

    bool operator==(const DD_DropMode&) const = default;

private:
    friend CPersistentStore& operator<<(CPersistentStore& store, const DD_DropMode& mode);
    friend CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode);

    std::array<bool, 3> m_dropKinds{};
    int m_writeMode = eInsert;
    // Delete kind, name-conflict mode, template source.
    std::array<int, 3> m_values{1, 2, 0};
    UT_Id m_templateId;
    UT_Id m_templateVersionId;
    std::array<bool, 16> m_functions{};
    bool m_pegToVec = false;
    bool m_wholeRange = false;
    bool m_sequenceOffset = false;
};

// The three drop kinds, the four ints, the two ids, the sixteen flags; the
// peg-to-vector flag is not stored.
CPersistentStore& operator<<(CPersistentStore& store, const DD_DropMode& mode);
CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode);
