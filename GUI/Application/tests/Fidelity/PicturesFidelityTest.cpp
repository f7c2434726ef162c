// Pictures made by ImageMagick brought in through File > Import Files...: each
// arrives as ImageMagick decodes it, shows upright in the software frame,
// and is there again, pixel for pixel, after the project is saved, closed
// and opened again.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"


#include "Service/Commands/DC_AbstractFileImporter.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace fidelity {
namespace {

// Adds nothing to FidelityStory; the class only gives these tests a suite name of their own. The
// project, the record of message boxes and helpers such as ImportFiles, Level and SaveCloseReopen
// come in through FidelityStory.h.
class PicturesFidelity : public FidelityStory
{
};

TEST_F(PicturesFidelity, a_png_imported_saved_and_reopened_is_the_picture_imagemagick_decodes)
{
    const QString png = world.file(QStringLiteral("single.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png));
    // The reference is decoded by ImageMagick from the same file, so the program's reader is never
    // compared with itself.
    const QImage reference = MagickDecode(png);
    ASSERT_FALSE(reference.isNull());

    // The file is passed without a dialog callback, so the import runs with the options as they
    // stand.
    EXPECT_EQ(ImportFiles({png}), 1) << "the import options were asked";
    EXPECT_EQ(Shown(), "");
    AS_DrawingLevelObj* level = Level("single.png");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    const QImage imported = CellPicture(level, 0);
    // The size check is fatal because a mean over two pictures of different sizes would say
    // nothing.
    ASSERT_EQ(imported.size(), reference.size());
    // A mean allows for small rounding differences but could also hide a local fault. That is why
    // the picture is asymmetric and the rendered frame is checked for its orientation as well.
    EXPECT_LE(MeanDifference(imported, reference), 2.0);
    ExpectUpright(SoftwareFrame(0), "the software frame after import");

    SaveCloseReopen();
    EXPECT_EQ(Shown(), "") << "the pictures open without a word";
    // The level must be looked up again: the pointer from before belongs to the project that was
    // just closed.
    level = Level("single.png");
    ASSERT_NE(level, nullptr);
    const QImage reopened = CellPicture(level, 0);
    ASSERT_EQ(reopened.size(), reference.size()) << "the picture is read back";
    EXPECT_LE(MeanDifference(reopened, reference), 2.0);
    ExpectUpright(SoftwareFrame(0), "the software frame after reopening");
    EXPECT_EQ(Shown(), "");
}

TEST_F(PicturesFidelity, photoshop_layers_are_laid_as_in_the_file_and_come_back_after_reopening)
{
    // A red 64 x 64 layer, a blue 16 x 16 one low at the left and a half
    // transparent green 20 x 20 one high at the right, as ImageMagick lays
    // them (its first picture is the flattened one).
    const QString psd = world.file(QStringLiteral("layers.psd"));
    // The first bracket is the flattened picture, and the three labelled ones after it become the
    // layers. Offsets count from the top left corner: "+8+40" puts Blue on columns 8 to 23 and
    // rows 40 to 55, "+40+4" puts Green on columns 40 to 59 and rows 4 to 23.
    ASSERT_TRUE(RunTool(QStringLiteral("convert"),
                        {"(", "-size", "64x64", "xc:#ff0000", ")", "(", "-size", "64x64", "xc:#ff0000", "-set",
                         "label", "Red", ")", "(", "-size", "16x16", "xc:#0000ff", "-set", "label", "Blue",
                         "-repage", "+8+40", ")", "(", "-size", "20x20", "xc:#00ff00", "-alpha", "set", "-channel",
                         "A", "-evaluate", "set", "50%", "+channel", "-set", "label", "Green", "-repage", "+40+4",
                         ")", "-depth", "8", "-compress", "RLE", psd}));
    // ImageMagick's own composite of the layers, over white, as the camera
    // frame shows the 5000-unit-wide document: 640 wide, its middle 360
    // rows.
    const QString flat = world.file(QStringLiteral("flat.png"));
    // "-delete 0" drops the flattened picture, so the reference is built from the layers alone. 64
    // pixels become 640, ten for one, and the point filter keeps the edges hard. The crop starts
    // at row (640 - 360) / 2 = 140. Green's rows 4 to 23 thus become 40 to 239, of which 140 to
    // 239 remain as rows 0 to 99 of the frame.
    ASSERT_TRUE(RunTool(QStringLiteral("convert"), {psd, "-delete", "0", "-background", "white", "-flatten",
                                                     "-filter", "point", "-resize", "640x640!", "-crop",
                                                     "640x360+0+140", "+repage", flat}));
    const QImage reference = MagickDecode(flat);
    ASSERT_EQ(reference.size(), QSize(640, 360));

    // The callback sets both boxes explicitly, so the result does not hang on what an earlier
    // import left ticked.
    EXPECT_EQ(ImportFiles({psd}, [](QDialog* dialog) {
                  if (auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers")))
                      keep->setChecked(true);
                  // The options are remembered from the last import.
                  if (auto* scale = dialog->findChild<QCheckBox*>(QStringLiteral("scaleImageToPrgRes")))
                      scale->setChecked(true);
              }),
              1);
    EXPECT_EQ(Shown(), "");
    int elements = 0;
    // Each comparison adds 0 or 1, so levels of other types do not count. Red, Blue and Green give
    // 3; an element made from the flattened picture would give 4.
    for (int i = 0; i < Order()->GetSize(); ++i)
        elements += Order()->GetLevelPtr(unsigned(i))->GetLevelType() == eBitmapLevel;
    EXPECT_EQ(elements, 3) << "one element per layer";
    // Comparing the whole rendered frame checks position, stacking order and Green's half
    // transparency at once, which the count of elements cannot.
    EXPECT_LE(MeanDifference(SoftwareFrame(0, 640, 360), reference), 2.0) << "the layers lie as in the file";

    SaveCloseReopen();
    EXPECT_EQ(Shown(), "");
    EXPECT_LE(MeanDifference(SoftwareFrame(0, 640, 360), reference), 2.0) << "and again after reopening";
}

TEST_F(PicturesFidelity, a_movies_frames_arrive_as_ffmpeg_decodes_them_and_come_back_after_reopening)
{
    // An empty path means that the movie could not be made, and the test is then skipped rather
    // than failed.
    const QString movie = MovieFixtures::TestSource(world.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh deps installs it)";
    // 2 s of pictures at 10 a second into a project of 12 frames a second:
    // cell k shows the picture that started at or before k / 12 s.
    const std::vector<unsigned> cells{0, 5, 13, 23};
    // Start times are rounded down to the movie's own tenths of a second. Cell 5 lies at 5 * 10 /
    // 12 = 4.17 pictures, so it shows picture 4, which starts at 0.4 s; cell 13 gives 1.0 s and
    // cell 23 gives 1.9 s.
    std::vector<double> starts;
    for (unsigned k : cells)
        starts.push_back(std::floor(k * 10.0 / 12.0) / 10.0);
    const std::vector<QImage> reference = MovieFixtures::Reference(movie, starts);
    ASSERT_EQ(ImportFiles({movie}), 1);
    // Only boxes whose text holds "[E1" fail the test here; other messages are let through.
    // Clearing the list afterwards makes the last Shown() speak for the reopening alone.
    for (const ShellBoxes::Box& box : boxes.shown)
        EXPECT_FALSE(box.text.ToQString().contains(QStringLiteral("[E1"))) << box.text.utf8();
    boxes.shown.clear();
    // Looks the level up on each call, so it works on both sides of the reopening. A failed ASSERT
    // leaves only this lambda, and the test goes on with its next step.
    const auto expectFrames = [&](const char* when) {
        AS_DrawingLevelObj* level = Level("testsrc");
        ASSERT_NE(level, nullptr) << when;
        // LastFrame() counts from 0: 2 s at 12 frames a second are 24 cells, the last being 23.
        EXPECT_EQ(level->LastFrame() + 1, 24) << when;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QImage picture = CellPicture(level, cells[i]);
            ASSERT_EQ(picture.size(), reference[i].size()) << when << ": cell " << cells[i];
            EXPECT_LE(MeanDifference(picture, reference[i]), 2.0) << when << ": cell " << cells[i];
        }
    };
    expectFrames("after the import");
    SaveCloseReopen();
    expectFrames("after reopening");
    EXPECT_EQ(Shown(), "");
}

TEST_F(PicturesFidelity, an_mp4_is_offered_imported_as_ffmpeg_decodes_it_and_a_file_of_no_known_kind_is_named)
{
    if (!Have(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh deps installs it)";
    const QString still = world.file(QStringLiteral("still.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(still, 320, 240));
    const QString mp4 = world.file(QStringLiteral("clip.mp4"));
    // One still repeated for 1 s at 12 a second makes 12 equal pictures, which is the cell count
    // expected below.
    ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-loop", "1", "-i", still, "-t", "1", "-r", "12",
                                                   "-pix_fmt", "yuv444p", "-c:v", "mpeg4", "-q:v", "1", mp4}));
    // The open dialogs offer it.
    UT_String filter;
    DC_AbstractFileImporter::_instance->GetAllFilterForImport(filter, DC_AbstractFileImporter::eMovie);
    EXPECT_TRUE(filter.ToQString().contains(QStringLiteral("*.mp4"))) << filter.utf8();
    EXPECT_TRUE(filter.ToQString().contains(QStringLiteral("*.mkv"))) << filter.utf8();

    const QString noise = world.file(QStringLiteral("notes.xyz"));
    {
        // The inner block ends the file's life before the import, so its buffered bytes are on
        // disk when the program reads it.
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }
    // Both files go into one import, so the unknown one must not keep the movie from arriving.
    ImportFiles({mp4, noise});
    AS_DrawingLevelObj* level = Level("clip");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    EXPECT_EQ(level->LastFrame() + 1, 12);
    QByteArray raw;
    ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", mp4, "-frames:v", "1", "-f", "rawvideo",
                                                   "-pix_fmt", "rgba", "-"},
                        &raw));
    // One RGBA picture is 320 * 240 * 4 = 307200 bytes. The check has to come before the QImage
    // below, which reads that many bytes from the buffer without knowing its length.
    ASSERT_EQ(raw.size(), 320 * 240 * 4);
    // This QImage constructor only borrows the buffer; copy() gives the reference pixels of its
    // own.
    const QImage reference =
        QImage(reinterpret_cast<const uchar*>(raw.constData()), 320, 240, QImage::Format_RGBA8888).copy();
    // The reference is decoded from the mp4 and not from the still, so what the encoder lost does
    // not count as a difference.
    EXPECT_LE(MeanDifference(CellPicture(level, 0), reference), 3.0);
    // The other file is named, in the system's own words.
    const std::string said = Shown();
    EXPECT_NE(said.find("notes.xyz"), std::string::npos) << said;
    EXPECT_NE(said.find("[E1176]"), std::string::npos) << said;
}

TEST_F(PicturesFidelity, a_numbered_sequence_arrives_in_its_numbers_order_as_one_step_into_the_element_named)
{
    // walk_1 ... walk_12, each with a red bar whose height is its number.
    std::vector<QString> chosen;
    std::vector<QImage> reference;
    for (int n = 1; n <= 12; ++n) {
        const QString path = world.file(QStringLiteral("walk_%1.png").arg(n));
        // Both corners belong to the rectangle, so n * 5 - 1 is the last red column: walk_3 is red
        // on columns 0 to 14 of rows 0 to 3, walk_12 on columns 0 to 59.
        ASSERT_TRUE(RunTool(QStringLiteral("convert"),
                            {"-size", "64x48", "xc:white", "-fill", "#ff0000", "-draw",
                             QStringLiteral("rectangle 0,0 %1,3").arg(n * 5 - 1), path}));
        chosen.push_back(path);
        reference.push_back(MagickDecode(path));
    }
    // As a file dialog hands them over: by name, walk_10 before walk_2.
    std::sort(chosen.begin(), chosen.end());
    Trigger("addImageElement");
    AS_DopeSheetLevelObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->GetLevelType(), eBitmapLevel);
    // The name is kept as a copy because the element pointer does not outlive the reopening, while
    // the name finds the element again.
    const std::string name = element->GetLevelName().utf8();
    // Forgets the step that added the element, so that the count below covers the import alone.
    set->GetUndoRedoManager()->ClearAll();
    UT_String caption;
    // The script captures the local caption and path list by reference, so it must run while this
    // test does. It notes the caption and answers with all twelve paths.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        caption = request.caption;
        std::vector<UT_String> answer;
        for (const QString& path : chosen)
            answer.emplace_back(path);
        return answer;
    });
    Trigger("dopesheetImportImages");
    EXPECT_NE(caption.utf8().find(name), std::string::npos) << "the dialog names the element: " << caption.utf8();
    EXPECT_EQ(Shown(), "");
    // Twelve pictures brought in together must be taken back by a single undo.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u) << "one step";

    const auto expectInOrder = [&](const char* when) {
        AS_DrawingLevelObj* level = Level(name);
        ASSERT_NE(level, nullptr) << when;
        for (unsigned k = 0; k < 12; ++k)
            EXPECT_LE(MeanDifference(CellPicture(level, k), reference[k]), 2.0)
                << when << ": frame " << k + 1 << " holds walk_" << k + 1;
    };
    expectInOrder("after the import");
    SaveCloseReopen();
    expectInOrder("after reopening");
    EXPECT_EQ(Shown(), "");
}

} // namespace
} // namespace fidelity
