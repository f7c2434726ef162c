/*
 * Tests the import of Illustrator files, from bytes on disk to the drawing in a scene cell, its
 * palette, the messages shown and the undo step. A test builds a Project, makes a small page with
 * Page and Write or takes a stored one with Fixture, and runs Import on a reader placed at frame
 * 0. Some tests hand a stream to IM_AiScanner and IM_AiParse themselves, so that the curve list
 * can be read without inserting anything. Checks on the whole project compare State texts taken
 * before and after. Project sets a global pointer, so the tests keep one alive at a time.
 */
#include "Service/Import/IM_IllustratorAi.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Import/IM_ColorPalette.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace SceneTests;

namespace IllustratorAiTests {

const std::string kData = CVN_TEST_DATA_DIR "/ai/";

// One line for each palette, its name and then the colour names in order: a palette Illustrator
// with colours 1 and 2 gives "Illustrator: 1 2". The newline ends the list, so a search that
// includes it fails when a further colour was added. The project must have a current palette list.
std::string Palettes(const CAnimationSetObj& project)
{
    std::string text;
    const CM_PaletteList& list = *project.GetCurrentPaletteList();
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i) {
        text += list.GetPalette(i)->GetName().utf8() + ":";
        for (const CM_BaseColorObj* colour : *list.GetPalette(i))
            text += " " + colour->GetName().utf8();
        text += "\n";
    }
    return text;
}

struct Project
{
    // The default vector column has four cells, enough for the test that imports three files into
    // frames 0 to 2.
    explicit Project(const char* description = "scene Main\nvector V: _ _ _ _")
        : project(BuildProject(description))
    {
        DD_InstallCellDrops();
        // The pointer is shared by the whole program, so a second Project built while this one
        // lives would take it over, and whichever dies first would set it to null for both.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
    }
    // The body runs before the members are destroyed, so the global pointer is already null when
    // the project goes.
    ~Project() { CAnimationSetObj::s_pAS = nullptr; }
    // A cell iterator with a selection of exactly one cell: both corners are the same frame and
    // column, and the current position is set to that cell too. The reader starts inserting here.
    AS_CellIterator At(int frame, int column = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, frame, column, frame, column);
        it.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        return it;
    }
    // Null stands both for a cell without a drawing and for a drawing that is not a vector
    // drawing, so a non-null result proves the kind as well.
    GR_VectorDrawingObj* DrawingAt(int frame) const
    {
        AS_DopeSheetDrawingObj* cell = At(frame).GetDrawing();
        return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    }
    // The palettes are appended to the digest so that a colour or palette left behind shows up as
    // a difference. Being text, it can be compared after undo and redo even if objects were made
    // anew.
    std::string State() const { return Digest(*project) + Palettes(*project); }
    std::unique_ptr<CAnimationSetObj> project;
    // Points into project, which owns it; it is set in the constructor body once the project has
    // been built.
    CDopeSheetObj* scene = nullptr;
};

// A file of the page description under a header of that creator line.
std::string Page(const std::string& creator, const std::string& body)
{
    // The body lands inside one open layer, after the setup and the layer's Lb line and before LB,
    // so each body must end with a newline of its own.
    return "%!PS-Adobe-3.0\n%%Creator: " + creator + "\n%%EndSetup\n%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\n" +
           body + "LB\n%AI5_EndLayer--\n%%PageTrailer\n";
}

PL_FileSpec Write(CvnTestTemp& temp, const std::string& name, const std::string& bytes)
{
    const std::string path = temp.stdPath() + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the caller opens the file. Binary mode keeps the line ends as given, and a file of
    // the same name is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return PL_FileSpec(UT_String(path.c_str()));
}

PL_FileSpec Fixture(const char* name) { return PL_FileSpec(UT_String((kData + name).c_str())); }

std::vector<std::string> Texts(const RecordingMessageHandler& handler)
{
    std::vector<std::string> texts;
    for (const auto& shown : handler.shown)
        texts.push_back(shown.text.utf8());
    return texts;
}

std::size_t LayerCount(const GR_VectorDrawingObj& drawing)
{
    std::size_t n = 0;
    for (const GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        ++n;
    return n;
}

// The texts the program ships for the reader's short-keyed messages, for
// one test: the bundle reads the source tree's resources.
class ShippedTexts
{
public:
    ShippedTexts()
        : m_before(PLT_Bundle::ResourceFolder())
    {
        // The u prefix of the empty literal carries over to the narrow literals joined to it,
        // which makes the whole path UTF-16. The folder in force before was saved by the member
        // initializer, ahead of this change.
        PLT_Bundle::SetResourceFolder(u"" CVN_SOURCE_ROOT "/Resources");
    }
    ~ShippedTexts() { PLT_Bundle::SetResourceFolder(m_before); }

private:
    std::u16string m_before;
};

// One text serves two causes: the table below expects it for versions 4.0 and 9.0 and also for an
// 8.0 file whose body does not parse.
const char* const kVersionOrDamage = "The file f.ai could not be imported: it was written by an Illustrator version "
                                     "other than 5 to 8, or its drawing is damaged.";
const char* const kNoDrawing =
    "The file f.ai could not be imported: it ends before its drawing begins (its setup or its first layer is missing).";

// Each case gets its own project, folder and message handler, so one refusal cannot colour the
// next. The file is called f.ai every time because the expected messages quote that name.
TEST(IM_IllustratorAi, header_checks_accept_versions_5_to_8_and_FreeHand_and_refuse_the_rest_in_their_words)
{
    ShippedTexts shipped;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message; // empty: imported
    };
    const std::string body = "0 0 m 10 10 l S\n";
    // The cases differ by one header trait at a time. The FreeHand file has no layer marker and
    // still imports, while an 8.0 file without one is refused as having no drawing.
    const Case cases[] = {
        {"version 9.0", Page("Adobe Illustrator(R) 9.0", body), kVersionOrDamage},
        {"version 4.0", Page("Adobe Illustrator(TM) 4.0", body), kVersionOrDamage},
        {"version 8.0", Page("Adobe Illustrator(R) 8.0", body), ""},
        {"version 5.0", Page("Adobe Illustrator(TM) 5.0", body), ""},
        {"FreeHand from the end of the setup",
         "%!PS-Adobe-2.0\n%%Creator: FreeHand 5\n%%EndSetup\n" + body + "%%Trailer\n", ""},
        {"no PostScript header line", "%%Creator: Adobe Illustrator(R) 8.0\n%%EndSetup\n",
         "The file f.ai is not an Illustrator file.\n[E1222]"},
        {"no creator", "%!PS-Adobe-3.0\n%%EndSetup\n%AI5_BeginLayer\n",
         "The file f.ai is not an Illustrator file.\n[E1223]"},
        {"another creator", Page("ps2ai.ps", body), "The file f.ai is not an Illustrator or Freehand file.\n[E1224]"},
        {"no version number", Page("Adobe Illustrator(R)", body),
         "Could not read Illustrator version for file f.ai.\n[E1225]"},
        {"no end of setup", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%AI5_BeginLayer\n", kNoDrawing},
        {"no first layer", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%EndSetup\n0 0 m 1 1 l S\n",
         kNoDrawing},
        {"a syntax error", Page("Adobe Illustrator(R) 8.0", "0 0 m S S\n"), kVersionOrDamage},
    };
    for (const Case& c : cases) {
        Project p;
        CvnTestTemp temp;
        const std::vector<PL_FileSpec> files{Write(temp, "f.ai", c.bytes)};
        RecordingMessageHandler handler;
        IM_IllustratorAi reader(p.At(0), files, p.project.get());
        ASSERT_TRUE(reader.IsValid());
        const int imported = reader.Import(true, nullptr, false);
        // Looks at the first character: an empty message means that the file must import, with
        // nothing shown. Otherwise exactly one message must appear, and the cell must stay empty.
        if (*c.message) {
            EXPECT_EQ(imported, 0) << c.name;
            EXPECT_EQ(Texts(handler), std::vector<std::string>{c.message}) << c.name;
            EXPECT_EQ(p.DrawingAt(0), nullptr) << c.name << ": nothing inserted";
        } else {
            EXPECT_EQ(imported, 1) << c.name;
            EXPECT_TRUE(handler.shown.empty()) << c.name;
            EXPECT_NE(p.DrawingAt(0), nullptr) << c.name;
        }
    }
}

// The reader is driven by hand here: the stream is placed at the first layer and parsed, and the
// curves are read from the reader. Each curve has a main stroke and, if it does not end where it
// began, a closing stroke.
TEST(IM_IllustratorAi, a_path_ending_off_its_first_vertex_gets_an_invisible_closing_segment_with_its_fill)
{
    Project p;
    const std::vector<PL_FileSpec> files{Fixture("v5-closing.ai")};
    IM_IllustratorAi reader(p.At(0), files, p.project.get());
    reader.cleanUp();
    // Parse without inserting, to see the curve list.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen((kData + "v5-closing.ai").c_str(), "r"),
                                                           &std::fclose);
    ASSERT_TRUE(stream);
    const std::string text = [&] {
        std::string s;
        // The character is held in an int so that EOF stays distinct from every byte value.
        for (int c; (c = std::fgetc(stream.get())) != EOF;)
            s += char(c);
        return s;
    }();
    // Reading the text ran the stream to its end; the seek clears that state and puts the scanner
    // at the first layer, past the header. The index in the text serves as the file offset because
    // every byte was read from the start.
    std::fseek(stream.get(), long(text.find("%AI5_BeginLayer")), SEEK_SET);
    IM_AiScanner scanner(stream.get(), false, &reader);
    ASSERT_EQ(IM_AiParse(scanner, reader), kAiAccepted);
    const auto& curves = reader.GetCurves();
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].m_closing.m_stroke, nullptr) << "ends on its first vertex";
    // Checked before it is dereferenced below; the second path ends away from its start and so
    // must have a closing stroke.
    ASSERT_NE(curves[1].m_closing.m_stroke, nullptr);
    const GR_StrokeData& main = *curves[1].m_main.m_stroke;
    const GR_StrokeData& closing = *curves[1].m_closing.m_stroke;
    ASSERT_EQ(closing.GetPointCount(), 2u);
    // The closing segment runs from the last point of the path back to the first, so the two
    // strokes together bound the filled area.
    EXPECT_EQ(closing.GetPoint(0), main.GetPoint(main.GetPointCount() - 1));
    EXPECT_EQ(closing.GetPoint(1), main.GetPoint(0));
    // Without a line type the segment is not drawn, yet it carries the same first colour as the
    // main stroke, which is what lets the fill reach it.
    EXPECT_EQ(closing.GetLineStyle().GetLineType(), GR_LineStyle::eNone);
    ASSERT_TRUE(main.GetFirstColor());
    EXPECT_EQ(closing.GetFirstColor(), main.GetFirstColor());
    // Page space: (x - 308.5) * 4.8, (y - 394.5) * 4.8, the y axis kept.
    EXPECT_EQ(main.GetPoint(0), GR_Point2d(float((300 - 308.5) * 4.8), float((300 - 394.5) * 4.8)));
    // Page point (400, 400) becomes (91.5 * 4.8, 5.5 * 4.8) = (439.2, 26.4), and point (300, 300)
    // above becomes (-40.8, -453.6). The expected values are computed in double and narrowed to
    // float last.
    EXPECT_EQ(main.GetPoint(2), GR_Point2d(float((400 - 308.5) * 4.8), float((400 - 394.5) * 4.8)));
    // In a path of straight lines every point is a knot, with no control points between them.
    EXPECT_EQ(main.GetKnotIndices(), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(main.GetLineStyle().GetLineType(), GR_LineStyle::eNone) << "f and F fill without a line";
}

// Two layers must come out of the fixture, both marked as imported from Illustrator. The palette
// text is matched up to its newline, so exactly two colours are accepted.
TEST(IM_IllustratorAi, ungrouped_paths_get_layers_of_their_own_and_a_compound_path_joins_the_one_before)
{
    Project p;
    const std::vector<PL_FileSpec> files{Fixture("v6-compound.ai")};
    IM_IllustratorAi reader(p.At(0), files, p.project.get());
    ASSERT_EQ(reader.Import(true, nullptr, false), 1);
    GR_VectorDrawingObj* drawing = p.DrawingAt(0);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(LayerCount(*drawing), 2u);
    for (const GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        EXPECT_EQ(node->GetLayer()->GetLayerType(), GR_Layer::eIllustratorImport);
    // The line style is read from the reader after Import, so it is the one left by the page.
    // Width 1 gives 4.5, which is not the factor 4.8 used for positions.
    EXPECT_FLOAT_EQ(reader.GetLineStyle().GetThickness(), 4.5f) << "width 1";
    EXPECT_EQ(reader.GetLineStyle().GetLineType(), GR_LineStyle::eThick);
    // Two colours: the black fill and the cyan line.
    EXPECT_EQ(Palettes(*p.project).find("Illustrator: 1 2\n") != std::string::npos, true) << Palettes(*p.project);
}

// One reader takes three files in a row. The second sets no colour before its fill, so the colour
// must come from the first, while the list of what was left out starts afresh for each file.
TEST(IM_IllustratorAi, colours_carry_into_the_next_file_and_each_file_lists_what_it_left_out)
{
    ShippedTexts shipped;
    Project p;
    CvnTestTemp temp;
    // The second file paints before it sets a colour of its own.
    const std::vector<PL_FileSpec> files{
        Fixture("v7-colours.ai"),
        Write(temp, "next.ai", Page("Adobe Illustrator(R) 7.0", "0 0 m 10 0 l 10 10 l 0 0 l f\n0 To\n")),
        Fixture("v8-gradient.ai")};
    RecordingMessageHandler handler;
    IM_IllustratorAi reader(p.At(0), files, p.project.get());
    ASSERT_EQ(reader.Import(true, nullptr, false), 3);
    ASSERT_NE(p.DrawingAt(0), nullptr);
    ASSERT_NE(p.DrawingAt(1), nullptr);
    ASSERT_NE(p.DrawingAt(2), nullptr) << "files go into successive frames";

    // The box after each of the first two files: text once per box.
    const std::vector<std::string> texts = Texts(handler);
    // Guards the two indexed reads below. The third file may show a box too, and that one is not
    // compared.
    ASSERT_GE(texts.size(), 2u);
    const std::string listed = "Some of the drawing could not be reproduced and was left out:\r- Text\r";
    EXPECT_EQ(texts[0], listed);
    EXPECT_EQ(texts[1], listed);

    // 1.2 x 255 is held at 255: the red, the named black, the carried black
    // again (not added twice) and the gradient.
    const CM_Palette* palette = reader.GetImportPalette()->GetPalette();
    // The reader must still be alive here, as the import palette is reached through it.
    ASSERT_NE(palette, nullptr);
    std::vector<std::uint32_t> solids;
    int gradients = 0;
    for (const CM_BaseColorObj* colour : *palette) {
        auto* c = dynamic_cast<const CM_Color*>(colour);
        ASSERT_NE(c, nullptr);
        // Type 0 is a plain colour; in this palette everything else is counted as a gradient and
        // has no single value to compare.
        if (c->GetColorType() != 0) {
            ++gradients;
            continue;
        }
        const CM_Rgba rgba = c->GetColor(palette->GetCurrentStyleId());
        // Packs red, green and blue as 0xRRGGBB, so 255, 0, 0 gives 0xff0000. Alpha does not enter
        // the comparison.
        solids.push_back(std::uint32_t(rgba.Red()) << 16 | std::uint32_t(rgba.Green()) << 8 | rgba.Blue());
    }
    // 1.2 x 255 is 306; cut to one byte it would be 50, or 0x32, where the held value is 0xff.
    // Both the order and the absence of a second black are checked.
    EXPECT_EQ(solids, (std::vector<std::uint32_t>{0xff0000, 0x000000}));
    EXPECT_EQ(gradients, 1);

    // The second file's path is filled with the first file's last colour.
    std::vector<CM_ColorId_t> fills;
    for (const GR_LayerNode* node = p.DrawingAt(1)->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        for (const GR_VectorStroke* stroke : node->GetLayer()->GetStrokes())
            if (stroke->GetData().GetFirstColor())
                fills.push_back(stroke->GetData().GetFirstColor()->GetColorID());
    ASSERT_FALSE(fills.empty());
    // The line below steps to the second entry, so there must be at least two.
    ASSERT_GE(palette->GetColorCount(), 2u);
    EXPECT_EQ(fills.front(), (*std::next(palette->begin()))->GetColorId()) << "the black, second in the palette";
}

// The first file sets a grey before its second S, which has no path to paint, makes it fail; a
// colour met before the failure must not leave a palette behind. The second file is refused at its
// header.
TEST(IM_IllustratorAi, an_import_in_which_every_file_fails_leaves_no_palette_and_no_undo_step)
{
    Project p;
    CvnTestTemp temp;
    const std::string before = p.State();
    const std::vector<PL_FileSpec> files{Write(temp, "a.ai", Page("Adobe Illustrator(R) 8.0", "1 g\n0 0 m S S\n")),
                                         Write(temp, "b.ai", "not PostScript\n")};
    RecordingMessageHandler handler;
    IM_IllustratorAi reader(p.At(0), files, p.project.get());
    EXPECT_EQ(reader.Import(true, nullptr, false), 0);
    EXPECT_EQ(p.State(), before);
    EXPECT_TRUE(p.project->GetUndoRedoManager()->IsUndoListEmpty());
    // Besides the empty undo list, the mark that groups undo entries must be closed, or later
    // edits would join an import that did nothing.
    EXPECT_FALSE(p.project->GetUndoRedoManager()->IsUndoMarkOpen());
}

// Two files are imported in one call and must form one undo step. The second undo, after the redo,
// shows that the redone import can be taken back as well.
TEST(IM_IllustratorAi, one_undo_takes_a_whole_import_back_with_its_palette)
{
    Project p;
    const std::string d0 = p.State();
    const std::vector<PL_FileSpec> files{Fixture("v6-compound.ai"), Fixture("v8-gradient.ai")};
    {
        // The reader is gone before the first undo, so undo and redo must work without it.
        IM_IllustratorAi reader(p.At(0), files, p.project.get());
        ASSERT_EQ(reader.Import(true, nullptr, false), 2);
    }
    const std::string d1 = p.State();
    EXPECT_NE(d1, d0);
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), d0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), d1);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), d0);
}

// Two limits on one reader: first a whole import with many items ahead of the path, then a direct
// parse of a path with too many points.
TEST(IM_IllustratorAi, ten_thousand_items_before_a_path_do_not_end_the_page_and_a_path_past_the_point_limit_is_cut)
{
    Project p;
    CvnTestTemp temp;
    std::string body;
    for (int i = 0; i < 10000; ++i)
        body += "1 w\n";
    body += "0 0 m 10 10 l S\n";
    const std::vector<PL_FileSpec> files{Write(temp, "many.ai", Page("Adobe Illustrator(R) 8.0", body))};
    RecordingMessageHandler handler;
    IM_IllustratorAi reader(p.At(0), files, p.project.get());
    ASSERT_EQ(reader.Import(true, nullptr, false), 1);
    ASSERT_NE(p.DrawingAt(0), nullptr);
    EXPECT_EQ(LayerCount(*p.DrawingAt(0)), 1u) << "the path after the items is there";

    // 16-bit vertex indices: the path ends at the limit, told once.
    std::string longPath = "0 0 m\n";
    // With the starting move this makes 70000 vertices, 4465 more than the 65535 that are kept.
    // The y value alternates between 0 and 1, so the points do not lie on one line.
    for (int i = 1; i < 70000; ++i)
        longPath += std::to_string(i) + " " + std::to_string(i % 2) + " l\n";
    // A short path follows the long one, to show that cutting the first does not swallow the next.
    longPath += "S\n0 0 m 5 5 l S\n%%PageTrailer\n";
    PL_FileSpec file = Write(temp, "long.ai", longPath);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.get_fs("r"), &std::fclose);
    ASSERT_TRUE(stream);
    // The text has no header and no layer marker, so the scanner starts at the beginning without a
    // seek.
    IM_AiScanner scanner(stream.get(), false, &reader);
    ASSERT_EQ(IM_AiParse(scanner, reader), kAiAccepted);
    // Only the two paths of this stream are listed; the path imported earlier by the same reader
    // is not among them.
    ASSERT_EQ(reader.GetCurves().size(), 2u);
    EXPECT_EQ(reader.GetCurves()[0].m_main.m_stroke->GetPointCount(), 65535u);
    EXPECT_EQ(reader.GetCurves()[1].m_main.m_stroke->GetPointCount(), 2u);
    // Thousands of dropped points give a single entry.
    EXPECT_EQ(reader.GetMessages(), std::vector<UT_String>{UT_String("Other")});
}

} // namespace IllustratorAiTests

namespace IllustratorAiTests {

// Uses a real converter as a source of pages. Its output as it comes is refused for its creator
// line, and then its drawing part alone is parsed, to show that the operators themselves are
// understood.
TEST(IM_IllustratorAi, ghostscripts_converter_output_is_refused_and_its_body_under_a_version_8_header_parses)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    QString converter;
    // The loop does not stop at a hit, so with several Ghostscript folders the last one listed is
    // used. Without the folder the list is empty and the test is skipped.
    for (const QString& lib : QDir(QStringLiteral("/usr/share/ghostscript")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFile::exists(QStringLiteral("/usr/share/ghostscript/") + lib + QStringLiteral("/lib/ps2ai.ps")))
            converter = QStringLiteral("/usr/share/ghostscript/") + lib + QStringLiteral("/lib/ps2ai.ps");
    if (gs.isEmpty() || converter.isEmpty())
        GTEST_SKIP() << "Ghostscript and its ps2ai.ps (tools/setup.sh installs them) are needed";
    CvnTestTemp temp;
    const std::string source = temp.stdPath() + "/in.ps";
    std::ofstream(source) << "%!PS\nnewpath 100 100 moveto 200 100 lineto 200 150 lineto 100 150 lineto closepath "
                             "0 0 1 setrgbcolor fill\nnewpath 50 300 moveto 150 350 250 250 300 300 curveto "
                             "0 setgray 3 setlinewidth stroke\nshowpage\n";
    QProcess process;
    // The result is taken from standard output, so -q is needed to keep the start-up banner out of
    // it, and -dBATCH makes the program end instead of waiting for input.
    process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNODISPLAY"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOSAFER"), converter, QString::fromStdString(source)});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string converted = process.readAllStandardOutput().toStdString();
    ASSERT_NE(converted.find("%%EndSetup"), std::string::npos) << converted;

    {
        // The inner scope ends this Project before the next one is built; otherwise its destructor
        // would clear the global pointer while the second is in use.
        Project p;
        const std::vector<PL_FileSpec> files{Write(temp, "f.ai", converted)};
        RecordingMessageHandler handler;
        IM_IllustratorAi reader(p.At(0), files, p.project.get());
        EXPECT_EQ(reader.Import(true, nullptr, false), 0);
        EXPECT_EQ(Texts(handler),
                  std::vector<std::string>{"The file f.ai is not an Illustrator or Freehand file.\n[E1224]"});
    }

    // The body between the setup and the trailer, under a header of ours.
    const std::size_t from = converted.find("%%EndSetup\n") + 11;
    // The slice begins after the 11 characters of the setup line with its newline and stops before
    // the note, so neither line is copied.
    const std::size_t to = converted.find("%%Note:");
    // The length is an unsigned difference and would wrap to a huge value if the two were the
    // other way round.
    ASSERT_LT(from, to);
    Project p;
    // No files are needed, since the page goes to the scanner from memory.
    IM_IllustratorAi reader(p.At(0), {}, p.project.get());
    const std::string page = std::string("%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%EndSetup\n") +
                             "%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\n" + converted.substr(from, to - from) +
                             "LB\n%AI5_EndLayer--\n%%PageTrailer\n%%Trailer\n";
    // The stream reads straight from the string's buffer, so the page must outlive it, which the
    // order of declaration ensures. The cast only meets the signature; mode "r" does not write.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(fmemopen(const_cast<char*>(page.data()), page.size(), "r"),
                                                           &std::fclose);
    ASSERT_TRUE(stream);
    std::fseek(stream.get(), long(page.find("%AI5_BeginLayer")), SEEK_SET);
    IM_AiScanner scanner(stream.get(), false, &reader);
    ASSERT_EQ(IM_AiParse(scanner, reader), kAiAccepted);
    const auto& curves = reader.GetCurves();
    ASSERT_EQ(curves.size(), 2u);
    const GR_StrokeData& square = *curves[0].m_main.m_stroke;
    EXPECT_EQ(square.GetPoint(0), GR_Point2d(float((100 - 308.5) * 4.8), float((100 - 394.5) * 4.8)));
    // The third corner, (200, 150), becomes (-108.5 * 4.8, -244.5 * 4.8) = (-520.8, -1173.6).
    EXPECT_EQ(square.GetPoint(2), GR_Point2d(float((200 - 308.5) * 4.8), float((150 - 394.5) * 4.8)));
    ASSERT_TRUE(square.GetFirstColor()) << "the filled square";
    const GR_StrokeData& curve = *curves[1].m_main.m_stroke;
    // A start point, two control points and an end point: the curve is kept as a cubic and not
    // broken into lines.
    ASSERT_EQ(curve.GetPointCount(), 4u) << "one cubic";
    EXPECT_EQ(curve.GetPoint(3), GR_Point2d(float((300 - 308.5) * 4.8), float((300 - 394.5) * 4.8)));
}

// Cuts each file at every length from nothing to the whole. One project serves all cuts of a file,
// so each round must hand it back as it was, or the following comparisons would fail.
TEST(IM_IllustratorAi, every_truncation_of_two_fixtures_is_refused_whole_or_imported)
{
    for (const char* name : {"v7-colours.ai", "v8-gradient.ai"}) {
        std::ifstream in(kData + name, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as an empty string, so this also stops the loop from
        // passing on nothing.
        ASSERT_GT(whole.size(), 400u) << name;
        CvnTestTemp temp;
        Project p;
        const std::string d0 = p.State();
        UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            // The same file name is written again in each round, replacing the longer or shorter
            // bytes of the last one.
            const std::vector<PL_FileSpec> files{Write(temp, "cut.ai", whole.substr(0, n))};
            RecordingMessageHandler handler;
            IM_IllustratorAi reader(p.At(0), files, p.project.get());
            const int imported = reader.Import(true, nullptr, false);
            if (imported == 0) {
                ASSERT_EQ(p.State(), d0) << name << " cut at " << n << ": a refusal leaves nothing";
                ASSERT_FALSE(handler.shown.empty()) << name << " cut at " << n << ": and says why";
            } else {
                ASSERT_NE(p.DrawingAt(0), nullptr) << name << " cut at " << n;
                ASSERT_TRUE(undo.Undo());
                ASSERT_EQ(p.State(), d0) << name << " cut at " << n << ": one undo takes it back";
            }
            // Drops the redo entry left by the undo above, so that each round starts with an empty
            // history.
            undo.ClearAll();
        }
    }
}

} // namespace IllustratorAiTests
