#pragma once

// How a drop is made (DD_DropMode) and what a drag takes (DD_DragMode).

#include <bitset>

class DD_DropMode
{
public:
    enum WriteMode { eInsert = 1, eOverwrite = 2, eDrawingsOnly = 3, eMerge = 4 };

    WriteMode GetWriteMode() const { return m_writeMode; }
    void SetWriteMode(WriteMode mode) { m_writeMode = mode; }
    // 0 removes cells; other values blank them.
    int GetDeleteKind() const { return m_deleteKind; }
    void SetDeleteKind(int kind) { m_deleteKind = kind; }
    // 1 replaces the same-named drawing, 2 adds a new name.
    int GetNameConflictMode() const { return m_nameConflict; }
    void SetNameConflictMode(int mode) { m_nameConflict = mode; }
    // Function flags, numbered from 1 as the drop dialogs number them.
    bool GetFunctionFlag(int n) const { return n >= 1 && n <= 16 && m_flags[n - 1]; }
    void SetFunctionFlag(int n, bool on)
    {
        if (n >= 1 && n <= 16)
            m_flags[n - 1] = on;
    }

private:
    WriteMode m_writeMode = eInsert;
    int m_deleteKind = 1;
    int m_nameConflict = 2;
    std::bitset<16> m_flags = std::bitset<16>().set(13); // flag 14: cells take part
};

class DD_DragMode
{
public:
    DD_DragMode() = default;
    explicit DD_DragMode(bool byReference)
        : m_byReference(byReference)
    {}
    // Set for a drag made for undo.
    bool IsByReference() const { return m_byReference; }
    bool GetAllDrawings() const { return m_allDrawings; }
    void SetAllDrawings(bool all) { m_allDrawings = all; }
    bool GetKeepOffset() const { return m_keepOffset; }
    void SetKeepOffset(bool keep) { m_keepOffset = keep; }

private:
    bool m_byReference = false;
    bool m_allDrawings = false;
    bool m_keepOffset = false;
};
