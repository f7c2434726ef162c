#pragma once

// DC_AbstractFileImporter: how the document commands reach the program's
// file importer, which makes elements and fills them from image, sound,
// SWF and movie files. Its one instance is whatever the program installs
// in _instance (null until then). Each operation records the undo steps of
// what it changes in the given group and gathers its errors, which
// ShowError reports together.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <vector>

class AS_CellIterator;
class BM_Bitmap;
class UT_ComplexCommand;
class UT_Progress;
class UT_String;

class DC_AbstractFileImporter
{
public:
    // The file families IsFormatSupported tells apart.
    enum Family : unsigned { eSWF = 0x1, eImage = 0x10, eLayered = 50, eSound = 0x100, eDrawing = 0x1000, eMovie = 0x10000 };

    static DC_AbstractFileImporter* _instance;

    virtual ~DC_AbstractFileImporter() = default;

    // `count` new elements of the kind named `name` at the position, before
    // or after its current element; the new one becomes the application's
    // current element. False when none was made.
    virtual bool AddElement(int count, const UT_String& name, int kind, bool annotation, int resolution,
                            AS_CellIterator& position, bool notify, UT_ComplexCommand* undo, bool before) = 0;
    virtual bool AddBitmapElement(int count, const UT_String& name, int resolution, AS_CellIterator& position,
                                  bool notify, UT_ComplexCommand* undo, bool before) = 0;
    // The files into the element at the position.
    virtual bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress, bool scaleToScene) = 0;
    // Takes the bitmap (a picture made in memory) into a new cell at the
    // position, as ImportImageFile does a file; false, the bitmap deleted,
    // when nothing was inserted.
    virtual bool ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& position, bool notify,
                                       UT_Progress* progress);
    virtual bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, float frameRate, bool notify, UT_Progress* progress,
                                 bool withSound, bool withPictures) = 0;
    // Drawing and layered files (the kinds in `families`) as new elements,
    // their layers kept when asked; false when nothing was inserted.
    virtual bool AddAndInsertIllustratorFile(unsigned families, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                             UT_Progress* progress, bool, bool, bool)
    {
        (void)families, (void)files, (void)keepLayers, (void)progress;
        return false;
    }
    // Drawing files read by the import plug-ins into the element at the
    // position.
    virtual bool ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool, bool,
                                       UT_Progress* progress)
    {
        (void)files, (void)position, (void)progress;
        return false;
    }
    // Whether files of that extension (no dot) belong to one of the masked
    // families.
    virtual bool IsFormatSupported(const UT_String& extension, unsigned families) = 0;
    // How many elements the last import added.
    virtual int NumberOfAddedLevels() = 0;
    // Shows the gathered errors, if any, in one warning under the heading,
    // then forgets them.
    virtual void ShowError(const UT_String& heading) = 0;
    virtual void ClearError() = 0;
};
