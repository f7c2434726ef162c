/*
 * Runs the file dialogs without showing any: a script records each request and answers it from a
 * queue, where an empty queue stands for the user cancelling. Message boxes raised on the way are
 * answered from a second queue in ScriptedBoxes. Remembered folders go to preferences in a
 * temporary folder. Script and preference folders are static state, so the fixture sets them
 * before each test and clears them afterwards.
 */
#include "GUI/Windows/GUT_FileDialog.h"

#include "GUI/Windows/GUT_MessageHandler.h"

#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Answers boxes from a queue and records what they said.
struct ScriptedBoxes : UT_MessageHandler
{
    std::deque<int> answers;
    std::vector<std::pair<MessageType, std::string>> shown;
    // Declared last, so it is built after the two queues and destroyed before them.
    UT_MsgHandlerSetter setter{this};

    int HandleMessage(MessageType type, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.emplace_back(type, text.utf8());
        // A box nobody scripted is still recorded but answers 0. In these tests 1 accepts a
        // warning or a replacement, and 2 refuses the replacement.
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps folders remembered by the user, or by an earlier test, out of the results.
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        QDir().mkpath(temp.file("shots"));
        // The lambda captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        GUT_FileDialog::SetDialogScript([this](const GUT_FileDialog::DialogRequest& request) {
            requests.push_back(request);
            // Sampled while the dialog would be open, since both states are restored by the time
            // the call returns. A null parent is recorded as false too.
            parentWasEnabled.push_back(request.parent && request.parent->isEnabled());
            flagWasUp.push_back(GUT_FileDialog::g_inFileDialog);
            if (dialogAnswers.empty())
                return std::vector<UT_String>();
            std::vector<UT_String> answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        GUT_FileDialog::SetDialogScript(nullptr);
        PLPR_Store::SetFoldersForTesting("", "");
    }
    UT_String Path(const char* relative) { return UT_String(temp.file(relative)); }
    // Queues one dialog's answer; several names in one call are a multiple choice, several calls
    // are successive dialogs.
    void Answer(std::vector<const char*> relatives)
    {
        std::vector<UT_String> paths;
        for (const char* r : relatives)
            paths.push_back(Path(r));
        dialogAnswers.push_back(paths);
    }
    // Creates an empty file. The assertion leaves only this helper when it fails, and the test
    // goes on.
    void Touch(const char* relative)
    {
        QFile f(temp.file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    static std::vector<std::string> Names(const std::vector<PL_FileSpec>& files)
    {
        std::vector<std::string> names;
        for (const PL_FileSpec& f : files)
            names.push_back(f.GetName(true).utf8());
        return names;
    }

    CvnTestTemp temp;
    std::deque<std::vector<UT_String>> dialogAnswers;
    std::vector<GUT_FileDialog::DialogRequest> requests;
    std::vector<bool> parentWasEnabled, flagWasUp;
    QWidget parent;
};

} // namespace

TEST(GUT_FileDialog, names_split_into_prefix_and_trailing_number)
{
    // Only the last extension is cut, and only digits directly before it count: v2.take12.tga
    // gives "v2.take" and "12", and the 2 of v2 stays in the prefix. A name made of digits alone
    // is all prefix. Without an extension, or with a leading dot only, both parts are empty, yet
    // the call still returns true. A file in the root keeps its slash, as in "/walk".
    const struct
    {
        const char* path;
        const char* prefix;
        const char* number;
    } rows[] = {
        {"/shots/walk_0012.png", "walk_", "0012"},
        {"/shots/walk.png", "walk", ""},
        {"/shots/0012.png", "0012", ""},
        {"/shots/walk_0012", "", ""},
        {"/shots/v2.take12.tga", "v2.take", "12"},
        {"/shots/.hidden", "", ""},
        {"/walk7.png", "/walk", "7"},
    };
    for (const auto& row : rows) {
        UT_String prefix, number;
        EXPECT_TRUE(ExtractParts(PL_FileSpec(UT_String(row.path)), prefix, number));
        EXPECT_EQ(prefix.utf8(), row.prefix) << row.path;
        EXPECT_EQ(number.utf8(), row.number) << row.path;
    }
}

TEST(GUT_FileDialog, long_digit_runs_saturate_instead_of_overflowing)
{
    // Twenty nines do not fit in 64 bits. The other number, 2147483646, is one below the largest
    // 32-bit signed int, so a run held at that limit still sorts after it, while a wrapped value
    // could sort before it.
    const PL_FileSpec huge(UT_String("/shots/walk_99999999999999999999.png"));
    const PL_FileSpec small(UT_String("/shots/walk_2147483646.png"));
    EXPECT_TRUE(_FileLess(small, huge));
    EXPECT_FALSE(_FileLess(huge, small));
}

TEST_F(FileDialogTest, a_multiple_choice_comes_back_as_sequences_in_prefix_order)
{
    // Four answers serve five calls, in order; the last call finds the queue empty and counts as
    // cancelled.
    Answer({"shots/walk_0010.png", "shots/walk_0002.png", "shots/Run_1.png"});
    Answer({"shots/WALK_1.png", "shots/walk_2.png", "shots/apple_3.png"});
    Answer({"shots/walk_0010.png", "shots/walk_0002.png"});
    Answer({"shots/walk_0010.png"});
    // Numbers compare by value, so 0002 comes before 0010 although it was chosen after it.
    EXPECT_EQ(Names(GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String("Images (*.png)"), &parent,
                                                    "ImageImport", UT_String("Import"))),
              (std::vector<std::string>{"Run_1.png", "walk_0002.png", "walk_0010.png"}));
    // Case is ignored: by character code WALK_1 would come before apple_3. Both spellings of walk
    // form one sequence, ordered 1, 2.
    EXPECT_EQ(Names(GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String(), &parent, "ImageImport",
                                                    UT_String("Import"))),
              (std::vector<std::string>{"apple_3.png", "WALK_1.png", "walk_2.png"}));
    // A single choice is never reordered.
    EXPECT_EQ(Names(GUT_FileDialog::GetOpenFileName(false, PL_FileSpec(), UT_String(), &parent, "ImageImport",
                                                    UT_String("Import"))),
              (std::vector<std::string>{"walk_0010.png"}));
    // A null parent is accepted, and one file passes through the multiple choice unchanged.
    EXPECT_EQ(Names(GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String(), nullptr, "ImageImport",
                                                    UT_String("Import"))),
              (std::vector<std::string>{"walk_0010.png"}));
    EXPECT_TRUE(
        GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String(), nullptr, "ImageImport", UT_String("Import"))
            .empty());
}

TEST_F(FileDialogTest, the_folder_is_remembered_per_key_and_the_parent_is_disabled_only_while_asked)
{
    const PL_FileSpec fallback(UT_String(temp.file("")));
    Answer({"shots/Run_1.png"});
    GUT_FileDialog::GetOpenFileName(false, fallback, UT_String("Vid\u00e9os (*.mov)"), &parent, "MovieImport",
                                    UT_String("Import"));
    ASSERT_EQ(requests.size(), 1u);
    // The accented letter reaches the dialog as a plain e.
    EXPECT_EQ(requests[0].filter, UT_String("Videos (*.mov)"));
    EXPECT_EQ(requests[0].start, fallback.GetFilePath());
    // What is remembered is the folder of the chosen file, not the file itself.
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("MovieImport", PL_FileSpec()).GetFilePath(), Path("shots"));
    // Another key has nothing stored, so it gets the fallback back.
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("SoundImport", fallback), fallback);

    // No answer is queued, so this call is cancelled; it still starts in the remembered folder
    // rather than in the fallback.
    GUT_FileDialog::GetOpenFileName(false, fallback, UT_String(), &parent, "MovieImport", UT_String("Import"));
    EXPECT_EQ(requests[1].start, Path("shots"));
    EXPECT_EQ(parentWasEnabled, (std::vector<bool>{false, false}));
    EXPECT_EQ(flagWasUp, (std::vector<bool>{true, true}));
    // The parent is enabled again after the accepted call and after the cancelled one.
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_FALSE(GUT_FileDialog::g_inFileDialog);
}

TEST_F(FileDialogTest, save_as_asks_again_until_the_name_is_valid_and_a_replacement_is_confirmed)
{
    ScriptedBoxes boxes;
    Touch("shots/Walk.qvp");
    Answer({"shots/bad:name.qvp"}); // E1104
    Answer({"shots/Walk.txt"});     // becomes Walk.qvp, which exists: No
    Answer({"shots/Walk"});         // Walk.qvp again: Yes
    // One answer for each box: 1 dismisses the warning about the name, 2 refuses to replace
    // Walk.qvp, 1 agrees to it. Every refusal opens the dialog again, which makes three requests
    // for three boxes.
    boxes.answers = {1, 2, 1};
    const PL_FileSpec saved =
        GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Untitled"), UT_String(), UT_String("qvp"), &parent,
                                          "OpenSaveDoc", UT_String("Save As"));
    // The extension is forced to qvp: .txt is replaced, and a missing one is added.
    EXPECT_EQ(saved.GetFilePath(), Path("shots/Walk.qvp"));
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].first, UT_MessageHandler::eWarning);
    EXPECT_EQ(boxes.shown[0].second, "bad:name.qvp\n\rThe above filename is invalid.\n[E1104]");
    EXPECT_EQ(boxes.shown[1].second, "Walk.qvp already exists.  Do you want to replace it?");
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("OpenSaveDoc", PL_FileSpec()).GetFilePath(), Path("shots"));
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_EQ(requests.size(), 3u);
}

// The only queued name is invalid, so after the warning the dialog is asked again, finds no answer
// and counts as cancelled. The result is an invalid file spec, and the key stays without a folder.
TEST_F(FileDialogTest, cancelling_after_a_warning_gives_nothing_and_remembers_nothing)
{
    ScriptedBoxes boxes;
    Answer({"shots/a*b.qvp"});
    boxes.answers = {1};
    EXPECT_FALSE(GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Untitled"), UT_String(), UT_String("qvp"),
                                                   &parent, "OpenSaveDoc", UT_String("Save As"))
                     .IsValid());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(GUT_FileDialog::GUT_GetUserFilePath("OpenSaveDoc", PL_FileSpec()).IsValid());
    EXPECT_TRUE(parent.isEnabled());
}

TEST_F(FileDialogTest, an_unreadable_file_is_not_replaced_without_asking)
{
    ScriptedBoxes boxes;
    Touch("shots/Locked.qvp");
    // The owner may write but not read, so a check for existence that tried to open the file for
    // reading could take it for missing.
    QFile::setPermissions(temp.file("shots/Locked.qvp"), QFileDevice::WriteOwner);
    Answer({"shots/Locked.qvp"});
    // Refusing leads to a second dialog, which is cancelled for want of an answer.
    boxes.answers = {2};
    EXPECT_FALSE(GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String(), UT_String(), UT_String("qvp"), nullptr,
                                                   "OpenSaveDoc", UT_String("Save As"))
                     .IsValid());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, "Locked.qvp already exists.  Do you want to replace it?");
}

TEST_F(FileDialogTest, the_save_dialog_starts_in_the_remembered_folder_with_the_proposed_name)
{
    GUT_FileDialog::GUT_SetUserFilePath("OpenSaveDoc", PL_FileSpec(Path("shots")));
    // Nothing is queued: the test needs only the request, not a result.
    GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Walk"), UT_String(), UT_String("qvp"), nullptr,
                                      "OpenSaveDoc", UT_String("Save As"));
    ASSERT_EQ(requests.size(), 1u);
    // The proposed name is joined to the folder as given, without the qvp extension.
    EXPECT_EQ(requests[0].start, Path("shots/Walk"));
    EXPECT_TRUE(requests[0].save);
}

TEST_F(FileDialogTest, a_dialog_without_a_parent_belongs_to_the_modal_dialog_or_else_the_main_window)
{
    QWidget main;
    GUT_MessageHandler::SetMainWindow(&main);
    GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Walk"), UT_String(), UT_String("qvp"), nullptr,
                                      "OpenSaveDoc", UT_String("Save As"));
    // A given parent becomes the owner even though a main window is set.
    GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String(), &parent, "LastImport", UT_String("Import"));
    // While this application-modal dialog is visible it comes before the main window as owner;
    // once hidden, the main window is the owner again.
    QDialog asking(&main);
    asking.setWindowModality(Qt::ApplicationModal);
    asking.show();
    GUT_FileDialog::GetSaveFileName(Path("shots/Walk.pdf"), UT_String("Save As"), nullptr);
    asking.hide();
    GUT_FileDialog::GetExistingFolder(Path("shots"), UT_String("Choose"), nullptr);
    // The setter holds the address of a local widget, so it is cleared before the assertions,
    // where a failure would leave the test at once.
    GUT_MessageHandler::SetMainWindow(nullptr);

    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].owner, &main);
    EXPECT_EQ(requests[0].parent, nullptr);
    EXPECT_EQ(requests[1].owner, &parent);
    EXPECT_EQ(requests[2].owner, &asking);
    EXPECT_EQ(requests[3].owner, &main);
    EXPECT_TRUE(main.isEnabled()) << "only a given parent is disabled";
}
