#pragma once

// What a drawing record asks of the shared data that holds it: new content,
// and the content's file under the drawing's display name (the creator adds
// folder and extension).

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <utility>

class AS_DopeSheetDrawingObj;
class GR_DrawingObj;

class AS_DrawingObjCreator
{
public:
    virtual ~AS_DrawingObjCreator() = default;
    // New empty content; the caller owns it.
    virtual GR_DrawingObj* Create() = 0;
    virtual bool FileExists(const UT_String& name) = 0;
    // The file of the drawing of that name; invalid when it has no path.
    virtual PL_FileSpec FileOf(const UT_String& name) const
    {
        (void)name;
        return PL_FileSpec();
    }
    // Whether the existing file reads as a drawing of this kind, checked
    // without loading it; kinds that cannot tell answer true.
    virtual bool FileIntact(const UT_String& name)
    {
        (void)name;
        return true;
    }
    virtual void Load(GR_DrawingObj* content, const UT_String& name) = 0;
    virtual void Save(GR_DrawingObj* content, const UT_String& name, const AS_DopeSheetId& scene) = 0;
    virtual UT_String GetDrawingBaseName() const = 0;
    virtual bool DeleteDrawingFiles(const UT_String& name) = 0;
    virtual void UpdateCachePath(GR_DrawingObj* content, const UT_String& name, bool flag) = 0;
    // Whether a record stored without a file may still find one under its
    // name: a picture an earlier run could not read was saved that way,
    // while its file stayed in the scene folder.
    virtual bool FindsUnclaimedFiles() const { return false; }
    // A drawing of this creator took another name suffix.
    virtual void SuffixChanged(const AS_DopeSheetDrawingObj&, const UT_String& /*before*/) {}
    // True only the first time: the files of one element that cannot be
    // read are reported once, not once per drawing.
    bool FirstUnreadableFile() { return !std::exchange(m_unreadableReported, true); }

private:
    bool m_unreadableReported = false;
};
