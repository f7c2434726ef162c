// The marks over a cell's content: the
// element's own keys, the sound tracks' clips and recorded notes on drawings.

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"
#include "GUI/Windows/GUT_HelperFactory.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes a square of one flat colour to stand in for a mark's picture. The tests below hand such
// squares to the grid through its style properties, paint the grid into an image and compare
// single pixels at the corners of cells, so a mark's presence, place and size can be read from
// exact colours. The fixture supplies the scene, the keys and the sound that decide which cells
// carry a mark, and it undoes the process-wide settings afterwards.
QPixmap SolidMark(int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels until it is filled, and the exact comparisons need
    // every one of them set.
    pixmap.fill(colour);
    return pixmap;
}

// The three colours are opaque and differ from one another, so one pixel tells which mark was
// painted last at that spot.
const QColor kKeyColour(0, 160, 0);
const QColor kSoundColour(0, 0, 220);
const QColor kVoiceColour(220, 0, 220);

// Walk shows A at frames 0 and 1 and B at frames 2 to 9, its path has keys at 0 and 3, and the
// clip starts at 4. Frame 1 is therefore bare, 3 has a key only and 5 a clip only. The
// configuration, s_pAS and the cell iterator are global, so whatever SetUp changes lasts until
// TearDown.
class CellMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& gui = UT_Config<GUT_ConfigGUI>::_boolConfigs;
        // The list holds raw BoolConfig_t values, cast one by one; all are switched off so that
        // the picture does not depend on their defaults.
        for (int flag : {3, 12, 17, 22, 24, 25, 26, 28, 66, 67})
            gui[GUT_ConfigGUI::BoolConfig_t(flag)] = false;
        // No focus rectangle over the current cell's corners.
        gui[GUT_ConfigGUI::BoolConfig_t(8)] = false;
        // Thumbnails are off for the tests of the corner marks; the waveform test turns them on
        // before it makes its grid.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = false;
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        UT_Config<UT_ConfigCore>::_intConfigs[UT_ConfigCore::eColumnWidth] = 100;
        DS_InstallExposureSheetServices();
        project = SceneTests::BuildProject("scene Main\nvector Walk: A A B B B B B B B B\nvector Other: O O O O O O\n");
        project->SettingsChanged(24, 640, 480);
        // A plain pointer that owns nothing: it has to be set again whenever project is replaced,
        // as the waveform test does.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        // Keys of Walk's own path at frames 0 and 3.
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), walk->GetPegVelocityBox());
        // The x position is ten times the frame, so the two keys lie at 0 and 30 and the path
        // really moves between them.
        for (double frame : {0.0, 3.0}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(frame * 10, 0, 0), frame, number, true, false, 0.0);
        }
        walk->SetPegMotionPath(std::move(path));
        // The imported sound track: one second from frame 4.
        track = AS_SoundLevel::BuildLevel(UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackImport), 4001);
        scene->AddLevel(track);
        // 8000 samples at 8000 a second on one channel make exactly one second, and the constant
        // 0.25 gives a waveform of even width.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
        sound = project->GetSoundFileManager()->CreateWithPtr(UT_String("track.wav"), wav.data(),
                                                              static_cast<unsigned long>(wav.size()), false);
        // A fatal failure here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_GT(track->Import(sound, 4), 0);
        // The track joined the scene after the project was built, so the visible columns are
        // refreshed before anything looks one up.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    }
    // Takes things down in the reverse of their dependence: the iterator lets go of the scene, the
    // sound handle is dropped, and only then is the project that holds both destroyed.
    void TearDown() override
    {
        // The iterator is a singleton that outlives the fixture, so it must not keep the scene and
        // order of a project about to be deleted.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        sound = UT_SharedPtr<SE_SoundData>();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    // Goes from name to level to level id and asks the composition order for the visible index.
    // The name has to belong to an element of the current scene.
    int ColumnOf(const char* name) const
    {
        return scene->GetSPCompositionOrder()
            ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, name)->GetLevelId())
            .index;
    }
    // The grid's cell picture with the three marks set as style properties.
    QImage Shot(DS_DopeSheetGrid& grid)
    {
        // The sizes 6, 5 and 3 differ on purpose of measurement: at the shared left corner a 3 px
        // note covers only part of a 5 px sound mark, so both can be seen in one cell.
        grid.setProperty("keyframeIconPixmap", SolidMark(6, kKeyColour));
        grid.setProperty("soundIconPixmap", SolidMark(5, kSoundColour));
        grid.setProperty("recordedSoundIconPixmap", SolidMark(3, kVoiceColour));
        grid.resize(500, 400);
        grid.show();
        // Lets the pending show and layout events run, so the grab sees the grid at its final
        // size.
        QCoreApplication::processEvents();
        return grid.viewport()->grab().toImage();
    }
    // cellGeometry answers in contents coordinates while the grabbed image starts at the
    // viewport's corner, so the scroll offset is taken off. With the contents scrolled by 30, a
    // cell at x 100 is found at 70.
    QRect Cell(DS_DopeSheetGrid& grid, int frame, int column) const
    {
        return grid.cellGeometry(frame, column).translated(-grid.contentsX(), -grid.contentsY());
    }

    // Owns the scene and its levels; the plain pointers below are valid only while this project
    // lives.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_SoundLevel* track = nullptr;
    UT_SharedPtr<SE_SoundData> sound;
};

} // namespace

TEST_F(CellMarksTest, keys_sit_bottom_right_and_sound_track_clips_mark_the_sound_column_at_the_left)
{
    ASSERT_EQ(ColumnOf("Walk"), 0) << "core integer 22 is 0: the first column shows the sound marks";
    const int other = ColumnOf("Other");
    DS_DopeSheetGrid grid(12, scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), nullptr,
                          nullptr, "grid");
    const QImage shot = Shot(grid);
    struct Row
    {
        int frame;
        bool key, sound;
    };
    // Frame 1 carries neither mark, 3 is the frame just before the clip, 4 is the clip's first
    // frame and 9 is Walk's last cell.
    const Row rows[] = {{0, true, false}, {1, false, false}, {3, true, false}, {4, false, true}, {9, false, true}};
    for (const Row& row : rows) {
        const QRect cell = Cell(grid, row.frame, 0);
        // QRect's bottomRight is the last pixel inside the cell. Comparing two booleans lets one
        // line check both that a mark is there and that it is absent.
        EXPECT_EQ(shot.pixelColor(cell.bottomRight()) == kKeyColour, row.key) << "key mark, frame " << row.frame;
        // Five pixels in from the corner is the far corner of a 6 px square, so the mark must be
        // drawn unscaled and flush with the cell's edges.
        EXPECT_EQ(shot.pixelColor(cell.bottomRight() - QPoint(5, 5)) == kKeyColour, row.key)
            << "a 6 px mark, frame " << row.frame;
        EXPECT_EQ(shot.pixelColor(cell.bottomLeft()) == kSoundColour, row.sound) << "sound mark, frame " << row.frame;
        // The far corner of the 5 px sound mark, measured up and to the right because it sits at
        // the bottom left.
        EXPECT_EQ(shot.pixelColor(cell.bottomLeft() + QPoint(4, -4)) == kSoundColour, row.sound)
            << "frame " << row.frame;
    }
    // Another column: no sound marks; its default path keys only its start.
    EXPECT_NE(shot.pixelColor(Cell(grid, 4, other).bottomLeft()), kSoundColour);
    EXPECT_EQ(shot.pixelColor(Cell(grid, 0, other).bottomRight()), kKeyColour);
    EXPECT_NE(shot.pixelColor(Cell(grid, 3, other).bottomRight()), kKeyColour);

    // With the sound column moved to the second column the first shows none.
    UT_Config<UT_ConfigCore>::_intConfigs[UT_ConfigCore::eSoundLevelPosition] = other;
    // The same grid is repainted, so the new sound column has to take effect without building
    // another grid.
    grid.updateContents();
    const QImage moved = grid.viewport()->grab().toImage();
    EXPECT_NE(moved.pixelColor(Cell(grid, 4, 0).bottomLeft()), kSoundColour);
    EXPECT_EQ(moved.pixelColor(Cell(grid, 4, other).bottomLeft()), kSoundColour);
}

TEST_F(CellMarksTest, a_recorded_note_on_the_exposed_drawing_marks_its_cells)
{
    // This must be drawing B, which is first exposed at frame 2; the frames checked below rely on
    // it.
    const AS_DopeSheetDrawingObj* b = walk->GetDrawing(2u);
    ASSERT_NE(b, nullptr);
    // The note is filed under scene, element and drawing, not under a frame, so each frame that
    // exposes B should show it. The clip's sound data serves as the recording too.
    project->GetSoundAnnotationsManager()->addAnnotation(
        AS_DrawingKey(scene->GetId(), walk->GetCommonLevelId(), b->GetDrawingId()), sound);
    DS_DopeSheetGrid grid(12, scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), nullptr,
                          nullptr, "grid");
    const QImage shot = Shot(grid);
    EXPECT_NE(shot.pixelColor(Cell(grid, 1, 0).bottomLeft()), kVoiceColour) << "drawing A has no note";
    // Frame 2 lies before the clip, so the note is seen here without a sound-track mark beneath
    // it.
    EXPECT_EQ(shot.pixelColor(Cell(grid, 2, 0).bottomLeft()), kVoiceColour);
    EXPECT_EQ(shot.pixelColor(Cell(grid, 3, 0).bottomLeft() + QPoint(2, -2)), kVoiceColour);
    // Over the sound-track mark, which shows around the 3 px note.
    EXPECT_EQ(shot.pixelColor(Cell(grid, 5, 0).bottomLeft()), kVoiceColour);
    // An offset of 4 is outside the 3 px note, which covers 0 to 2, but inside the 5 px mark,
    // which covers 0 to 4.
    EXPECT_EQ(shot.pixelColor(Cell(grid, 5, 0).bottomLeft() + QPoint(4, -4)), kSoundColour);
    // Frame 11 is the grid's last row, two past Walk's last cell at frame 9.
    EXPECT_NE(shot.pixelColor(Cell(grid, 12 - 1, 0).bottomLeft()), kVoiceColour) << "an empty cell";
}

TEST_F(CellMarksTest, a_lip_sync_cell_opens_the_mouth_name_editor_and_a_plain_waveform_cell_none)
{
    DS_DopeSheetGrid grid(12, scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), nullptr,
                          nullptr, "grid");
    DS_GridItemTypeHelperAbstract* helper =
        GUT_HelperFactory::_instance.GetGridItemHelper(eSoundLevel, grid.GetItem());
    ASSERT_NE(helper, nullptr);
    QWidget parent;
    EXPECT_EQ(helper->CreateEditor(&parent, track, 5), nullptr) << "a waveform cell has no editor";
    EXPECT_EQ(helper->CreateEditor(&parent, track, 1), nullptr) << "nor a frame outside the clips";

    // Frame 5 lies inside the clip that starts at 4, so this is the cell for which no editor was
    // made above.
    AS_DopeSheetSoundCell* clip = track->GetSoundCellAt(5);
    ASSERT_NE(clip, nullptr);
    clip->SetLipSyncMode(true);
    clip->SetLipSyncInfo(5, 2, false);
    // The editor has both a Qt parent and this pointer. It is destroyed first, being declared
    // after the parent, and a deleted widget leaves its parent's child list, so it is deleted
    // once.
    std::unique_ptr<QWidget> editor(helper->CreateEditor(&parent, track, 5));
    // qobject_cast gives null for a null pointer and for another class alike, so the next check
    // covers both.
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr) << "a lip-sync cell edits its mouth's name";
    line->clear();
    // Typed key by key, since setText would bypass a validator. The slash and the colon are
    // refused and the other letters stay.
    QTest::keyClicks(line, QStringLiteral("o/p:en"));
    EXPECT_EQ(line->text(), "open");
}

TEST_F(CellMarksTest, with_thumbnails_a_sound_cell_shows_its_waveform_centred_with_the_axis_at_x_32)
{
    // The product's exposure sheet shows sound columns; thumbnails on.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCompositionOrderSetting] = false;
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = true;
    // The iterator must release the first scene before the assignment to project below destroys
    // it.
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
    sound = UT_SharedPtr<SE_SoundData>();
    // Replacing the project leaves scene, walk and track pointing at deleted objects. scene and
    // track are set again below; walk is not, so this test must not use it.
    project = SceneTests::BuildProject("scene Main\nvector Walk: A A\n");
    project->SettingsChanged(24, 640, 480);
    CAnimationSetObj::s_pAS = project.get();
    scene = SceneTests::SceneNamed(*project, "Main");
    project->SetCurrentDopeSheet(scene);
    track = AS_SoundLevel::BuildLevel(UT_String("Voice"), 4002);
    scene->AddLevel(track);
    const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
    sound = project->GetSoundFileManager()->CreateWithPtr(UT_String("voice.wav"), wav.data(),
                                                          static_cast<unsigned long>(wav.size()), false);
    ASSERT_GT(track->Import(sound, 4), 0);
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    const int column =
        scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, track->GetLevelId()).index;
    // A negative index would mean that the sound has no column, and the cell rectangles below
    // would be meaningless.
    ASSERT_GE(column, 0) << "the sound is a column";

    DS_DopeSheetGrid grid(12, scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), nullptr,
                          nullptr, "grid");
    ASSERT_TRUE(grid.GetShowThumbnail());
    grid.resize(500, 700);
    grid.show();
    QCoreApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect cell = Cell(grid, 5, column);
    // Centres a 64 by 50 picture in the cell less its last row and column of pixels. In a cell 100
    // wide the left margin is (100 - 1 - 64) / 2 = 17, which puts the axis at 17 + 32 = 49.
    const QPoint picture(cell.left() + (cell.width() - 1 - 64) / 2, cell.top() + (cell.height() - 1 - 50) / 2);
    for (int y : {2, 20, 40})
        EXPECT_EQ(shot.pixelColor(picture + QPoint(32, y)), QColor(Qt::black)) << "the axis, row " << y;
    // A quarter of the 32 pixels beside the axis is 8, so a level of 0.25 reaches to about x 24
    // and leaves x 5 clear.
    EXPECT_NE(shot.pixelColor(picture + QPoint(5, 20)), QColor(Qt::black)) << "beyond the quarter-scale box";
    // A frame outside the clip shows no waveform.
    EXPECT_NE(grid.viewport()->grab().toImage().pixelColor(Cell(grid, 1, column).topLeft() +
                                                          (picture - cell.topLeft()) + QPoint(32, 20)),
              QColor(Qt::black));
}

TEST_F(CellMarksTest, the_marks_have_their_shipped_pictures_until_a_style_sets_others)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    // The folder is global, so a destructor restores it however the test ends. The grid is
    // declared later and is therefore gone before the folder changes back.
    struct ResetFolder
    {
        ~ResetFolder() { PLT_Bundle::SetResourceFolder(u""); }
    } resetFolder;
    DS_DopeSheetGrid grid(12, scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), nullptr,
                          nullptr, "grid");
    // Read before the grid is shown, so the pictures must be available without any painting or
    // style.
    for (const char* mark : {"keyframeIconPixmap", "soundIconPixmap", "recordedSoundIconPixmap"})
        EXPECT_FALSE(grid.property(mark).value<QPixmap>().isNull()) << mark;
    const QImage key = grid.m_keyframeIconPixmap.toImage();
    grid.resize(500, 400);
    grid.show();
    QCoreApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    // The key's middle, its picture's bottom-right corner on the cell's.
    const QPoint middle(key.width() / 2, key.height() / 2);
    // Steps back from the cell's corner to the picture's middle: for a 7 by 7 picture the middle
    // is (3, 3) and the offset (-3, -3).
    const QPoint offset = middle - QPoint(key.width() - 1, key.height() - 1);
    // The painted pixel equals the picture's own only where the picture is opaque, which its
    // middle has to be.
    EXPECT_EQ(shot.pixelColor(Cell(grid, 3, 0).bottomRight() + offset), key.pixelColor(middle));
    EXPECT_NE(shot.pixelColor(Cell(grid, 2, 0).bottomRight() + offset), key.pixelColor(middle));

    // A style sets its own.
    grid.setProperty("keyframeIconPixmap", SolidMark(6, kKeyColour));
    grid.updateContents();
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(Cell(grid, 3, 0).bottomRight()), kKeyColour);
}

TEST_F(CellMarksTest, a_skins_style_sheet_sets_the_grids_pictures)
{
    CvnTestTemp folder;
    QPixmap overlay(4, 4);
    overlay.fill(QColor(10, 20, 30));
    const QString path = folder.file(QStringLiteral("overlay.png"));
    // PNG keeps colours exactly, so the pixel read back later can be compared without a tolerance.
    ASSERT_TRUE(overlay.save(path));
    const char* const pictures[] = {"cellBkgImgFirst", "cellBkgImgLast", "cellBkgImgLeft", "cellBkgImgRight",
                                    "cellBkgImgFirstSelected", "cellBkgImgLastSelected", "cellBkgImgLeftSelected",
                                    "cellBkgImgRightSelected", "cellBkgImgFirstFocus", "cellBkgImgLastFocus",
                                    "cellBkgImgLeftFocus", "cellBkgImgRightFocus", "cellBaseBkgImg",
                                    "recordedSoundIconPixmap", "soundIconPixmap", "keyframeIconPixmap"};
    // A type selector matches the class name in Qt's meta-object, so renaming the class would
    // leave these rules without effect.
    QString sheet = QStringLiteral("DS_DopeSheetGrid {");
    for (const char* picture : pictures)
        sheet += QStringLiteral(" qproperty-%1: url(%2);").arg(QLatin1String(picture), path);
    sheet += QStringLiteral(" }");
    DS_DopeSheetGrid grid(4, 2, nullptr, nullptr, "grid");
    grid.setStyleSheet(sheet);
    // Qt applies qproperty values when a widget is polished. This grid is never shown, so
    // polishing has to be forced before the properties are read.
    grid.ensurePolished();
    for (const char* picture : pictures)
        EXPECT_EQ(grid.property(picture).value<QPixmap>().toImage().pixelColor(1, 1), QColor(10, 20, 30))
            << picture;
}
