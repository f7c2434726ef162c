// Files made at test time by ImageMagick, exiftool, ffmpeg, Ghostscript and
// GIMP, brought in through File > Import Files...: they start at the frame
// the user stands on, a photograph shows the way its camera held it, a file
// only partly read says what was left out, and a Photoshop document's
// elements carry its layers' names.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cmath>

namespace fidelity {
namespace {

// Adds the placing of the global cell and the reading of elements to the shared fixture. Source
// files go to `world` and the saved project to `temp`, so the two do not mix.
class ImportFilesFidelity : public FidelityStory
{
protected:
    // The global cell on `frame` (0-based) of the scene's first column, as a
    // click in the exposure sheet leaves it.
    void StandOnFrame(int frame)
    {
        // The position is set first, because the selection is taken from it, and the observers are
        // told last, when both are final. The iterator is a single shared instance, so a test that
        // cares about the start frame calls this before importing.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        cells.SetSelectionToCurrentPos();
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // A null level also gives false, so an expectation that a cell is empty means something only
    // after the level itself has been asserted to exist.
    static bool HasCell(AS_DrawingLevelObj* level, unsigned frame)
    {
        AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(frame) : nullptr;
        return cell && cell->GetDrawingObj();
    }
    // The names of the scene's elements, in column order.
    std::vector<std::string> ElementNames() const
    {
        // Levels of every kind are listed, sounds included, so comparing two lists shows anything
        // added, removed or moved between columns.
        std::vector<std::string> names;
        for (int i = 0; i < Order()->GetSize(); ++i)
            names.push_back(Order()->GetLevelPtr(unsigned(i))->GetLevelName().utf8());
        return names;
    }
    static bool Contains(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The upright picture as ImageMagick turns it, to compare with.
    QImage AutoOriented(const QString& path)
    {
        // The turned copy is a PNG, so turning adds no loss of its own. Its name comes from the
        // base name alone: photo.jpg gives photo-upright.png, and two sources sharing a base name
        // would overwrite each other's copy.
        const QString upright = world.file(QFileInfo(path).completeBaseName() + QStringLiteral("-upright.png"));
        if (!RunTool(QStringLiteral("convert"), {path, QStringLiteral("-auto-orient"), upright}))
            return QImage();
        return MagickDecode(upright);
    }
};

TEST_F(ImportFilesFidelity, a_movie_a_picture_and_a_document_start_at_the_frame_the_user_stands_on)
{
    if (!Have(QStringLiteral("ffmpeg")) || !Have(QStringLiteral("gs")))
        GTEST_SKIP() << "ffmpeg and Ghostscript are needed (tools/setup.sh deps installs them)";
    // An H.264 movie of changing pictures, 2 s at 12 a second.
    const QString mp4 = world.file(QStringLiteral("clip.mp4"));
    // Quantizer 0 with full-resolution colour makes the encoding lossless, so the small limits
    // used below are not spent on compression damage. The clip holds 24 pictures and no sound.
    ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"),
                        {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=12", "-t", "2", "-pix_fmt",
                         "yuv444p", "-c:v", "libx264", "-qp", "0", mp4}));
    // A movie with a sound track: its sound starts with its pictures.
    const QString toned = MovieFixtures::WithTone(world.path());
    ASSERT_FALSE(toned.isEmpty());
    const QString png = world.file(QStringLiteral("still.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png));
    // A document of two pages drawn by Ghostscript.
    const QString ps = world.file(QStringLiteral("pages.ps"));
    {
        // The inner block closes the file, and so flushes it, before Ghostscript reads it.
        QFile file(ps);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%!PS\n<< /PageSize [200 100] >> setpagedevice\n"
                   "1 0 0 setrgbcolor 10 10 60 40 rectfill showpage\n"
                   "0 0 1 setrgbcolor 120 40 60 40 rectfill showpage\n");
    }
    const QString pdf = world.file(QStringLiteral("pages.pdf"));
    ASSERT_TRUE(RunTool(QStringLiteral("gs"),
                        {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}));

    constexpr int kFrame = 19;
    StandOnFrame(kFrame);
    ImportFiles({mp4, toned, png, pdf});
    // Other boxes are tolerated here; only a text containing "[E1" fails the test.
    for (const ShellBoxes::Box& box : boxes.shown)
        EXPECT_FALSE(box.text.ToQString().contains(QStringLiteral("[E1"))) << box.text.utf8();

    AS_DrawingLevelObj* movie = Level("clip");
    ASSERT_NE(movie, nullptr) << SceneTests::Digest(*set);
    EXPECT_FALSE(HasCell(movie, kFrame - 1)) << "nothing before the frame stood on";
    ASSERT_TRUE(HasCell(movie, kFrame));
    // The lower bound of 1 keeps the division below from dividing by zero.
    const int rate = std::max(set->GetFrameRate(), 1);
    // Six scene frames last 6 / rate seconds, and the movie shows the picture that began at or
    // before that moment. At 24 frames a second, 6 * 12 / 24 = 3 gives picture 3 at 0.25 s; at 25
    // it is 2.88, floored to picture 2.
    const std::vector<QImage> reference = MovieFixtures::Reference(mp4, {0.0, std::floor(6.0 * 12 / rate) / 12});
    ASSERT_EQ(reference.size(), 2u);
    // A missing cell yields a null picture and so a difference of 255, which fails here without a
    // separate check.
    EXPECT_LE(MeanDifference(CellPicture(movie, kFrame), reference[0]), 3.0) << "the movie's first picture";
    EXPECT_LE(MeanDifference(CellPicture(movie, kFrame + 6), reference[1]), 3.0) << "six frames on";

    const QString tonedName = QFileInfo(toned).completeBaseName();
    AS_DrawingLevelObj* tonedPictures = Level(tonedName.toStdString());
    ASSERT_NE(tonedPictures, nullptr) << SceneTests::Digest(*set);
    EXPECT_FALSE(HasCell(tonedPictures, kFrame - 1));
    EXPECT_TRUE(HasCell(tonedPictures, kFrame));
    // The loop keeps the last sound level it meets. Of the imported files only the toned movie
    // brings sound, so that is the one expected.
    const AS_SoundLevel* tone = nullptr;
    for (int i = 0; i < Order()->GetSize(); ++i)
        if (auto* sound = dynamic_cast<const AS_SoundLevel*>(Order()->GetLevelPtr(unsigned(i))))
            tone = sound;
    ASSERT_NE(tone, nullptr) << "the movie's sound";
    EXPECT_EQ(tone->FirstFrame(), kFrame) << "the sound starts with the pictures";

    // A still's element keeps the file's extension in its name, while movies and documents are
    // found by the base name alone.
    AS_DrawingLevelObj* still = Level("still.png");
    ASSERT_NE(still, nullptr) << SceneTests::Digest(*set);
    EXPECT_FALSE(HasCell(still, kFrame - 1));
    EXPECT_LE(MeanDifference(CellPicture(still, kFrame), MagickDecode(png)), 2.0);

    // A document's pages fill successive frames of one element, here 19 and 20.
    AS_DrawingLevelObj* pages = Level("pages");
    ASSERT_NE(pages, nullptr) << SceneTests::Digest(*set);
    EXPECT_FALSE(HasCell(pages, kFrame - 1));
    EXPECT_TRUE(HasCell(pages, kFrame)) << "page 1";
    EXPECT_TRUE(HasCell(pages, kFrame + 1)) << "page 2";
}

TEST_F(ImportFilesFidelity, numbered_pictures_come_in_each_as_an_element_of_its_own_at_the_frame_stood_on)
{
    // Three numbered pictures by ImageMagick, a black block further right
    // in each and a red corner at the top left: File > Import Files makes
    // one element a file (a picture sequence is Element > Import's).
    std::vector<QString> frames;
    // Numbers are padded to four digits, frame0001.png to frame0003.png. The blocks start at x =
    // 40, 70 and 100 and do not overlap, so two swapped pictures would differ by about 17.6, far
    // over the limit of 1.0 used below.
    for (int i = 1; i <= 3; ++i) {
        const QString path = world.file(QStringLiteral("frame%1.png").arg(i, 4, 10, QLatin1Char('0')));
        const QString block = QStringLiteral("rectangle %1,20 %2,40").arg(10 + 30 * i).arg(30 + 30 * i);
        ASSERT_TRUE(RunTool(QStringLiteral("convert"), {"-size", "160x80", "xc:white", "-fill", "black", "-draw",
                                                        block, "-fill", "red", "-draw", "rectangle 0,0 9,7", path}));
        frames.push_back(path);
    }
    const std::vector<std::string> before = ElementNames();
    constexpr int kFrame = 4;
    StandOnFrame(kFrame);
    // Emptied just before the import, so that the count checked at the end covers the import
    // alone.
    set->GetUndoRedoManager()->ClearAll();

    // The files are given out of order, so a match by position instead of by name would show up as
    // a wrong picture.
    ImportFiles({frames[2], frames[0], frames[1]});
    EXPECT_TRUE(boxes.shown.empty()) << Shown();
    ASSERT_EQ(ElementNames().size(), before.size() + 3) << "an element for each picture";
    for (int i = 0; i < 3; ++i) {
        const std::string name = QStringLiteral("frame%1.png").arg(i + 1, 4, 10, QLatin1Char('0')).toStdString();
        AS_DrawingLevelObj* level = Level(name);
        ASSERT_NE(level, nullptr) << name << SceneTests::Digest(*set);
        EXPECT_FALSE(HasCell(level, kFrame - 1)) << name << ": nothing before the frame stood on";
        EXPECT_LE(MeanDifference(CellPicture(level, kFrame), MagickDecode(frames[std::size_t(i)])), 1.0) << name;
    }

    // One step takes them all away.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(ElementNames(), before);
}

TEST_F(ImportFilesFidelity, a_photograph_turned_by_its_exif_orientation_shows_upright_everywhere_and_is_kept_upright)
{
    if (!Have(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool is needed (tools/setup.sh deps installs it)";
    // As a phone stores it: the pixels a quarter turn to the left, and
    // Orientation 6 (turn a quarter to the right to show).
    const QString upright = world.file(QStringLiteral("scene.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(upright, 320, 240));
    const QString photo = world.file(QStringLiteral("photo.jpg"));
    // The stored pixels are 240 by 320 after this turn; only a reader that honours the tag written
    // next gets 320 by 240 back.
    ASSERT_TRUE(RunTool(QStringLiteral("convert"), {upright, "-rotate", "-90", "-quality", "95", photo}));
    // With -n the orientation is written as the plain number 6, and -overwrite_original leaves no
    // backup copy beside the photograph.
    ASSERT_TRUE(RunTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-n", "-Orientation=6", photo}));
    // The reference is decoded from the JPEG itself and not from scene.png, so the JPEG's losses
    // are on both sides of the comparison.
    const QImage reference = AutoOriented(photo);
    ASSERT_EQ(reference.size(), QSize(320, 240)) << "ImageMagick shows it upright";

    ImportFiles({photo});
    EXPECT_EQ(Shown(), "");
    // The level is looked up anew on each call, because reopening replaces the document and `set`,
    // and pointers from before must not be used. The cell's bitmap is compared first, then the
    // rendered frame, which also covers how the scene places the picture. A failed assertion
    // leaves only the lambda, so the test goes on.
    const auto expectUpright = [&](const char* when) {
        AS_DrawingLevelObj* level = Level("photo.jpg");
        ASSERT_NE(level, nullptr) << when << SceneTests::Digest(*set);
        const QImage picture = CellPicture(level, 0);
        ASSERT_EQ(picture.size(), reference.size()) << when;
        EXPECT_LE(MeanDifference(picture, reference), 3.0) << when;
        ExpectUpright(SoftwareFrame(0), when);
    };
    expectUpright("after the import");
    SaveCloseReopen();
    expectUpright("after reopening");
    EXPECT_EQ(Shown(), "");
    // The project's own copy holds the pixels upright, without a turn for a
    // reader to apply.
    int pictures = 0;
    // The package is searched by file suffix and picture size, which avoids relying on where in it
    // the project keeps its pictures.
    for (QDirIterator it(package, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") && suffix != QLatin1String("png")
            && suffix != QLatin1String("tga"))
            continue;
        const QImage stored = CvnOutside::ReadUprightWithImageMagick(path);
        // Pictures of other sizes are passed over. The transposed size, 240 by 320, is let through
        // on purpose, so that a copy stored on its side fails the checks below instead of being
        // skipped.
        if (stored.size() != reference.size() && stored.size() != reference.size().transposed())
            continue;
        ++pictures;
        EXPECT_EQ(stored.size(), reference.size()) << path.toStdString();
        ExpectUpright(stored, "the stored picture");
    }
    // Without this count a search that matched no file would pass with nothing checked.
    EXPECT_GE(pictures, 1) << "the project keeps the picture";
}

TEST_F(ImportFilesFidelity, pictures_of_which_only_the_first_is_imported_say_so_naming_the_file_and_the_rest)
{
    // Six frames of a GIF and three pages of a TIFF, each with a bar of
    // its own height.
    QStringList frames;
    // Each bar is 8 rows high and 8 * n columns wide, from 8 for the first picture to 48 for the
    // sixth. Neighbouring pictures then differ by about 3.5 on average, so taking the second for
    // the first breaks the limit of 2.0 at the end.
    for (int n = 1; n <= 6; ++n) {
        const QString path = world.file(QStringLiteral("f%1.png").arg(n));
        ASSERT_TRUE(RunTool(QStringLiteral("convert"), {"-size", "64x48", "xc:white", "-fill", "#ff0000", "-draw",
                                                        QStringLiteral("rectangle 0,0 %1,7").arg(n * 8 - 1), path}));
        frames << path;
    }
    const QString gif = world.file(QStringLiteral("anim.gif"));
    ASSERT_TRUE(RunTool(QStringLiteral("convert"), QStringList{"-delay", "10"} + frames + QStringList{gif}));
    const QString tiff = world.file(QStringLiteral("pages.tif"));
    // The first three pictures become the TIFF's pages, so the two files have different counts to
    // report: 6 with 5 left out, and 3 with 2 left out.
    ASSERT_TRUE(RunTool(QStringLiteral("convert"), frames.mid(0, 3) + QStringList{tiff}));

    BoxesOverProgress seen;
    // The progress window up from the first step, as after a long import.
    const GUT_ProgressPace::Timing paced = GUT_ProgressPace::GetTiming();
    // The timing outlives this test, so the old value is put back right after the import. The
    // checks inside ImportFiles do not stop the test, and the restoring line is still reached when
    // one fails.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    ImportFiles({gif, tiff});
    GUT_ProgressPace::SetTiming(paced);
    // The boxes were collected by `seen` during the import; they are copied over because Shown()
    // reads from `boxes`.
    boxes.shown = seen.shown;
    EXPECT_EQ(seen.underProgress, 0) << "no progress window stands over the message";
    // Both files must be reported in a single box, which is why the two sentences are searched for
    // in the same text.
    ASSERT_EQ(boxes.shown.size(), 1u) << "one message: " << Shown();
    const std::string said = Shown();
    EXPECT_NE(said.find("anim.gif holds 6 pictures: only the first was imported, the other 5 were left out."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("pages.tif holds 3 pictures: only the first was imported, the other 2 were left out."),
              std::string::npos)
        << said;
    EXPECT_LE(MeanDifference(CellPicture(Level("anim.gif"), 0), MagickDecode(gif, 0)), 2.0);
    EXPECT_LE(MeanDifference(CellPicture(Level("pages.tif"), 0), MagickDecode(tiff, 0)), 2.0);
}

TEST_F(ImportFilesFidelity, a_document_with_a_broken_page_brings_the_others_and_names_the_page_left_out)
{
    if (!Have(QStringLiteral("gs")))
        GTEST_SKIP() << "Ghostscript is needed (tools/setup.sh deps installs it)";
    // Three pages with plain content streams; the second one's bytes are
    // then overwritten with noise of the same length, so the file's table
    // of objects still holds.
    const QString ps = world.file(QStringLiteral("three.ps"));
    {
        QFile file(ps);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The middle page's colour, 0.25 0.5 0.75, appears on no other page and serves below as
        // the mark by which its stream is found.
        file.write("%!PS\n<< /PageSize [200 100] >> setpagedevice\n"
                   "1 0 0 setrgbcolor 10 10 60 40 rectfill showpage\n"
                   "0.25 0.5 0.75 setrgbcolor 20 20 60 40 rectfill 30 30 60 40 rectfill showpage\n"
                   "0 0 1 setrgbcolor 120 40 60 40 rectfill showpage\n");
    }
    const QString pdf = world.file(QStringLiteral("three.pdf"));
    // Page compression is turned off so that the colour stays readable as text in the PDF; in a
    // compressed stream the search below would find nothing.
    ASSERT_TRUE(RunTool(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                               "-dCompressPages=false", "-sOutputFile=" + pdf, ps}));
    QByteArray bytes;
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    // The second page's stream: the one that sets the 0.25 0.5 0.75 colour.
    const int colour = bytes.indexOf("0.25 0.5 0.75");
    // indexOf gives -1 when the text is absent, so this stops the test before wrong bytes are
    // overwritten.
    ASSERT_GT(colour, 0) << "Ghostscript wrote the page's content plainly";
    // The search runs backwards from the colour to the nearest "stream" keyword; 7 skips its six
    // letters and the line end after it.
    const int start = bytes.lastIndexOf("stream", colour) + 7;
    const int end = bytes.indexOf("endstream", colour);
    ASSERT_GT(end, start);
    // Bytes are replaced one for one, so no offset in the file moves, and the last byte before
    // "endstream" is kept. As 7 and 10 share no factor, the index runs through all ten characters:
    // 0, 7, 4, 1 and so on.
    for (int i = start; i < end - 1; ++i)
        bytes[i] = "#$%}{)(~&*"[(i * 7) % 10];
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ImportFiles({pdf});
    ASSERT_EQ(boxes.shown.size(), 1u) << Shown();
    const std::string said = Shown();
    EXPECT_NE(said.find("three.pdf"), std::string::npos) << said;
    EXPECT_NE(said.find("page 2"), std::string::npos) << said;
    AS_DrawingLevelObj* level = Level("three");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    EXPECT_TRUE(HasCell(level, 0)) << "page 1";
    // Page 3 moves up to frame 1, directly after page 1, so the page left out leaves no gap and
    // frame 2 stays empty.
    EXPECT_TRUE(HasCell(level, 1)) << "page 3";
    EXPECT_FALSE(HasCell(level, 2)) << "nothing empty stands for page 2";
}

TEST_F(ImportFilesFidelity, a_pdf_of_nothing_but_noise_makes_no_element_and_says_so)
{
    const QString pdf = world.file(QStringLiteral("noise.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray noise(4096, 0);
        // The noise is computed, not random, so each run sees the same file: the bytes begin 7,
        // 138, 18. Only the header in front of them looks like a PDF.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 131 + 7) % 251);
        file.write("%PDF-1.4\n" + noise);
    }
    // Taken before the import, so that comparing the whole digest afterwards shows more than a
    // count of elements would.
    const std::string before = SceneTests::Digest(*set);
    ImportFiles({pdf});
    ASSERT_EQ(boxes.shown.size(), 1u) << Shown();
    EXPECT_NE(Shown().find("noise.pdf"), std::string::npos) << Shown();
    EXPECT_EQ(SceneTests::Digest(*set), before) << "nothing empty is made";
}

TEST_F(ImportFilesFidelity, the_elements_made_from_a_gimp_documents_layers_carry_the_layers_names)
{
    if (!Have(QStringLiteral("gimp")))
        GTEST_SKIP() << "GIMP is needed (tools/setup.sh deps installs it)";
    // Three layers, each of a colour of its own, named by GIMP.
    const QString psd = world.file(QStringLiteral("named.psd"));
    // Each layer is inserted at position 0, on top of the earlier ones, so Sky lies lowest and Sun
    // highest. The hill and the sun are smaller than the image and are moved by offsets. The
    // single arg() call fills both places marked %1 with the path.
    const QString script =
        QStringLiteral("(let* ((image (car (gimp-image-new 64 48 RGB)))"
                       " (sky (car (gimp-layer-new image 64 48 RGBA-IMAGE \"Sky\" 100 LAYER-MODE-NORMAL)))"
                       " (hill (car (gimp-layer-new image 32 16 RGBA-IMAGE \"Green hill\" 100 LAYER-MODE-NORMAL)))"
                       " (sun (car (gimp-layer-new image 8 8 RGBA-IMAGE \"Sun\" 100 LAYER-MODE-NORMAL))))"
                       " (gimp-image-insert-layer image sky 0 -1)"
                       " (gimp-context-set-foreground '(0 0 255)) (gimp-drawable-fill sky FILL-FOREGROUND)"
                       " (gimp-image-insert-layer image hill 0 -1) (gimp-layer-set-offsets hill 0 32)"
                       " (gimp-context-set-foreground '(0 255 0)) (gimp-drawable-fill hill FILL-FOREGROUND)"
                       " (gimp-image-insert-layer image sun 0 -1) (gimp-layer-set-offsets sun 50 4)"
                       " (gimp-context-set-foreground '(255 255 0)) (gimp-drawable-fill sun FILL-FOREGROUND)"
                       " (file-psd-save RUN-NONINTERACTIVE image sun \"%1\" \"%1\" 0 0))")
            .arg(psd);
    // The second batch command makes GIMP quit, without which it would keep running until the
    // timeout. The limit is raised from the default 120000 ms to 300000 ms.
    ASSERT_TRUE(RunTool(QStringLiteral("gimp"), {"-i", "-d", "-f", "-b", script, "-b", "(gimp-quit 0)"}, nullptr,
                        300000));
    // An exit code of 0 does not show that the script saved anything, so the file itself is
    // checked.
    ASSERT_TRUE(QFileInfo(psd).isFile());

    // The callback only ticks the box; AnsweringModals accepts the dialog afterwards. If no such
    // box is found, the options are accepted as they come, and the layer names below decide the
    // result.
    ImportFiles({psd}, [](QDialog* dialog) {
        if (auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers")))
            keep->setChecked(true);
    });
    EXPECT_EQ(Shown(), "");
    const std::vector<std::string> names = ElementNames();
    for (const char* layer : {"Sky", "Green hill", "Sun"})
        EXPECT_TRUE(Contains(names, layer)) << layer << " among the elements";
    // Each holds its layer's colour, as the file has it.
    const auto colourOf = [&](const char* name) {
        // The centre pixel stands for the layer. A missing cell gives 0, which reads as black and
        // matches none of the three colours.
        const QImage picture = CellPicture(Level(name), 0);
        return picture.isNull() ? QRgb(0) : picture.pixel(picture.width() / 2, picture.height() / 2);
    };
    // The mask drops the alpha byte: opaque blue, 0xFF0000FF, becomes 0x0000FF.
    EXPECT_EQ(colourOf("Sky") & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(colourOf("Green hill") & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(colourOf("Sun") & 0xFFFFFF, 0xFFFF00u);
    // The names are read again after this, since the list taken earlier describes the document
    // that has been closed.
    SaveCloseReopen();
    for (const char* layer : {"Sky", "Green hill", "Sun"})
        EXPECT_TRUE(Contains(ElementNames(), layer)) << layer << " after reopening";
}

} // namespace
} // namespace fidelity
