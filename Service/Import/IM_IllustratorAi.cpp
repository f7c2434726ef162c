/*
 * Turns Illustrator, FreeHand and PDF files into vector drawings in the cells of a scene. Import
 * walks the file list: PDF files go to a framework importer, the others have their header checked
 * and are then parsed. During the parse the grammar calls back to build a current path, fill and
 * line style, which AddCurveToList freezes into m_curves; once a parse is accepted, InsertIntoCell
 * makes one drawing of that list. One palette collects the colours of all parsed files in a run.
 * Two static variables serve the running parse, so parses must follow one another.
 */
#include "Service/Import/IM_IllustratorAi.h"

#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Import/IM_ColorPalette.h"
#include "Service/Import/IM_DrawingFactoryImpl.h"
#include "Service/Import/IM_FileToken.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_ImportMessages.h"
#include "Service/Import/IM_PaletteManagerImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <cassert>
#include <cmath>

// Non-null only while Import has a scanner and parser at work; Import asserts that it is null
// before it starts the next parse.
IM_IllustratorAi* IM_IllustratorAi::g_pIMAiObj = nullptr;
// The line end of the file being parsed: '\r' where the reader finds no line feed. Import puts
// '\n' back after each parse.
char IM_IllustratorAi::g_cEOLtoken = '\n';

namespace {

UT_String AiTr(const char* text) { return UT_String(QCoreApplication::translate("QObject", text)); }

// The reader's short-keyed messages, in the bundle's table of their texts.
const char* const kMessageTable = "IllustratorImport";
UT_String AiText(const char* key) { return UT_LoadString(UT_String(key), kMessageTable); }

// The cursor's own scene comes first and the project's current scene is the fallback. With
// neither, or with a null project, the result is AS_NoDopeSheetId.
AS_DopeSheetId SceneOf(const AS_CellIterator& cursor, CAnimationSetObj* project)
{
    if (CDopeSheetObj* scene = cursor.GetDopeSheet())
        return scene->GetId();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

// Lets unique_ptr own a FILE, so that the early returns and continues below close it too.
struct AiFileCloser
{
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};

// The number of blanks from the end of a line to the colour style of a
// gradient stop ("... style midpoint ramp Bs").
bool StopStyle(const std::string& line, int& style)
{
    // Scans backwards, counting blanks. In "0 0 0 1 1 50 100 Bs" the fourth blank from the end
    // stands before "1 50 100 Bs", so the style is 1. Each blank counts: the fields must be parted
    // by single blanks, with none after Bs.
    int blanks = 0;
    for (std::size_t i = line.size(); i-- > 0;) {
        if (line[i] != ' ')
            continue;
        if (++blanks == 4) {
            float value = 0.0f;
            if (!IM_FileToken::GetFloatFromString(line.substr(i + 1), 1, &value, '(', ')'))
                return false;
            style = int(value);
            return true;
        }
    }
    return false;
}

CM_Rgba RgbaOf(std::uint32_t packed)
{
    // The lowest byte becomes the first component and the highest the fourth: 0xff0000ff gives
    // (255, 0, 0, 255).
    return CM_Rgba(packed & 0xff, (packed >> 8) & 0xff, (packed >> 16) & 0xff, (packed >> 24) & 0xff);
}

} // namespace

// Only the address of `files` is kept, so the caller's vector must live until Import has returned.
// Without a project no palette is made and nothing can be imported.
IM_IllustratorAi::IM_IllustratorAi(const AS_CellIterator& cursor, const std::vector<PL_FileSpec>& files,
                                   CAnimationSetObj* project)
    : m_files(&files)
    , m_undoLabel(AiTr("Illustrator Import"))
    , m_cursor(cursor)
    , m_working(cursor)
    , m_project(project)
{
    if (!project)
        return;
    m_undo = project->GetUndoRedoManager();
    m_paletteList = project->GetCurrentPaletteList();
    m_lineStyle.SetLineType(GR_LineStyle::eThick);
    m_palette = std::make_unique<IM_ColorPalette>(AiTr("Illustrator"), m_paletteList, m_undo, nullptr);
    // Import returns 0 at once unless this is true, so its code can use m_palette and m_undo
    // without testing them.
    m_valid = m_palette->GetPalette() != nullptr;
}

IM_IllustratorAi::~IM_IllustratorAi()
{
    m_palette.reset();
    cleanUp();
}

UT_String IM_IllustratorAi::FileName() const { return m_file.GetName(true); }

void IM_IllustratorAi::Warn(const char* format)
{
    // "Illustrator" and "Error" are keys of the message table; the others
    // are their own English texts.
    const std::string key = format;
    // The file name is the only argument given to the format, so a new message can have no other
    // placeholder.
    const UT_String text = key == "Illustrator" || key == "Error" ? AiText(format) : AiTr(format);
    UT_WarningMessage(UT_FormatMessage(text, FileName()));
}

// A text already in the list is not added again, so a problem met on many paths takes one line in
// the message box.
void IM_IllustratorAi::AddErrorMsg(const UT_String& text)
{
    for (const UT_String& known : m_messages)
        if (known == text)
            return;
    m_messages.push_back(text);
}

void IM_IllustratorAi::cleanUp()
{
    // Run before each file that is parsed, and again at the end and on destruction. Clearing the
    // pointer after fclose is what makes repeated calls harmless. The palette is left alone, since
    // it serves the whole run.
    m_curves.clear();
    ResetPath();
    if (m_headerFile) {
        std::fclose(m_headerFile);
        m_headerFile = nullptr;
    }
}

// ---- what the grammar calls

void IM_IllustratorAi::SetColor(eColorStyle style, const CM_Rgba* rgba)
{
    if (!m_palette || !rgba)
        return;
    // A colour enters the palette at its first use; later uses find the same entry. A style that
    // is neither fill nor stroke still adds the colour but changes no current state.
    if (!m_palette->IsInMap(rgba))
        m_palette->InsertIntoMapAndPalette(UT_String(), nullptr, rgba);
    const UT_SharedPtr<GR_Color> colour = m_palette->GetSmartPtrFromMap(rgba);
    if (style == eFill)
        m_fillColor = colour;
    else if (style == eStroke)
        m_lineStyle.SetColorID(colour ? colour->GetColorID() : CM_ColorId_t(0));
}

void IM_IllustratorAi::SetColor(eColorStyle style, const IM_CMYK* cmyk, const CM_Rgba* rgba)
{
    if (!m_palette || !cmyk)
        return;
    // The CMYK value alone is the key. `rgba` is used only when the colour is first inserted, so a
    // different `rgba` with the same CMYK later has no effect.
    if (!m_palette->IsInMap(cmyk))
        m_palette->InsertIntoMapAndPalette(UT_String(), cmyk, rgba);
    const UT_SharedPtr<GR_Color> colour = m_palette->GetSmartPtrFromMap(cmyk);
    if (style == eFill)
        m_fillColor = colour;
    else if (style == eStroke)
        m_lineStyle.SetColorID(colour ? colour->GetColorID() : CM_ColorId_t(0));
}

// Clears the path only: the fill colour and line style stay in force for the next one.
void IM_IllustratorAi::ResetPath()
{
    m_points.clear();
    m_vertices.clear();
    m_pathTooLong = false;
}

void IM_IllustratorAi::InsertPointIntoPath(double x, double y, bool vertex)
{
    // Vertex indices are 16 bits: a longer path ends at the limit.
    if (m_points.size() >= GR_BezierPath2d::kMaxPointCount) {
        // The flag is cleared by ResetPath, so the message is raised at most once for each path,
        // however many points are dropped.
        if (!m_pathTooLong)
            AddErrorMsg(UT_String("Other"));
        m_pathTooLong = true;
        return;
    }
    // Shift first, then scale. RepeatPointOnPath inverts this formula and ProcessGradient repeats
    // it as matrices, so the three must change together.
    const double px = (x - kOriginX) * kScale;
    const double py = (y - kOriginY) * kScale;
    m_points.emplace_back(float(px), float(py));
    // Records which points are vertices; those between are control points. Calls with true, false,
    // false, true on an empty path leave four points and the vertices {0, 3}.
    if (vertex)
        m_vertices.push_back(std::uint16_t(m_points.size() - 1));
}

void IM_IllustratorAi::RepeatPointOnPath(bool vertex)
{
    if (m_points.empty())
        return;
    // A copy, not a reference: the insertion below can move the vector's storage.
    const GR_BezierPath2d::Point last = m_points.back();
    InsertPointIntoPath(double(last.x) / kScale + kOriginX, double(last.y) / kScale + kOriginY, vertex);
    // The way back to file units and forth again can change the last digits of a float, so the
    // exact value is written over the result. AddCurveToList compares end points exactly and would
    // notice a difference.
    if (!m_pathTooLong)
        m_points.back() = last;
}

void IM_IllustratorAi::SetLineType(int type)
{
    // A number outside the enumeration leaves the line type as it was.
    if (type >= GR_LineStyle::eNone && type <= GR_LineStyle::eThick)
        m_lineStyle.SetLineType(GR_LineStyle::LineType(type));
}

void IM_IllustratorAi::SetLineWidth(float width) { m_lineStyle.SetThickness(width * 4.5f); }

// Freezes the current path, fill and line style into one entry of m_curves. The path itself is not
// cleared here; ResetPath does that.
void IM_IllustratorAi::AddCurveToList(bool fill, bool)
{
    if (m_vertices.empty())
        return;
    // Points after the last vertex are cut from the copy: with five points and the vertices {0,
    // 3}, four remain. The last vertex is then also the last point.
    std::vector<GR_BezierPath2d::Point> points = m_points;
    // A path cut at the point limit keeps only whole segments.
    points.resize(std::size_t(m_vertices.back()) + 1);
    CurvePair pair;
    pair.m_main.m_stroke = std::make_unique<GR_StrokeData>();
    pair.m_main.m_grouped = m_grouped;
    if (!pair.m_main.m_stroke->SetChecked(points, m_vertices, 0))
        return; // a coordinate beyond what a float holds
    if (fill)
        pair.m_main.m_stroke->SetFirstColor(m_fillColor);
    pair.m_main.m_stroke->SetLineStyle(m_lineStyle);
    const GR_BezierPath2d::Point first = points[m_vertices.front()];
    const GR_BezierPath2d::Point last = points[m_vertices.back()];
    // The comparison is exact, so ends that differ by the smallest step still get a closing
    // segment. A path of one vertex has equal ends and gets none.
    if (double(first.x) != double(last.x) || double(first.y) != double(last.y)) {
        // An invisible closing segment, so the fill has a closed outline.
        pair.m_closing.m_stroke = std::make_unique<GR_StrokeData>();
        pair.m_closing.m_grouped = m_grouped;
        // The result needs no test: both points come from a path that SetChecked has just
        // accepted.
        pair.m_closing.m_stroke->SetChecked({last, first}, {0, 1}, 0);
        if (fill)
            pair.m_closing.m_stroke->SetFirstColor(m_fillColor);
        pair.m_closing.m_stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true));
    }
    m_curves.push_back(std::move(pair));
}

void IM_IllustratorAi::ProcessGradient(const std::string& text, float x0, float y0, float angle, float length,
                                       const GR_Vector2d& a, const GR_Vector2d& b, const GR_Point2d& t)
{
    if (!m_palette)
        return;
    const UT_String name(text.c_str());
    // The gradient's definition is read at its first use and then found by name. If it can't be
    // read, the fill colour stays as it was.
    if (!m_palette->IsGradientInMap(name) && !ExtractGradientInfo(name))
        return;
    const double theta = double(angle) * M_PI / 180.0;
    const GR_Point2d start(x0, y0);
    // The angle is in degrees: from (10, 20), an angle of 90 and a length of 50 give the end point
    // (10, 70).
    const GR_Point2d end(x0 + length * std::cos(theta), y0 + length * std::sin(theta));
    GR_Matrix2x3 matrix = GR_Color::CalculateMatrixFrom2Point(start, end);
    // Moves the gradient's start to zero so that the next matrix turns and stretches about that
    // point, then puts it back. With a = (1, 0), b = (0, 1) and t = (0, 0) the two steps cancel
    // out.
    matrix *= GR_Matrix2x3::CreateTranslate(GR_Vector2d(-x0, -y0));
    matrix *= GR_Matrix2x3(GR_Vector2d(a.x, -a.y), GR_Vector2d(-b.x, b.y), GR_Point2d(x0 + t.x, y0 - t.y));
    // This scaling and the shift after it amount to x * kScale - kOriginX * kScale, the mapping
    // InsertPointIntoPath gives to points. The gradient thus stays in register with the paths it
    // fills.
    matrix *= GR_Matrix2x3::CreateScale(GR_Vector2d(kScale, kScale));
    matrix *= GR_Matrix2x3::CreateTranslate(GR_Vector2d(-kOriginX * kScale, -kOriginY * kScale));
    UT_SharedPtr<GR_Color> colour;
    m_palette->InsertGradientIntoPalette(matrix, name, colour);
    m_fillColor = colour;
}

bool IM_IllustratorAi::ExtractGradientInfo(const UT_String& name)
{
    if (!m_headerFile || name.empty() || !m_palette)
        return false;
    IM_FileToken reader(m_headerFile);
    const std::string wanted = "%AI5_BeginGradient: " + name.utf8();
    const IM_FilePos zero = 0;
    IM_FilePos found = 0;
    if (!reader.GetTokenPosition(wanted, &found, &zero))
        return false;
    std::string line;
    IM_FilePos pos = 0;
    // This call steps over the line with the gradient's name; the next one reads the line below
    // it, with the colour type and the number of stops.
    reader.GetLine(&found, line, &pos);
    IM_FilePos next = pos;
    // `pos` is left at this line, so the loop below reads it once more and passes over it as a
    // line without "Bs".
    reader.GetLine(&pos, line, &next);
    float head[2] = {};
    if (!IM_FileToken::GetFloatFromString(line, 2, head, '(', ')'))
        return false;
    auto gradient = std::make_unique<IM_GradientContainer>();
    gradient->m_colorType = head[0] == 0.0f ? 1 : 2;
    // A negative, huge or NaN count becomes 0, which keeps the conversion to int in range. The
    // gradient is then stored without markers.
    const int stops = head[1] > 0.0f && head[1] < 1e6f ? int(head[1]) : 0;
    // All stops read, or the end marker met first: the gradient is whole.
    bool ok = true;
    for (int k = 0; k < stops && ok; ++k) {
        for (;;) {
            IM_FilePos after = pos;
            reader.GetLine(&pos, line, &after);
            // No advance means the file has ended before all stops or the end marker were seen, so
            // the gradient is refused.
            if (after == pos) {
                ok = false;
                break;
            }
            pos = after;
            if (line.find("%AI5_EndGradient") != std::string::npos) {
                // Ends the outer loop as well, with `ok` still true: a gradient with fewer stops
                // than announced is accepted with those it has.
                k = stops;
                break;
            }
            if (line.find("Bs") == std::string::npos)
                continue;
            int style = -1;
            float v[10] = {};
            CM_Rgba colour;
            float ramp = 0.0f;
            if (!StopStyle(line, style)) {
                ok = false;
            } else if (style == 2 && IM_FileToken::GetFloatFromString(line, 10, v, '(', ')')) {
                // The style decides how many numbers a stop has, and the last three are always
                // style, midpoint and ramp. Of these ten, the first four are not used and the next
                // three are the colour.
                colour = CM_Rgba(IM_AiComponent(v[4]), IM_AiComponent(v[5]), IM_AiComponent(v[6]), 255);
                ramp = v[9];
            } else if (style == 1 && IM_FileToken::GetFloatFromString(line, 7, v, '(', ')')) {
                colour = RgbaOf(IM_CMYK(IM_AiComponent(v[0]), IM_AiComponent(v[1]), IM_AiComponent(v[2]),
                                        IM_AiComponent(v[3]))
                                    .CmykToRgba());
                ramp = v[6];
            } else if (style == 0 && IM_FileToken::GetFloatFromString(line, 4, v, '(', ')')) {
                // Grey runs the other way from black ink: a grey of 1 gives a black component of
                // 0, and a grey of 0 gives the full one.
                colour = RgbaOf(IM_CMYK(0, 0, 0, IM_AiComponent(1.0f - v[0])).CmykToRgba());
                ramp = v[3];
            } else {
                ok = false;
            }
            if (ok)
                gradient->m_markers.emplace_back(double(ramp) / 100.0, colour);
            break;
        }
    }
    if (!ok)
        return false;
    // release() hands the gradient over to the palette's map. On the failing returns above, the
    // unique_ptr still owns it and frees it.
    m_palette->InsertIntoGradMap(name, gradient.release());
    return true;
}

// ---- files

bool IM_IllustratorAi::IsPdfFile()
{
    // Opens a handle of its own and looks at the first line only. A file that can't be opened
    // counts as not being a PDF.
    std::unique_ptr<std::FILE, AiFileCloser> file(m_file.get_fs("rb"));
    if (!file)
        return false;
    IM_FileToken reader(file.get());
    std::string line;
    const IM_FilePos zero = 0;
    IM_FilePos next = 0;
    reader.GetLine(&zero, line, &next);
    return line.find("%PDF") != std::string::npos;
}

// Expects m_headerFile to be open. Each refusal gives its own warning, so Import just goes on to
// the next file.
bool IM_IllustratorAi::ReadHeaderTokens(eFileType& type)
{
    type = eNeither;
    IM_FileToken reader(m_headerFile);
    std::string line;
    const IM_FilePos zero = 0;
    IM_FilePos next = 0;
    reader.GetLine(&zero, line, &next);
    if (line.find("%!PS-Adobe") == std::string::npos) {
        Warn("The file %S is not an Illustrator file.\n[E1222]");
        return false;
    }
    IM_FilePos creator = 0;
    if (!reader.GetTokenPosition("%%Creator:", &creator, &zero)) {
        Warn("The file %S is not an Illustrator file.\n[E1223]");
        return false;
    }
    reader.GetLine(&creator, line, &next);
    // Tested before FreeHand, so a creator line with both names is taken as Illustrator and must
    // pass the version check.
    if (line.find("Illustrator") != std::string::npos) {
        type = eIllustrator;
        float version = 0.0f;
        if (!IM_FileToken::GetFloatFromString(line, 1, &version, '(', ')')) {
            Warn("Could not read Illustrator version for file %1$S.\n[E1225]");
            return false;
        }
        // Both limits are themselves accepted versions.
        if (version < m_minVersion || version > m_maxVersion) {
            Warn("Illustrator");
            return false;
        }
        return true;
    }
    if (line.find("FreeHand") != std::string::npos) {
        type = eFreeHand;
        return true;
    }
    Warn("The file %S is not an Illustrator or Freehand file.\n[E1224]");
    return false;
}

// Returns the number of files imported; one that fails is skipped and the others still get their
// turn. Once the undo mark is open, each path has to reach the end of the method, where it is
// closed or cancelled.
int IM_IllustratorAi::Import(bool withUndoMark, UT_Progress* progress, bool factoryFlag)
{
    (void)factoryFlag;
    if (!m_valid)
        return 0;
    // The position moves on from file to file in this copy, while m_cursor keeps the starting
    // place.
    m_working = m_cursor;
    AS_CellIterator& cursor = m_working;
    if (withUndoMark)
        m_undo->OpenUndoMark();
    int count = 0;
    // Advances the progress by one file and tells whether the user cancelled; without a progress
    // object the answer is false.
    auto next = [progress] {
        if (!progress)
            return false;
        progress->NextStep();
        return progress->Cancelled();
    };
    for (m_fileIndex = 0; m_fileIndex < m_files->size(); ++m_fileIndex) {
        m_file = (*m_files)[m_fileIndex];
        if (IsPdfFile()) {
            if (ImportPdf(cursor, progress, factoryFlag))
                ++count;
            if (next())
                break;
            continue;
        }
        // Without this the curves of the file before would be drawn again in this file's cell, and
        // its open header file would be lost when the pointer is overwritten.
        cleanUp();
        m_headerFile = m_file.get_fs("rb");
        eFileType type = eNeither;
        if (!m_headerFile || !ReadHeaderTokens(type)) {
            next();
            continue;
        }
        IM_FileToken reader(m_headerFile);
        const IM_FilePos zero = 0;
        IM_FilePos setup = 0;
        if (!reader.GetTokenPosition("%%EndSetup", &setup, &zero)) {
            Warn("Error");
            next();
            continue;
        }
        IM_FilePos start = setup;
        if (type == eIllustrator) {
            // The search starts at the end of the setup, so an earlier mention of a layer is not
            // taken for the first one. FreeHand files are parsed from the end of the setup itself.
            if (!reader.GetTokenPosition("%AI5_BeginLayer", &start, &setup)) {
                Warn("Error");
                next();
                continue;
            }
        } else if (type != eFreeHand) {
            next();
            continue;
        }
        // A second handle on the same file. ExtractGradientInfo reads through m_headerFile in the
        // middle of the parse, which must not move the scanner's position.
        std::unique_ptr<std::FILE, AiFileCloser> stream(m_file.get_fs("r"));
        if (!stream) {
            Warn("Error Could Not Open File: %1$S.\n[E1220]");
            next();
            continue;
        }
        if (fseeko(stream.get(), off_t(start), SEEK_SET) != 0) {
            Warn("Error Could Not Read File: %S.\n[E1221]");
            next();
            continue;
        }
        // The scanner's state is one parse's: parses never nest.
        assert(g_pIMAiObj == nullptr);
        // Both static variables are set before the scanner is made and reset after it is gone.
        g_pIMAiObj = this;
        g_cEOLtoken = reader.HasLineFeed() ? '\n' : '\r';
        IM_AiParseResult result;
        {
            // The inner block ends the scanner's life before the stream it reads from is closed.
            IM_AiScanner scanner(stream.get(), g_cEOLtoken == '\r', this);
            result = IM_AiParse(scanner, *this);
        }
        stream.reset();
        g_pIMAiObj = nullptr;
        g_cEOLtoken = '\n';
        if (result != kAiAccepted) {
            // A syntax error, groups nested too deep or a read failure.
            Warn("Illustrator");
        } else {
            // The palette is announced, with its undo command, once in a run. If the update
            // reports false, the next parsed file tries again.
            if (!m_paletteShown && m_palette->UpdatePaletteList()) {
                m_paletteShown = true;
                m_palette->AddUndoCommand(nullptr);
            }
            // A drawing that finds no cell brings a warning, but the file still counts as
            // imported.
            if (!InsertIntoCell(cursor))
                Warn(IM_DrawingFactoryImpl::kUnplacedDrawings);
            const AS_COVisIdx column = cursor.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
            // The next file goes one frame further in the same column: after a drawing at frame 4
            // it lands at frame 5.
            const int frame = cursor.GetCurrentFrame() + 1;
            cursor.SetSelection(frame, column, frame, column);
            cursor.SetCurrentPos(frame, column);
            ++count;
            if (!m_messages.empty()) {
                UT_String text = AiText("Illustrator messages");
                for (const UT_String& message : m_messages)
                    text += UT_String("- ") + message + UT_String("\r");
                UT_MessageBox(UT_MessageHandler::eWarning, AiText("Illustrator messages title"), text, UT_String(),
                              UT_String(), UT_String());
            }
        }
        if (next())
            break;
    }
    cleanUp();
    // When no file came through, the palette made in the constructor goes too. Otherwise the whole
    // run closes as one undo step, unless the caller asked for no mark and groups the steps
    // itself.
    if (count == 0) {
        m_palette->DeletePalette();
        if (withUndoMark)
            m_undo->CancelUndoMark();
    } else if (withUndoMark) {
        m_undo->CloseUndoMark(m_undoLabel);
    }
    return count;
}

bool IM_IllustratorAi::ImportPdf(AS_CellIterator& cursor, UT_Progress* progress, bool factoryFlag)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    SDK_DrawingImporter* importer = framework->GetDrawingImporterFor(m_file);
    if (!importer) {
        // Said, not passed over: the user asked for this file.
        Warn("The file %S is of an unsupported file format.\n[E1213]");
        return false;
    }
    IM_CancellationAdapter adapter(importer, progress);
    framework->SetCurrentProject(m_project);
    IM_DrawingFactoryImpl factory(factoryFlag, progress);
    SDK_FileSpec spec;
    IM_FrameworkImpl::ToFileSpec(m_file, spec);
    // A negative value means the file could not be read, and an exception is turned into the same
    // value, so both end in the one message below.
    int result = -1;
    try {
        result = importer->Import(spec, factory);
    } catch (...) {
        result = -1; // nothing a plug-in throws reaches the program
    }
    if (!factory.GetPages().empty()) {
        // A result above zero means that some pages found no place in the scene.
        if (IM_DrawingFactoryImpl::InsertDrawings(m_project, cursor, factory.GetPages()) > 0)
            Warn(IM_DrawingFactoryImpl::kUnplacedDrawings);
    }
    if (auto* manager = dynamic_cast<IM_PaletteManagerImpl*>(framework->GetPaletteManager()))
        manager->ResetUndoRedo();
    // What the reader said of this file (pages left out or cut short, text
    // not read) is said once, with the file's name; a file it could not
    // read at all is said so, not passed over.
    UT_String said;
    for (const UT_String& line : framework->Messages().TakeMessages())
        said += (said.empty() ? UT_String() : UT_String("\n")) + line;
    if (result < 0) {
        UT_String text = UT_FormatMessage(AiTr("The file %S could not be read: it is damaged or not a PDF file.\n[E1213]"),
                                          FileName());
        if (!said.empty())
            text += UT_String("\n") + said;
        UT_WarningMessage(text);
    } else if (!said.empty()) {
        UT_WarningMessage(FileName() + UT_String(":\n") + said);
    }
    return result >= 0;
}

// ---- drawings

GR_VectorDrawingObj* IM_IllustratorAi::InsertIntoDrawing(AS_CellIterator& cursor)
{
    // The caller takes over the returned drawing. Until the release at the end, the unique_ptr
    // frees it if anything throws.
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    CGraphicOps ops;
    ops.AttachPalettes(m_paletteList, SceneOf(cursor, m_project));
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing.get());
    access.BeginOperations(1);
    GR_Layer* layer = nullptr;
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        const CurvePair& pair = m_curves[i];
        // A compound path's strokes join the layer of the path before it.
        if (i == 0 || !pair.m_main.m_grouped || !layer)
            layer = access.CreateLayerAbove(GR_Layer::eIllustratorImport, static_cast<const UT_Node*>(nullptr));
        // Without a layer this curve is left out. Since `layer` is then null, the next curve asks
        // for a new one even if it is grouped.
        if (!layer)
            continue;
        access.Insert(*pair.m_main.m_stroke, layer);
        // The closing segment must share the layer of its path, or the outline would stay open and
        // the fill would have no closed shape.
        if (pair.m_closing.m_stroke)
            access.Insert(*pair.m_closing.m_stroke, layer);
    }
    access.EndOperations(true);
    return drawing.release();
}

// The cell is created first and the drawing put into it afterwards, because GetDrawing needs the
// cell to exist. Returns false when there is still no cell at the cursor.
bool IM_IllustratorAi::InsertIntoCell(AS_CellIterator& cursor)
{
    const AS_DopeSheetId scene = SceneOf(cursor, m_project);
    // The cell is made where the selection is: the cursor's own cell.
    cursor.SetSelectionToCurrentPos();
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    DC_CreateCellsCommand create(m_project, true, 1, true, cursor, mode, scene, true);
    // The command is a local object, so it is run as borrowed and not handed over like the one
    // made with new below.
    m_undo->ExecuteBorrowed(create, m_undoLabel);
    GR_VectorDrawingObj* drawing = InsertIntoDrawing(cursor);
    AS_DopeSheetDrawingObj* cell = cursor.GetDrawing();
    if (!cell || !drawing) {
        // No cell has taken the drawing, so it is still ours to free.
        delete drawing;
        return false;
    }
    // The cell's former drawing is removed before the new one goes in. From SetDrawingObj on, the
    // drawing is the cell's and is not deleted here.
    cell->DeleteDrawing();
    cell->SetDrawingObj(drawing);
    // The drawing was set directly and not by a command, so its undo step is added by hand. It
    // comes after the cell's creation, so undoing in reverse takes the drawing out while the cell
    // still exists.
    m_undo->AddUndo(new DC_RemoveDrawingCommand(m_project, true, cursor, scene), m_undoLabel);
    return true;
}
