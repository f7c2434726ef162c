// Drawing files made by Ghostscript brought in through File > Import
// Files...: the shapes arrive at the current frame, where Poppler draws them,
// and are there again after the project is saved, closed and reopened.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <QFile>

#include <set>

namespace fidelity {
namespace {

// Makes drawing files with outside tools, picks the frame to import at and counts the strokes that
// arrive there. Frames in the code count from 0, so frame 5 in a test's name is 4 in its calls.
class DrawingsFidelity : public FidelityStory
{
protected:
    void SetUp() override
    {
        FidelityStory::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!Have(QStringLiteral("ps2pdf")) || !Have(QStringLiteral("pdftoppm")))
            GTEST_SKIP() << "Ghostscript and Poppler are needed (tools/setup.sh deps installs them)";
    }
    // A page of 400 x 300 points: a red triangle at the top left, a blue
    // circle low at the right, a green line across, and `text` at the
    // bottom when given; written by ps2pdf.
    QString Shapes(const QString& name, const QString& text = QString())
    {
        const QString ps = world.file(name + QStringLiteral(".ps"));
        QFile file(ps);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // PostScript measures y upwards from the bottom of the page: the triangle spans 200 to 280
        // of 300 and is near the top, while the circle, centred at 80 with radius 50, is near the
        // bottom.
        QByteArray page = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 400 300\n"
                          "<< /PageSize [400 300] >> setpagedevice\n"
                          "1 0 0 setrgbcolor newpath 20 280 moveto 120 280 lineto 70 200 lineto closepath fill\n"
                          "0 0 1 setrgbcolor newpath 300 80 50 0 360 arc closepath fill\n"
                          "0 0.6 0 setrgbcolor 8 setlinewidth newpath 20 20 moveto 380 120 lineto stroke\n";
        // The text goes into a PostScript string between parentheses, so it should be plain
        // Latin-1 without backslashes or unpaired parentheses.
        if (!text.isEmpty())
            page += "0 0 0 setrgbcolor /Helvetica findfont 40 scalefont setfont 150 30 moveto (" + text.toLatin1()
                    + ") show\n";
        page += "showpage\n";
        file.write(page);
        file.close();
        const QString pdf = world.file(name + QStringLiteral(".pdf"));
        // With -dEPSCrop Ghostscript takes the page size from the BoundingBox above, 400 by 300
        // points.
        EXPECT_TRUE(RunTool(QStringLiteral("ps2pdf"), {QStringLiteral("-dEPSCrop"), ps, pdf}));
        return pdf;
    }
    // The current cell at the frame, in the first column.
    void GoToFrame(int frame)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // Only the frame changes; the column stays the one that was current. The selection follows
        // the position, and the observers are told last, when both are in place.
        cells.SetCurrentPos(frame, cells.GetCurrentPos().visIdx);
        cells.SetSelectionToCurrentPos();
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // Adds up the strokes of all layers. A missing level, an empty cell or a drawing that is not a
    // vector drawing counts as 0, so a test can pass Level's result straight in and fail on the
    // count without a crash.
    static unsigned StrokesAt(AS_DrawingLevelObj* level, unsigned frame)
    {
        AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(frame) : nullptr;
        auto* drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        unsigned strokes = 0;
        if (drawing)
            for (unsigned i = 0; i < drawing->GetLayerCount(); ++i)
                if (GR_Layer* layer = drawing->GetLayerAt(i))
                    strokes += layer->GetStrokeCount();
        return strokes;
    }
};

TEST_F(DrawingsFidelity, a_pdf_imported_at_frame_5_lands_at_frame_5_with_its_shapes_and_comes_back_after_reopening)
{
    const QString pdf = Shapes(QStringLiteral("shapes"));
    GoToFrame(4);
    EXPECT_EQ(ImportFiles({pdf}), 1);
    EXPECT_EQ(Shown(), "");
    AS_DrawingLevelObj* level = Level("shapes");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    // Guards against an import that ignores the current cell and starts at the beginning of the
    // scene.
    EXPECT_EQ(level->GetDrawing(0u), nullptr) << "nothing lands at frame 1";
    EXPECT_GT(StrokesAt(level, 4), 0u) << "the shapes are at frame 5\n" << SceneTests::Digest(*set);
    const QImage frame = SoftwareFrame(4, 640, 360);
    const QRect red = BoxOf(frame, qRgb(255, 0, 0));
    const QRect blue = BoxOf(frame, qRgb(0, 0, 255));
    // An empty box means the colour was not found, and the centre of such a box would make the
    // comparisons below meaningless.
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_LT(red.center().x(), blue.center().x()) << "the triangle is left of the circle";
    // Image rows count downwards, so the shape higher on the page has the smaller y.
    EXPECT_LT(red.center().y(), blue.center().y()) << "the triangle is above the circle";
    // The file names no colours: each is named by its value.
    std::set<std::string> names;
    const CM_PaletteList& palettes = *set->GetCurrentPaletteList();
    for (unsigned i = 0; i < palettes.GetPaletteCount(); ++i)
        for (const auto& colour : *palettes.GetPalette(i))
            names.insert(colour->GetName().utf8());
    // The values follow from the setrgbcolor lines: the green of 0.6 is 0.6 x 255 = 153, which is
    // 99 in hexadecimal.
    for (const char* value : {"#FF0000", "#0000FF", "#009900"})
        EXPECT_TRUE(names.count(value)) << value;
    EXPECT_FALSE(names.count("Colour"));

    SaveCloseReopen();
    EXPECT_EQ(Shown(), "");
    // The level is looked up again because the earlier pointer belonged to the document that was
    // closed.
    EXPECT_GT(StrokesAt(Level("shapes"), 4), 0u) << "and there after reopening";
}

TEST_F(DrawingsFidelity, an_illustrator_compatible_file_imported_at_frame_3_lands_at_frame_3)
{
    // Illustrator writes PDF-compatible files under its own extension.
    const QString ai = world.file(QStringLiteral("compatible.ai"));
    // The bytes are those of the PDF and only the extension differs. The level is then named after
    // the copy, "compatible", and not "shapes".
    ASSERT_TRUE(QFile::copy(Shapes(QStringLiteral("shapes")), ai));
    GoToFrame(2);
    EXPECT_EQ(ImportFiles({ai}), 1);
    EXPECT_EQ(Shown(), "");
    AS_DrawingLevelObj* level = Level("compatible");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    EXPECT_EQ(level->GetDrawing(0u), nullptr);
    EXPECT_GT(StrokesAt(level, 2), 0u) << SceneTests::Digest(*set);
    SaveCloseReopen();
    EXPECT_GT(StrokesAt(Level("compatible"), 2), 0u) << "and there after reopening";
}

// First proves with Poppler that the page really shows text, so that the message is about text the
// import left out and not about text ps2pdf never wrote.
TEST_F(DrawingsFidelity, text_in_a_pdf_is_said_to_be_left_out_with_the_page_it_was_on)
{
    const QString pdf = Shapes(QStringLiteral("words"), QStringLiteral("Ab"));
    // Poppler draws the text at the bottom of the page: the file holds it.
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                        {"-r", "72", "-singlefile", "-png", pdf, world.file(QStringLiteral("words-page"))}));
    const QImage page = MagickDecode(world.file(QStringLiteral("words-page.png")));
    ASSERT_FALSE(page.isNull());
    // The bottom quarter is rows 225 to 299. The text's baseline, 30 points above the bottom edge,
    // falls inside it, and the other shapes are not black.
    EXPECT_GT(PixelsNear(page.copy(0, page.height() * 3 / 4, page.width(), page.height() / 4), QColor(0, 0, 0), 60), 50);
    ImportFiles({pdf});
    AS_DrawingLevelObj* level = Level("words");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    // Leaving the text out must not cost the rest of the page. No frame was chosen here, so the
    // shapes are looked for at frame 0.
    EXPECT_GT(StrokesAt(level, 0), 0u) << "the shapes arrive";
    const std::string said = Shown();
    EXPECT_NE(said.find("Unsupported Features:"), std::string::npos) << said;
    EXPECT_NE(said.find("Text"), std::string::npos) << said;
    EXPECT_NE(said.find("Page 1: its text is not imported."), std::string::npos) << said;
}

} // namespace
} // namespace fidelity
