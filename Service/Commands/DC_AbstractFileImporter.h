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
class CAnimationSetObj;
class UT_Command;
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
    virtual bool AddVectorElement(int count, const UT_String& name, int resolution, AS_CellIterator& position,
                                  bool notify, UT_ComplexCommand* undo, bool before)
    {
        return AddElement(count, name, 0, false, resolution, position, notify, undo, before);
    }
    virtual bool AddBitmapElement(int count, const UT_String& name, int resolution, AS_CellIterator& position,
                                  bool notify, UT_ComplexCommand* undo, bool before) = 0;
    // Drawing and layered files (the kinds in `families`) as new elements,
    // their layers kept when asked; false when nothing was inserted. The
    // flags: clear the errors first, a new element per file, scale to the
    // scene.
    virtual bool AddAndInsertIllustratorFile(unsigned families, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                             UT_Progress* progress, bool, bool, bool)
    {
        (void)families, (void)files, (void)keepLayers, (void)progress;
        return false;
    }
    // The same at the cursor, into the caller's undo group when one is given.
    virtual bool AddAndInsertIllustratorFile(unsigned families, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                             UT_ComplexCommand* undo, AS_CellIterator& cursor, bool placement,
                                             UT_Progress* progress, bool clearErrors, bool reparent, bool newElement,
                                             bool scaleToScene)
    {
        (void)undo, (void)cursor, (void)placement, (void)reparent;
        return AddAndInsertIllustratorFile(families, files, keepLayers, progress, clearErrors, newElement,
                                           scaleToScene);
    }
    // Drawing files read by the import plug-ins into the element at the
    // position.
    virtual bool ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool, bool,
                                       UT_Progress* progress)
    {
        (void)files, (void)position, (void)progress;
        return false;
    }
    // Layered bitmap files: the first layer into the cell at the position,
    // each further one into a new element. Files whose mode cannot be kept
    // as layers are added to `flatten`. True only when nothing was reported.
    virtual bool ImportPhotoshopFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool madeForFile,
                                     bool placement, bool keepLayers, UT_ComplexCommand* undo,
                                     std::vector<PL_FileSpec>& flatten, bool scaleToScene, UT_Progress* progress)
    {
        (void)files, (void)position, (void)madeForFile, (void)placement, (void)keepLayers, (void)undo, (void)flatten,
            (void)scaleToScene, (void)progress;
        return false;
    }
    // The files into the element at the position.
    virtual bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress, bool scaleToScene) = 0;
    // Takes the bitmap (a picture made in memory) into a new cell at the
    // position, as ImportImageFile does a file; false, the bitmap deleted,
    // when nothing was inserted.
    virtual bool ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& position, bool notify,
                                       UT_Progress* progress);
    virtual bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                 UT_ComplexCommand* undo, float frameRate, bool notify, UT_Progress* progress,
                                 bool withSound, bool withPictures) = 0;
    // The bitmap element at the cursor scaled so that its picture's width
    // is the camera's: the command that puts it back, or null.
    virtual UT_Command* ScaleBitmapLevelToSceneRes(const AS_CellIterator& cursor, CAnimationSetObj* project)
    {
        (void)cursor, (void)project;
        return nullptr;
    }
    // The bitmap element at the cursor scaled and moved: the reverse, or null.
    virtual UT_Command* ScaleAndOffsetBitmapLevel(const AS_CellIterator& cursor, CAnimationSetObj* project, bool,
                                                  double offsetX, double offsetY, double scaleX, double scaleY)
    {
        (void)cursor, (void)project, (void)offsetX, (void)offsetY, (void)scaleX, (void)scaleY;
        return nullptr;
    }
    // The open-file dialog's filter of the masked kinds.
    virtual void GetAllFilterForImport(UT_String& filter, unsigned mask);
    // Whether files of that extension (no dot) belong to one of the masked
    // families.
    virtual bool IsFormatSupported(const UT_String& extension, unsigned families) = 0;
    // How many elements the last import added.
    virtual int NumberOfAddedLevels() = 0;
    // Shows the gathered errors, if any, in one warning under the heading,
    // then forgets them.
    virtual void ShowError(const UT_String& heading) = 0;
    virtual void ClearError() = 0;
    // Joins an error of the caller's to the gathered ones.
    virtual void AddError(const UT_String& error) = 0;
    // The text of the warning: the heading, then each error numbered on a
    // line of its own, "1- ...".
    static UT_String ErrorReport(const UT_String& heading, const std::vector<UT_String>& errors);
};
