// Exports through File > Export... and File > Snapshot... over a picture
// ImageMagick made: each writes only the files the user named (the web page
// only when that export's own options ask for it, after the same question
// as the movie), says which files it wrote, writes them of the kind their
// names say, and its pictures read back by ImageMagick and FFmpeg are the
// software frame.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/Movies/MovieTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fidelity {
namespace {

// Answers the replace questions in turn (1 Yes, 2 No), every other box
// with Yes, and records them all.
struct ReplaceAnswers : ShellBoxes
{
    std::deque<int> answers;
    std::function<void()> afterNo;
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& a,
                      const UT_String& b, const UT_String& c) override
    {
        ShellBoxes::HandleMessage(type, title, text, a, b, c);
        if (!text.ToQString().contains(QStringLiteral("already exists")) || answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        if (answer == 2 && afterNo)
            afterNo();
        return answer;
    }
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportFilesFidelity : public FidelityStory
{
protected:
    void SetUp() override
    {
        FidelityStory::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // What an earlier story chose stays out of this one, and what this
        // one chooses ("Custom", the saved movie settings) out of later ones.
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        settingsIndex = preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
        for (const char* key : {"VooM", "xerg"})
            movieSettings.emplace_back(key,
                                       preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String(key)));
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("Export"));
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("ExportSnapshot"));
        PR_Preferences::GetInstance()->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"),
                                                           std::string());
        // The picture the exports show: ImageMagick's asymmetric one,
        // imported through File > Import Files... at the camera's width.
        const QString picture = world.file(QStringLiteral("picture.png"));
        ASSERT_TRUE(MakeAsymmetricPicture(picture, 320, 240));
        ASSERT_EQ(ImportFiles({picture}, [](QDialog* dialog) {
                      if (auto* scale = dialog->findChild<QCheckBox*>(QStringLiteral("scaleImageToPrgRes")))
                          scale->setChecked(true);
                  }),
                  1);
        ASSERT_EQ(Shown(), "");
        frame = SoftwareFrame(0);
        ASSERT_FALSE(frame.isNull());
        out = world.file(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
    }
    void TearDown() override
    {
        PLMV_MovieExport::SetUserDialogRunner(nullptr);
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        if (settingsIndex >= 0)
            preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), settingsIndex);
        for (const auto& [key, bytes] : movieSettings)
            preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String(key), bytes);
        FidelityStory::TearDown();
    }
    // File > Export... answered with the choice; the dialogs seen.
    int Export(const ShellExportChoice& choice)
    {
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        return answer.Seen();
    }
    QString Note() const
    {
        QLabel* note = App()->GetFileWrittenNote();
        return note && !note->isHidden() ? note->text() : QString();
    }
    QStringList Files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QImage frame;
    QString out;
    int settingsIndex = -1;
    std::vector<std::pair<const char*, std::string>> movieSettings;
};

TEST_F(ExportFilesFidelity, the_web_page_comes_only_with_the_export_that_asks_for_it_and_after_the_same_question)
{
    // A Flash movie with its page asked for.
    ShellExportChoice flash;
    flash.path = out + QStringLiteral("/a.swf");
    flash.format = QStringLiteral("Flash Movie");
    flash.type = "spCurrentScene";
    flash.range = "all";
    flash.html = true;
    ASSERT_EQ(Export(flash), 1);
    EXPECT_EQ(Files(), QStringList({"a.html", "a.swf"}));
    EXPECT_TRUE(ReadAll(out + QStringLiteral("/a.html")).contains("a.swf"));
    EXPECT_TRUE(Note().contains(QStringLiteral("a.swf and a.html"))) << Note().toStdString();

    // Then a QuickTime movie beside the user's own page of that name: the
    // page ticked for Flash is not this export's.
    const QByteArray mine = "<html>the user's own page</html>";
    {
        QFile page(out + QStringLiteral("/b.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(mine);
    }
    ShellExportChoice movie;
    movie.path = out + QStringLiteral("/b.mov");
    movie.format = QStringLiteral("QuickTime Movie");
    movie.type = "spCurrentScene";
    movie.range = "all";
    boxes.shown.clear();
    ASSERT_EQ(Export(movie), 1);
    EXPECT_EQ(Shown(), "") << "nothing to ask: no file of the export is there yet";
    EXPECT_EQ(Files(), QStringList({"a.html", "a.swf", "b.html", "b.mov"}));
    EXPECT_EQ(ReadAll(out + QStringLiteral("/b.html")), mine) << "the user's page is left alone";
    EXPECT_TRUE(Note().contains(QStringLiteral("b.mov"))) << Note().toStdString();
    EXPECT_FALSE(Note().contains(QStringLiteral("b.html"))) << Note().toStdString();
    // FFmpeg reads back the software frame.
    const std::vector<QImage> decoded =
        MovieTests::DecodeFrames(out + QStringLiteral("/b.mov"), frame.width(), frame.height());
    ASSERT_FALSE(decoded.empty());
    EXPECT_LE(MeanDifference(decoded.front(), frame), 1.0);
    ExpectUpright(decoded.front(), "the movie");

    // Asked for now: the page is asked about like the movie, and a No
    // leaves both; the dialog comes back and is cancelled.
    {
        ReplaceAnswers answers;
        answers.answers = {1, 2};
        std::unique_ptr<ShellExportDialogAnswer> cancel;
        answers.afterNo = [&] {
            ShellExportChoice leave;
            leave.cancel = true;
            cancel = std::make_unique<ShellExportDialogAnswer>(leave);
        };
        movie.html = true;
        ASSERT_EQ(Export(movie), 1);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->Seen(), 1) << "the dialog came back";
        ASSERT_EQ(answers.shown.size(), 2u);
        EXPECT_EQ(answers.shown[0].text.utf8(), "b.mov already exists.  Do you want to replace it?");
        EXPECT_EQ(answers.shown[1].text.utf8(), "b.html already exists.  Do you want to replace it?");
        EXPECT_EQ(ReadAll(out + QStringLiteral("/b.html")), mine);
    }
    // And Yes to both replaces both.
    {
        ReplaceAnswers answers;
        answers.answers = {1, 1};
        ASSERT_EQ(Export(movie), 1);
        EXPECT_EQ(answers.shown.size(), 2u);
        EXPECT_TRUE(ReadAll(out + QStringLiteral("/b.html")).contains("b.mov"));
        EXPECT_TRUE(Note().contains(QStringLiteral("b.mov and b.html"))) << Note().toStdString();
    }
    EXPECT_EQ(Files(), QStringList({"a.html", "a.swf", "b.html", "b.mov"}));
}

TEST_F(ExportFilesFidelity, an_image_sequence_names_the_pictures_it_wrote_and_they_are_the_software_frames)
{
    // Four frames of the picture.
    AS_DrawingLevelObj* level = Level("picture.png");
    ASSERT_NE(level, nullptr);
    level->SetCellDrawingId(level->GetCellDrawingId(0), 1, 3);
    AS_SceneExportIterator scene;
    scene.InitIterator(set, true, -1, -1);
    const int frames = scene.GetTotalNbOfFrames();
    ASSERT_EQ(frames, 4);
    ShellExportChoice sequence;
    sequence.path = out + QStringLiteral("/seq/frame.png");
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/seq")));
    sequence.format = QStringLiteral("Image Sequence");
    sequence.type = "spCurrentScene";
    sequence.range = "all";
    ASSERT_EQ(Export(sequence), 1);
    EXPECT_EQ(Shown(), "") << "a finished export reports no failure";
    QStringList expected;
    for (int i = 1; i <= frames; ++i)
        expected << (frames > 1 ? QStringLiteral("frame%1.png").arg(i, 4, 10, QLatin1Char('0'))
                                : QStringLiteral("frame.png"));
    EXPECT_EQ(QDir(out + QStringLiteral("/seq")).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_TRUE(Note().contains(expected.front())) << Note().toStdString();
    EXPECT_TRUE(Note().contains(expected.back())) << Note().toStdString();
    QString kind;
    const QImage first = CvnOutside::ReadWithImageMagick(out + QStringLiteral("/seq/") + expected.front(), &kind);
    EXPECT_EQ(kind, QStringLiteral("PNG"));
    EXPECT_LE(MeanDifference(first, frame), 0.5);
    ExpectUpright(first, "the first picture");
}

TEST_F(ExportFilesFidelity, jpeg_pictures_at_the_settings_left_as_they_come_are_within_three_of_the_software_frame)
{
    // The user picks JPEG in the Image Sequence's own settings, and
    // touches nothing else.
    int quality = -1;
    QString range;
    ShellExportChoice sequence;
    sequence.path = out + QStringLiteral("/frame.jpg");
    sequence.format = QStringLiteral("Image Sequence");
    sequence.type = "spCurrentScene";
    sequence.range = "all";
    sequence.settingsDialog = "imageSequenceSettings";
    sequence.customize = [&](QDialog* dialog) {
        auto* type = dialog->findChild<QComboBox*>(QStringLiteral("imageType"));
        type->setCurrentIndex(type->findText(QStringLiteral("JPEG")));
        quality = dialog->findChild<QSpinBox*>(QStringLiteral("quality"))->value();
        range = dialog->findChild<QLabel*>(QStringLiteral("qualityRange"))->text();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ASSERT_EQ(Export(sequence), 1);
    EXPECT_EQ(quality, 75);
    EXPECT_TRUE(range.contains(QStringLiteral("0 is the smallest file"))) << range.toStdString();
    EXPECT_EQ(Shown(), "");
    const QStringList files = Files();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.front().endsWith(QStringLiteral(".jpg"))) << files.join(' ').toStdString();
    QString kind;
    const QImage first = CvnOutside::ReadWithImageMagick(out + QLatin1Char('/') + files.front(), &kind);
    EXPECT_EQ(kind, QStringLiteral("JPEG"));
    EXPECT_LE(MeanDifference(first, frame), 3.0);
    ExpectUpright(first, "the first picture");

    // The snapshot named snap.png is a PNG, whatever those settings say.
    ShellDialogAnswer answer("EX_ExportSnapshotDlg", [&](QDialog* dialog) {
        GUT_FileDialog::SetDialogScript([this](const GUT_FileDialog::DialogRequest&) {
            return std::vector<UT_String>{UT_String(out + QStringLiteral("/snap.png"))};
        });
        dialog->findChild<QPushButton*>(QStringLiteral("browse"))->click();
        GUT_FileDialog::SetDialogScript(nullptr);
        dialog->findChild<QCheckBox*>(QStringLiteral("allFrames_Checkbox"))->setChecked(false);
        dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("snapshotExport");
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/snap.png")).isFile()) << Files().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/snap.jpg")));
    const QImage snap = CvnOutside::ReadWithImageMagick(out + QStringLiteral("/snap.png"), &kind);
    EXPECT_EQ(kind, QStringLiteral("PNG"));
    EXPECT_LE(MeanDifference(snap, frame), 0.5);
    EXPECT_TRUE(Note().contains(QStringLiteral("snap.png"))) << Note().toStdString();
}

} // namespace
} // namespace fidelity
