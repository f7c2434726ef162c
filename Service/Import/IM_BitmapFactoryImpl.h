#pragma once

// IM_BitmapFactoryImpl: where a bitmap importer hands the bitmaps of one
// file, and the Photoshop import of the file importer: each file is read
// (by our Photoshop reader, or by the plug-in that lists its extension), its
// first bitmap goes into the current cell and each further one into a new
// bitmap element of its own, placed, scaled and shown or hidden as the file
// says, all inside the caller's undo group.

#include "Service/Import/SDK/SDK_Importer.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class BM_QVXBitmap;
class CAnimationSetObj;
class UT_ComplexCommand;
class UT_Progress;

class IM_BitmapFactoryImpl : public SDK_BitmapFactory
{
public:
    struct ScaleOffset
    {
        double offsetX = 0.0;
        double offsetY = 0.0;
        double scaleX = 1.0;
        double scaleY = 1.0;
        bool visible = true;
    };
    struct Entry
    {
        std::unique_ptr<BM_QVXBitmap> bitmap;
        UT_String name;
        ScaleOffset placement;
    };

    explicit IM_BitmapFactoryImpl(UT_Progress* progress);
    ~IM_BitmapFactoryImpl() override;

    SDK_Framework* GetFramework() override;
    bool CancelImport() override;
    void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement, bool visible,
                   const SDK_RGBA_Base<unsigned char>* pixels, double aspect) override;
    void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement, bool visible,
                   const SDK_RGBA_Base<short>* pixels) override;

    std::vector<Entry>& GetEntries() { return m_entries; }

    // Reads and places each file in turn. Files whose mode cannot be kept
    // as layers go to `flatten` (their paths to `modeList`); files over the
    // size limit to `sizeList`; the readers' reports to `messages`. The
    // number of bitmaps placed for the last file that delivered any, or 0.
    static int ImportFiles(const AS_CellIterator& cursor, const std::vector<PL_FileSpec>& files,
                           CAnimationSetObj* project, UT_ComplexCommand* command, UT_String& messages,
                           bool placement, bool keepLayers, std::vector<PL_FileSpec>& flatten, UT_String& modeList,
                           UT_String& sizeList, bool scaleToScene, unsigned long sizeLimit, UT_Progress* progress,
                           bool nameFirstElement = false);
    // The first entry into the cursor's cell, each further one into a new
    // element named after it (a layer's name, or the display name of a
    // file's path); false when an element cannot be made (or there is
    // none). With `nameFirstElement` (the cursor's element was made for the
    // file) the first entry's name becomes its element's too.
    static bool InsertBitmaps(CAnimationSetObj* project, AS_CellIterator& cursor, std::vector<Entry>& entries,
                              unsigned documentWidth, unsigned documentHeight, UT_ComplexCommand* command, bool,
                              bool, bool scaleToScene, bool nameFirstElement = false);

private:
    UT_Progress* m_progress;
    std::vector<Entry> m_entries;
};
