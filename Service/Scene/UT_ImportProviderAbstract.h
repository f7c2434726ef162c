#pragma once

// What the scene model asks of the importer: a vectoriser that turns a
// bitmap drawing dropped into a vector level into vector content. The
// importer and its vectorisers sit above the scene model (they read cell
// iterators and levels), so the scene only holds the vectoriser it is given
// and hands it back to have a bitmap vectorised. Without an installed
// provider no bitmap is vectorised.

class AS_CellIterator;
class BM_BmpVectorizeBase;
class CAnimationSetObj;
class GR_BitmapDrawingObj;
class GR_DrawingObj;
class UT_String;

class UT_ImportProviderAbstract
{
public:
    // BM_BmpVectorizeBase::eVectorizationType's textured value.
    static constexpr int kTexturedVectorization = 2;

    virtual ~UT_ImportProviderAbstract() = default;

    // A vectoriser shared between calls (the provider keeps it).
    virtual BM_BmpVectorizeBase* GetBitmapVectorizer(const AS_CellIterator& cells, CAnimationSetObj* project,
                                                     int vectorizationType, bool shared) = 0;
    // The vector content the vectoriser makes of the bitmap, owned by the
    // caller; null when it makes none. The bitmap stays the caller's.
    virtual GR_DrawingObj* VectorizeBitmapDrawingObj(BM_BmpVectorizeBase* vectorizer, GR_BitmapDrawingObj* bitmap) = 0;
    // Whether movies of this extension (no dot) can be imported; none until
    // the movie import exists.
    virtual bool IsMovieFormatSupported(const UT_String& extension) const
    {
        (void)extension;
        return false;
    }

    static UT_ImportProviderAbstract* _instance;
};
