#pragma once

// IM_BmpVectorize: turns bitmaps into vector drawings. Black and white
// thresholds the (filtered) grey picture and fills the ink with black;
// colour gives every distinct colour but white a region of its own colour;
// texture traces what is not transparent and fills it with the picture
// itself. The colours go into an import palette the vectoriser makes; the
// drawings go into new cells keeping the source's timing, or into a page.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/Vectorize/BM_BmpVectorizeBase.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Import/IM_Filter.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CM_PaletteList;
class GR_StrokeData;
class IM_ColorPalette;
class QPixmap;
class QRect;

class IM_BmpVectorize : public BM_BmpVectorizeBase
{
public:
    // An empty batch, for previews of the bitmap given to Init.
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project);
    // The files, with the threshold, the filter flags and the kind (the
    // texture kind uses its own threshold).
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project, std::vector<PL_FileSpec> const& files,
                    unsigned char threshold, unsigned int filter, eVectorizationType type);
    // Duplicates of the bitmaps.
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project, std::vector<BM_Bitmap*> const& bitmaps,
                    unsigned char threshold, unsigned int filter, eVectorizationType type);
    // For drops and level vectorising: whether the texture palette is
    // hidden, and whether a page element's box is filled without keeping
    // the picture's proportions.
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project, eVectorizationType type,
                    bool hideTexturePalette, bool stretch);
    ~IM_BmpVectorize() override;

    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress* progress, bool intoPage, bool notify, int width,
                                           int height) override;
    GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing) override;
    GR_VectorDrawingObj* VectorizeBitmap(BM_Bitmap const* bitmap) override;

    // One bitmap into target (a new drawing without one), its strokes in a
    // new layer above or under the others. Palette undo goes into command,
    // else straight to the undo manager. Null when cancelled or without a
    // bitmap, and cancelled says so.
    GR_VectorDrawingObj* VectorizeAndCreateVectorDrawing(BM_Bitmap const* bitmap, bool& cancelled,
                                                         UT_Progress* progress, UT_ComplexCommand* command,
                                                         GR_VectorDrawingObj* target, bool above);

    // The current bitmap vectorised with those settings and drawn into
    // preview at the area's size. False without a bitmap. Announces no
    // palette and records no undo; the palette it used is removed again.
    bool GetPreview(QPixmap& preview, QRect const& area, unsigned char threshold, unsigned int filter,
                    eVectorizationType type, UT_Progress* progress);

    // The filter list of the flags, in the fixed order 2, 4, 32, 128, then 1.
    static void CreateFilterList(unsigned int flags, std::list<IM_FilterContainer::eFilter>& out);

    // Whether the last run made drawings.
    bool HasVectorized() const { return m_vectorizedCount > 0; }
    int GetVectorizedCount() const { return m_vectorizedCount; }
    IM_ColorPalette* GetImportPalette() const { return m_importPalette.get(); }
    BM_PixelMap<BM_Pixel1> const* GetThresholdMap() const { return m_thresholdMap.get(); }
    std::vector<std::unique_ptr<GR_StrokeData>> const& GetResultStrokes() const { return m_strokes; }
    CColorList const& GetColorList() const { return m_colorList; }
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }

private:
    void MakePalette();
    void ReplaceLostPalette();
    void AnnouncePalette(UT_ComplexCommand* command);
    void CreateBWpalette(UT_ComplexCommand* command);
    // The picture's colours into the import palette, and the picture as
    // colour numbers at the tracer's frame: a map of BM_Pixel8 while the
    // numbers fit, else of BM_PixelRgb24.
    std::unique_ptr<BM_Bitmap> CreateColourPalette(BM_PixelMap<BM_PixelRgb24> const& picture,
                                                   UT_ComplexCommand* command);
    void CreateTexturePalette(BM_Bitmap* bitmap, UT_ComplexCommand* command);
    GR_Matrix2x3 BuildGRMatrix(unsigned width, unsigned height);
    void ProcessBwImage(BM_Bitmap const& bitmap);
    void ProcessAlphaImage(BM_Bitmap const& bitmap);
    void FilterAndThreshold(BM_PixelMap<BM_PixelGray8>& grey);
    void ApplyThreshold(BM_PixelMap<BM_PixelGray8>& grey);
    // The black and white kind's threshold, which leaves the picture as it is.
    void ThresholdAsIs(BM_PixelMap<BM_PixelGray8> const& grey);
    void Vectorize();
    void VectorizeColours(BM_Bitmap& traced);
    void ProcessVectorizedStrokes(std::vector<GR_StrokeData*>& traced, double shift);
    GR_VectorDrawingObj* InsertIntoDrawing(GR_VectorDrawingObj* drawing, bool above, UT_ComplexCommand* command);
    bool BuildPreview(QPixmap& preview, QRect const& area, unsigned char threshold, unsigned int filter,
                      eVectorizationType type, UT_Progress* progress);
    // Into the scene's background level: a new drawing at the current frame.
    GR_VectorDrawingObj* NewBackgroundDrawing(UT_ComplexCommand& command);
    GR_VectorDrawingObj* IntoPageTarget(bool& above, UT_ComplexCommand& command);
    void FitDrawingIntoCanvas(GR_VectorDrawingObj const& source, GR_VectorDrawingObj& target,
                              GR_Matrix2x3 const& matrix);
    void PasteDrawing(CDopeSheetObj* scene, AS_DopeSheetDrawingObj* cell, GR_VectorDrawingObj* drawing);

    // The palette colour of each picture colour met (none when the palette
    // could not take it), kept from run to run.
    std::map<std::uint32_t, CM_StylizedColor> m_colorIndexCache;
    IM_Filter m_filters;
    std::unique_ptr<BM_PixelMap<BM_Pixel1>> m_thresholdMap;
    std::vector<std::unique_ptr<GR_StrokeData>> m_strokes;
    CColorList m_colorList;
    CM_PaletteList* m_paletteList = nullptr;
    std::unique_ptr<IM_ColorPalette> m_importPalette;
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    double m_offsetX = 2500.0;
    double m_offsetY = 1875.0;
    std::list<IM_FilterContainer::eFilter> m_filterList;
    int m_vectorizedCount = 0;
    bool m_previewing = false;
    bool m_hideTexturePalette = false;
    bool m_stretch = false;
    GR_BitmapDrawingObj* m_sourceDrawing = nullptr;
    // The run's command while it runs: drawing changes are undone in it.
    UT_ComplexCommand* m_runCommand = nullptr;
};
