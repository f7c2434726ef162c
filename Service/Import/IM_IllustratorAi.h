#pragma once

// IM_IllustratorAi: imports PostScript-based Illustrator files (versions 5
// to 8) and FreeHand files as vector drawings, one per file in successive
// frames of the current column. The page description is parsed by the
// scanner and grammar of IM_AiGrammar; each closed path becomes a stroke
// (with an invisible closing segment when it ends off its first vertex),
// each ungrouped path a layer of its own. Colours and gradients go into an
// import palette named after the reader. What cannot be reproduced is listed
// in a message after the file. PDF-based files are passed to the drawing
// importer a plug-in offers for them.
//
// The line style, fill colour and group flag carry from path to path and
// from one file to the next of the same import, as do the messages.

#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Import/IM_AiGrammar.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CAnimationSetObj;
class CM_PaletteList;
class GR_StrokeData;
class GR_VectorDrawingObj;
class IM_ColorPalette;
class UT_Progress;
class UT_UndoRedoManager;

class IM_IllustratorAi : public IM_AiBuilder
{
public:
    enum eFileType { eNeither = 0, eIllustrator = 1, eFreeHand = 2 };

    // The reader whose parse runs; set only during one.
    static IM_IllustratorAi* g_pIMAiObj;
    // The line end of the file being parsed: CR for a file without LF.
    static char g_cEOLtoken;

    static constexpr double kOriginX = 308.5;
    static constexpr double kOriginY = 394.5;
    static constexpr double kScale = 4.8;

    IM_IllustratorAi(const AS_CellIterator& cursor, const std::vector<PL_FileSpec>& files, CAnimationSetObj* project);
    IM_IllustratorAi(const IM_IllustratorAi&) = delete;
    IM_IllustratorAi& operator=(const IM_IllustratorAi&) = delete;
    virtual ~IM_IllustratorAi();

    bool IsValid() const { return m_valid; }
    // Where the next drawing would go once Import has run.
    const AS_CellIterator& GetCursorAfter() const { return m_working; }

    // Imports every file of the list; the number imported.
    int Import(bool withUndoMark, UT_Progress* progress, bool factoryFlag);

    bool IsPdfFile();
    bool ReadHeaderTokens(eFileType& type);
    void cleanUp();

    // Records a message once.
    void AddErrorMsg(const UT_String& text);
    void AddErrorMsg(const std::string& text) override { AddErrorMsg(UT_String(text.c_str())); }
    const std::vector<UT_String>& GetMessages() const { return m_messages; }

    // What the grammar's actions call.
    void SetColor(eColorStyle style, const CM_Rgba* rgba) override;
    void SetColor(eColorStyle style, const IM_CMYK* cmyk, const CM_Rgba* rgba) override;
    void ResetPath() override;
    void InsertPointIntoPath(double x, double y, bool vertex) override;
    void RepeatPointOnPath(bool vertex) override;
    void AddCurveToList(bool fill, bool second) override;
    void ProcessGradient(const std::string& name, float x0, float y0, float angle, float length,
                         const GR_Vector2d& a, const GR_Vector2d& b, const GR_Point2d& t) override;
    void SetLineType(int type) override;
    void SetLineWidth(float width) override;
    void SetGroupFlag(bool grouped) override { m_grouped = grouped; }

    bool ExtractGradientInfo(const UT_String& name);
    // The drawing of the curves so far; none when it cannot be made.
    GR_VectorDrawingObj* InsertIntoDrawing(AS_CellIterator& cursor);
    // False when no cell could be made for the drawing.
    bool InsertIntoCell(AS_CellIterator& cursor);

    // For the tests: what the parse gathered, and the current style.
    struct CurveEntry
    {
        std::unique_ptr<GR_StrokeData> m_stroke;
        bool m_grouped = false;
    };
    struct CurvePair
    {
        CurveEntry m_main;
        CurveEntry m_closing; // no stroke when the path ends on its first vertex
    };
    const std::vector<CurvePair>& GetCurves() const { return m_curves; }
    const GR_LineStyle& GetLineStyle() const { return m_lineStyle; }
    IM_ColorPalette* GetImportPalette() const { return m_palette.get(); }

private:
    // A PDF-based file through the drawing importer a plug-in offers.
    bool ImportPdf(AS_CellIterator& cursor, UT_Progress* progress, bool factoryFlag);
    UT_String FileName() const;
    void Warn(const char* format);

    GR_LineStyle m_lineStyle;
    UT_UndoRedoManager* m_undo = nullptr;
    std::unique_ptr<IM_ColorPalette> m_palette;
    UT_SharedPtr<GR_Color> m_fillColor;
    bool m_grouped = false;
    std::vector<CurvePair> m_curves;
    // The current path: free form, its vertices listed.
    std::vector<GR_BezierPath2d::Point> m_points;
    std::vector<uint16_t> m_vertices;
    bool m_pathTooLong = false;
    float m_maxVersion = 8.0f;
    float m_minVersion = 5.0f;
    const std::vector<PL_FileSpec>* m_files;
    std::size_t m_fileIndex = 0;
    UT_String m_undoLabel;
    AS_CellIterator m_cursor;
    AS_CellIterator m_working;
    CAnimationSetObj* m_project;
    CM_PaletteList* m_paletteList = nullptr;
    bool m_valid = false;
    std::vector<UT_String> m_messages;
    PL_FileSpec m_file;
    std::FILE* m_headerFile = nullptr; // opened "rb" for the header and gradient reads
    bool m_paletteShown = false;
};
