#pragma once

// The interfaces through which the exposure sheet edits the cells of any
// cell-based level (sound, peg, bone, drawing and media link levels), and
// the names a named-cell level offers for its cells.

#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DD_DropMode;
class UT_ShareBase;

class AS_CellLevelInterface
{
public:
    virtual ~AS_CellLevelInterface() = default;

    virtual void CreateCells(int frame, bool insert, int count) = 0;
    virtual void DeleteCells(int frame, int count, const DD_DropMode& mode) = 0;
    // Nothing when the mode's delete kind is 2; else the three-argument form.
    virtual void DeleteCells(int frame, int count, const DD_DropMode& mode, int protectedFrame);
    virtual int ComputeDeleteCellsRange(int frame, int count, const DD_DropMode& mode, int protectedFrame);
};

// The level name, the names of its cells' content (drawing name suffixes,
// or a media link's frame labels) and, for media links, a counted
// reference on the media object.
class AS_MediaName
{
public:
    AS_MediaName() = default;
    AS_MediaName(const AS_MediaName& other);
    AS_MediaName& operator=(const AS_MediaName& other);
    ~AS_MediaName();

    void Reset();
    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }
    std::vector<UT_String>& GetNames() { return m_names; }
    const std::vector<UT_String>& GetNames() const { return m_names; }
    void AddName(const UT_String& name) { m_names.push_back(name); }
    // The media object (shared data of a media link), null for drawing
    // levels; the last reference released destroys it.
    const UT_ShareBase* GetMedia() const { return m_media; }
    void SetMedia(const UT_ShareBase* media);

private:
    UT_String m_name;
    std::vector<UT_String> m_names;
    const UT_ShareBase* m_media = nullptr;
};

class AS_NamedCellLevelInterface : public AS_CellLevelInterface
{
public:
    virtual void GetNameCol(std::vector<AS_MediaName>& names) = 0;
    virtual void SetCellName(const AS_MediaName& name, int index, unsigned frame, unsigned count) = 0;
    virtual void GetCellName(unsigned frame, AS_MediaName& name) = 0;
    virtual bool CanCreateDrawing() = 0;
    virtual DopeSheetDrawingId CreateDrawing() = 0;
    virtual DopeSheetDrawingId CreateDrawing(const UT_String& nameSuffix) = 0;
    virtual void InitDrawing(const DopeSheetDrawingId&) {}
    virtual DopeSheetDrawingId FindDrawing(const UT_String& nameSuffix) = 0;
    virtual void SetCellDrawingId(DopeSheetDrawingId id, unsigned frame) = 0;
    virtual void SetCellDrawingId(DopeSheetDrawingId id, unsigned frame, unsigned count) = 0;
    virtual void SetTiming(unsigned frame, int count, int timing, int& first, int& end) = 0;
    virtual int GetCurrentExposure(int& frame) = 0;
    virtual int GetRangeTiming(const int& first, const int& last, std::vector<int>& timings) = 0;
};
