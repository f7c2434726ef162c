#pragma once

// The options of a drop: where the dropped cells go (write mode), what
// deleting cells does, how name conflicts resolve, where template ids come
// from, and sixteen function flags saying which parts of a level take part.

#include "Service/UtilitiesSrv/UT_Id.h"

#include <bitset>

class CPersistentStore;

class DD_DropMode
{
public:
    enum WriteMode : int { eInsert = 1, eOverwrite = 2, eDrawingsOnly = 3, eMergeDrawings = 4 };
    // Delete kinds: cells are removed (time goes), blanked (time stays), or
    // a cell level's four-argument deletion leaves them alone.
    enum DeleteKind : int { eDeleteRemoves = 0, eDeleteBlanks = 1, eDeleteLeavesCells = 2 };
    // Function flags, 1 to 16.
    enum Function : int {
        ePegRotation = 1,
        ePegScale = 2,
        ePegSkew = 3,
        ePegVelocity = 4,
        ePegMotionPath = 5,
        ePegPivot = 6,
        eBoneRotation = 7,
        eBoneLength = 8,
        eBonePositionX = 9,
        eBonePositionY = 10,
        eReservedFunction = 11,
        eCreateKeyframe = 12,
        eExposureExtension = 13,
        eCells = 14,
        eExposureRemainder = 15,
        eAutoColorUpdate = 16,
    };

    // The three drop kinds, in the stored order.
    enum DropKind : int { eCopy = 0, eMove = 1, eLink = 2 };

    // No drop kind; the four bone functions, the reserved one, the six peg
    // functions and the drawing timing on.
    DD_DropMode();
    explicit DD_DropMode(WriteMode mode);
    // The defaults with no peg, bone or reserved function: only the drawing
    // timing takes part. What cell edits that leave the animation of their
    // elements alone work with.
    static DD_DropMode DrawingTimingOnly();
    // The defaults with a copy drop, overwriting cells: cut, copy and paste
    // of cells.
    static DD_DropMode GetClipBoardDefault();
    // The scene-planning views' defaults: the defaults, overwriting; extend
    // exposure and
    // the key-frame mode (stored 13th and 15th) follow core configuration
    // flag 3, on when it is absent.
    static DD_DropMode GetSPDefault();
    // The function flag at a position of the stored record (1 to 16: the
    // four bone functions, a reserved one, velocity, motion path, scale,
    // rotation, skew, pivot, then 12 to 16 as numbered above).
    static Function FunctionAt(int position);

    // Any of the three drop kinds.
    bool IsDrop() const { return m_dropKinds[0] || m_dropKinds[1] || m_dropKinds[2]; }
    bool IsDrop(int kind) const { return kind >= 0 && kind < 3 && m_dropKinds[kind]; }
    void SetDrop(int kind, bool on);
    bool IsCopy() const { return m_dropKinds[eCopy]; }
    bool IsMove() const { return m_dropKinds[eMove]; }
    bool IsLink() const { return m_dropKinds[eLink]; }
    int GetWriteMode() const { return m_writeMode; }
    void SetWriteMode(int mode) { m_writeMode = mode; }
    int GetDeleteKind() const { return m_deleteKind; }
    void SetDeleteKind(int kind) { m_deleteKind = kind; }
    int GetNameConflictMode() const { return m_conflictMode; }
    void SetNameConflictMode(int mode) { m_conflictMode = mode; }
    int GetTemplateSource() const { return m_templateSource; }
    void SetTemplateSource(const UT_Id& templateId, const UT_Id& versionId);
    // Ids from each dropped frame (2) or none (0), without ids of its own.
    void SetTemplateSource(int source) { m_templateSource = source; }
    void SetTemplateIds(const UT_Id& templateId, const UT_Id& versionId)
    {
        m_templateId = templateId;
        m_templateVersionId = versionId;
    }
    UT_Id GetTemplateId() const { return m_templateId; }
    UT_Id GetTemplateVersionId() const { return m_templateVersionId; }

    bool IsFunction(Function f) const { return f >= 1 && f <= 16 && m_functions[std::size_t(f - 1)]; }
    void SetFunction(Function f, bool on);
    // Rotation, scale, skew, velocity, motion path or pivot.
    bool IsAnyPegFunction() const;
    // Rotation, scale, skew and motion path.
    bool IsAllPegFunctions() const;
    bool IsAnyBoneFunction() const;
    bool IsAllBoneFunctions() const;
    void SetAllPegFunctions(bool on);
    void SetAllBoneFunctions(bool on);

    // Pasted keys keep the whole dragged range, empty frames included.
    bool IsWholeRange() const { return m_wholeRange; }
    void SetWholeRange(bool on) { m_wholeRange = on; }
    // The start offset comes from the one attached to a dragged sequence.
    bool IsSequenceOffset() const { return m_sequenceOffset; }
    void SetSequenceOffset(bool on) { m_sequenceOffset = on; }
    bool IsPegToVec() const { return m_pegToVec; }
    void SetPegToVec(bool on) { m_pegToVec = on; }
    // Drawing cells are being dropped onto a peg or bone column.
    bool IsVecToPeg() const { return m_vecToPeg; }
    void SetVecToPeg(bool on) { m_vecToPeg = on; }

    // Inserting: write mode 1 or name-conflict mode 2.
    bool IsInserting() const { return m_writeMode == eInsert || m_conflictMode == 2; }

    // The options of the command that undoes a drop or a removal: the delete
    // kind from this write mode (2, 3, 4 give 1, 2, 3; others 0) and the
    // write mode from this delete kind (1, 2, 3 give 2, 3, 4; others 1).
    void Reverse(DD_DropMode& out) const;
    // The options of the capture taken before a drop writes cells.
    void ReflectWrite(DD_DropMode& out) const;
    bool operator==(const DD_DropMode&) const = default;

private:
    bool m_dropKinds[3] = {false, false, false};
    int m_writeMode = eInsert;
    int m_deleteKind = eDeleteBlanks;
    int m_conflictMode = 2;
    int m_templateSource = 0;
    UT_Id m_templateId{0};
    UT_Id m_templateVersionId{0};
    std::bitset<16> m_functions;
    bool m_wholeRange = false;
    bool m_sequenceOffset = false;
    bool m_pegToVec = false;
    bool m_vecToPeg = false;
};

// The stored record: the three drop kinds, write mode, delete kind,
// name-conflict mode, template source, the two template ids, then the
// sixteen function flags in stored order (51 bytes). The peg-to-vector and
// vector-to-peg flags stay in memory: reading leaves them as they were.
CPersistentStore& operator<<(CPersistentStore& store, const DD_DropMode& mode);
CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode);

// What a drag takes. A drag made for undo has the first flag set and the
// third clear.
class DD_DragMode
{
public:
    DD_DragMode() = default;
    explicit DD_DragMode(bool byReference)
        : m_byReference(byReference)
    {}
    DD_DragMode(bool first, bool second, bool third)
        : m_first(first)
        , m_second(second)
        , m_third(third)
    {}

    bool GetFirst() const { return m_first; }
    bool GetSecond() const { return m_second; }
    bool GetThird() const { return m_third; }
    bool IsForUndo() const { return m_first && !m_third; }
    bool IsByReference() const { return m_byReference; }
    void SetAllDrawings(bool on) { m_allDrawings = on; }
    bool IsAllDrawings() const { return m_allDrawings; }
    void SetKeepOffset(bool on) { m_keepOffset = on; }
    bool IsKeepOffset() const { return m_keepOffset; }

private:
    bool m_first = false;
    bool m_second = false;
    bool m_third = false;
    bool m_byReference = false;
    bool m_allDrawings = false;
    bool m_keepOffset = false;
};
