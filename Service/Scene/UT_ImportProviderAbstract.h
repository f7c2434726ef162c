#pragma once

// What the scene model and the drops ask of the importer: SWF bytes and
// movie clips imported, movie extensions recognised, and a vectoriser that
// turns a bitmap drawing dropped into a vector level into vector content.
// The importer sits above the scene model (its vectorisers read cell
// iterators and levels), so the scene only holds the vectoriser it is given
// and hands it back. Without an installed provider nothing is vectorised.

#include <memory>

class AS_CellIterator;
class BM_BmpVectorizeBase;
class CAnimationSetObj;
class CDopeSheetObj;
class GR_BitmapDrawingObj;
class GR_DrawingObj;
class PL_FileSpec;
class UT_Command;
class UT_Progress;
class UT_String;

class UT_ImportProviderAbstract
{
public:
    // BM_BmpVectorizeBase::eVectorizationType's textured value.
    static constexpr int kTexturedVectorization = 2;

    virtual ~UT_ImportProviderAbstract() = default;

    // Whether movies of this extension (no dot) can be imported.
    virtual bool IsMovieFormatSupported(const UT_String& extension) const = 0;
    // SWF bytes into the scene; false when nothing was imported.
    virtual bool ImportFromBuffer(const UT_String& name, CDopeSheetObj& scene, UT_Progress* progress, char* data,
                                  unsigned length) = 0;
    // The reverse of the SWF import, or null when it failed.
    virtual UT_Command* ExecuteFlashImportCommand(char* data, int length, const UT_String& name, CDopeSheetObj& scene,
                                                  CAnimationSetObj& project, UT_Progress& progress) = 0;
    // The reverse of the movie-clip import, or null when it failed.
    virtual UT_Command* ExecuteMovieClipImportCmd(const PL_FileSpec& file, const UT_String& name, int frameRate,
                                                  float alphaScale, CDopeSheetObj& scene, CAnimationSetObj* project,
                                                  UT_Progress* progress) = 0;
    // A new vectoriser of that kind; it goes when the last pointer does.
    virtual std::shared_ptr<BM_BmpVectorizeBase> GetBitmapVectorizer(const AS_CellIterator& cells,
                                                                     CAnimationSetObj* project,
                                                                     int vectorizationType, bool hideTexturePalette) = 0;
    // The vector content the vectoriser makes of the bitmap, owned by the
    // caller; null when it makes none. The bitmap stays the caller's.
    virtual GR_DrawingObj* VectorizeBitmapDrawingObj(BM_BmpVectorizeBase* vectorizer, GR_BitmapDrawingObj* bitmap) = 0;

    static UT_ImportProviderAbstract* _instance;
};
