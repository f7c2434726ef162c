// The requests of the cloud library on prepared folders: what each answers,
// with which path and flag, on which thread, inside the call or later.

#include "Nimbrel/tests/IC_TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <utime.h>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// One row of the table: prepare fills the folders, request makes the call, and check looks at the
// files afterwards. prepare and check may be null; request may not, as the test calls it without
// asking.
struct RequestCase
{
    const char* name;
    std::function<void(ICBench&)> prepare;
    std::function<void(ICBench&, ICRecorder&)> request;
    // The one expected answer, with "$D" for the Documents folder and "$S"
    // for the staging folder; empty when none may come.
    std::string expected;
    // True when the answer must arrive before the request function returns, as local requests do;
    // cloud answers come later from the event loop. Not read when no answer is expected.
    bool insideCall;
    std::function<void(ICBench&)> check;
};

// Puts the bench's real folders in place of the markers, searching again until none is left.
// "ICloudLoadOk($S/d.wdp)" becomes the same text with the staging folder's full path before
// "/d.wdp".
std::string Expand(std::string text, ICBench& bench)
{
    for (const auto& [key, value] : {std::pair<std::string, QString>{"$D", bench.Documents()}, {"$S", bench.Staging()}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), S(value));
    return text;
}

const std::vector<RequestCase>& Cases()
{
    // Built once, on the first call. The rows outlive any single bench, so their lambdas capture
    // nothing and are handed the bench and the recorder of the current run. In the expected texts
    // a closing true or false tells a cloud answer from a local one.
    static const std::vector<RequestCase> cases = {
        {"the desktop ending alone does not list tablet projects",
         [](ICBench& b) { b.Put(b.Documents() + "/a.wdp"), b.Put(b.Documents() + "/b.wdpi"); },
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudAll(&r, ".wdp", false); }, "ICloudListOk(a.wdp | false)",
         true, nullptr},
        {"an empty ending lists every file",
         [](ICBench& b) { b.Put(b.Documents() + "/a.wdp"), b.Put(b.Documents() + "/c.txt"); },
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudAll(&r, ".x  .y", false); },
         "ICloudListOk(a.wdp c.txt | false)", true, nullptr},
        {"a local listing that finds nothing is empty, not an empty list",
         [](ICBench& b) { b.Put(b.Documents() + "/a.txt"); },
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudAll(&r, ".wdp .wdpi", false); }, "ICloudListEmpty()",
         true, nullptr},
        {"a cloud listing that finds nothing is empty, later", nullptr,
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudAll(&r, ".wdp .wdpi", true); }, "ICloudListEmpty()", false,
         nullptr},
        {"the cloud listing names come from both containers",
         [](ICBench& b) {
             // The file in Documents must be missing from the answer: a cloud listing looks in the
             // two containers and not in the local folder.
             b.Put(b.Desktop() + "/x.wdp"), b.Put(b.Mobile() + "/y.wdpi"), b.Put(b.Documents() + "/z.wdp");
         },
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudMac(&r, ".wdp .wdpi", true); },
         "ICloudListOk(x.wdp y.wdpi | true)", false, nullptr},
        {"listings keep the endings test for wildcard characters",
         [](ICBench& b) { b.Put(b.Documents() + "/a*"), b.Put(b.Documents() + "/ab.wdp"); },
         [](ICBench&, ICRecorder& r) { IC::ListFilesOnICloudAll(&r, "*", false); }, "ICloudListOk(a* | false)", true,
         nullptr},
        {"a local query answers the full path, -1 and false",
         [](ICBench& b) { b.Put(b.Documents() + "/p.wdp.thumb"); },
         [](ICBench&, ICRecorder& r) { IC::QueryFileOnICloudMac(&r, "p.wdp.thumb", false); },
         "ICloudQueryOk($D/p.wdp.thumb, -1, false)", true, nullptr},
        {"a cloud query answers the modification time and true",
         [](ICBench& b) {
             b.Put(b.Mobile() + "/p.wdpi.thumb");
             // Access and modification time, in seconds since 1970. They are set after the file is
             // written, because writing would stamp it with the current time, and the answer must
             // carry exactly this number.
             utimbuf times{1700000000, 1700000000};
             utime((b.Mobile() + "/p.wdpi.thumb").toLocal8Bit().constData(), &times);
         },
         [](ICBench&, ICRecorder& r) { IC::QueryFileOnICloudMobile(&r, "p.wdpi.thumb", true); },
         "ICloudQueryOk(p.wdpi.thumb, 1700000000, true)", false, nullptr},
        {"a local query of a missing name", nullptr,
         [](ICBench&, ICRecorder& r) { IC::QueryFileOnICloudMac(&r, "none.wdp", false); },
         "ICloudQueryFileDoesntExist(none.wdp)", true, nullptr},
        {"a local load of a missing name", nullptr,
         [](ICBench& b, ICRecorder& r) { IC::LoadFromICloudMac(&r, S(b.Documents() + "/none.wdp").c_str(), false); },
         "ICloudLoadFileDoesntExist($D/none.wdp)", true, nullptr},
        {"a local delete of a missing name", nullptr,
         [](ICBench&, ICRecorder& r) { IC::DeleteFileOnICloudMobile(&r, "none.wdpi", false); },
         "ICloudDeleteFileDoesntExist(none.wdpi)", true, nullptr},
        {"a local load answers where the file lies", [](ICBench& b) { b.Put(b.Documents() + "/here.wdpi"); },
         [](ICBench&, ICRecorder& r) { IC::LoadFromICloudMobile(&r, "here.wdpi", false); },
         "ICloudLoadOk($D/here.wdpi)", true, nullptr},
        {"a local delete removes the file", [](ICBench& b) { b.Put(b.Documents() + "/gone.wdp"); },
         [](ICBench& b, ICRecorder& r) { IC::DeleteFileOnICloudMac(&r, S(b.Documents() + "/gone.wdp").c_str(), false); },
         "ICloudDeleteOk($D/gone.wdp)", true,
         [](ICBench& b) { EXPECT_FALSE(QFileInfo::exists(b.Documents() + "/gone.wdp")); }},
        {"a delete of a name with a star removes only that name",
         [](ICBench& b) { b.Put(b.Documents() + "/a*"), b.Put(b.Documents() + "/ab.wdp"); },
         [](ICBench&, ICRecorder& r) { IC::DeleteFileOnICloudMac(&r, "a*", false); }, "ICloudDeleteOk(a*)", true,
         [](ICBench& b) {
             // "ab.wdp" is the file that a wildcard reading of "a*" would have taken along, so its
             // survival matters as much as the loss of the named one.
             EXPECT_FALSE(QFileInfo::exists(b.Documents() + "/a*"));
             EXPECT_TRUE(QFileInfo::exists(b.Documents() + "/ab.wdp"));
         }},
        {"a star never reaches another document", [](ICBench& b) { b.Put(b.Documents() + "/ab.wdp"); },
         [](ICBench&, ICRecorder& r) { IC::DeleteFileOnICloudMac(&r, "a*", false); },
         "ICloudDeleteFileDoesntExist(a*)", true,
         [](ICBench& b) { EXPECT_TRUE(QFileInfo::exists(b.Documents() + "/ab.wdp")); }},
        {"a cloud delete removes the container's document, later",
         [](ICBench& b) { b.Put(b.Mobile() + "/t.wdpi"); },
         [](ICBench&, ICRecorder& r) { IC::DeleteFileOnICloudMobile(&r, "t.wdpi", true); }, "ICloudDeleteOk(t.wdpi)",
         false, [](ICBench& b) { EXPECT_FALSE(QFileInfo::exists(b.Mobile() + "/t.wdpi")); }},
        {"a cloud load of a mobile-only name with the desktop selector fails to read",
         [](ICBench& b) { b.Put(b.Mobile() + "/m.wdp"); },
         [](ICBench& b, ICRecorder& r) { IC::LoadFromICloudMac(&r, S(b.Staging() + "/m.wdp").c_str(), true); },
         "ICloudLoadError($S/m.wdp)", false, nullptr},
        {"a cloud load copies the bytes to the staging folder",
         [](ICBench& b) { b.Put(b.Desktop() + "/d.wdp", QByteArray("desk\0top", 8)); },
         [](ICBench& b, ICRecorder& r) { IC::LoadFromICloudMac(&r, S(b.Staging() + "/d.wdp").c_str(), true); },
         "ICloudLoadOk($S/d.wdp)", false,
         [](ICBench& b) { EXPECT_EQ(ICBench::Bytes(b.Staging() + "/d.wdp"), QByteArray("desk\0top", 8)); }},
        {"a cloud load of a relative path is refused without an answer", [](ICBench& b) { b.Put(b.Desktop() + "/d.wdp"); },
         [](ICBench&, ICRecorder& r) { IC::LoadFromICloudMac(&r, "d.wdp", true); }, "", false, nullptr},
        {"a save without force over an existing name asks and changes nothing",
         [](ICBench& b) { b.Put(b.Desktop() + "/s.wdp", "old"), b.Put(b.Documents() + "/s.wdp", "new"); },
         [](ICBench& b, ICRecorder& r) {
             // The full path is the file to move, and its last component, s.wdp, is the name that
             // collides in the container. Without force the collision must lead to a question and
             // not to a move.
             IC::SaveToICloudMac(&r, "", S(b.Documents() + "/s.wdp").c_str(), false, true);
         },
         "ICloudSaveAskOverwrite($D/s.wdp)", false,
         [](ICBench& b) {
             // Both files are compared by content: existence alone would not show that the old
             // document had been overwritten.
             EXPECT_EQ(ICBench::Bytes(b.Desktop() + "/s.wdp"), "old");
             EXPECT_EQ(ICBench::Bytes(b.Documents() + "/s.wdp"), "new");
         }},
        {"a forced save replaces the document and takes the local file",
         [](ICBench& b) { b.Put(b.Desktop() + "/s.wdp", "old"), b.Put(b.Documents() + "/s.wdp", "new"); },
         [](ICBench& b, ICRecorder& r) { IC::SaveToICloudMac(&r, "", S(b.Documents() + "/s.wdp").c_str(), true, true); },
         "ICloudSaveOk($D/s.wdp)", false,
         [](ICBench& b) {
             // A save moves the file and does not copy it, so success means new bytes in the
             // container and nothing left in Documents.
             EXPECT_EQ(ICBench::Bytes(b.Desktop() + "/s.wdp"), "new");
             EXPECT_FALSE(QFileInfo::exists(b.Documents() + "/s.wdp"));
         }},
        {"a save with a relative path is refused without an answer",
         [](ICBench& b) { b.Put(b.Documents() + "/s.wdp"); },
         [](ICBench&, ICRecorder& r) { IC::SaveToICloudMac(&r, "", "s.wdp", true, true); }, "", false,
         [](ICBench& b) { EXPECT_TRUE(QFileInfo::exists(b.Documents() + "/s.wdp")); }},
        {"a local save onto itself leaves the file alone", [](ICBench& b) { b.Put(b.Documents() + "/same.wdp", "kept"); },
         [](ICBench& b, ICRecorder& r) {
             // Source and destination are the same path here. With force set, clearing the
             // destination first would destroy the only copy, hence the check on the bytes as well
             // as on the answer.
             IC::SaveToICloudMac(&r, "", S(b.Documents() + "/same.wdp").c_str(), true, false);
         },
         "ICloudSaveOk($D/same.wdp)", true,
         [](ICBench& b) { EXPECT_EQ(ICBench::Bytes(b.Documents() + "/same.wdp"), "kept"); }},
        {"a cloud rename of a missing name moves nothing", [](ICBench& b) { b.Put(b.Staging() + "/old.wdp", "staged"); },
         [](ICBench& b, ICRecorder& r) {
             // The staging folder does hold an old.wdp, but the rename is about the container's
             // document, and the container has none. A file lying in staging must not stand in for
             // it.
             IC::RenameOnICloudMac(&r, S(b.Staging() + "/old.wdp").c_str(), S(b.Staging() + "/new.wdp").c_str(), true);
         },
         "ICloudSaveError($S/old.wdp)", false,
         [](ICBench& b) {
             // The staged file keeps its name and bytes, and the empty container shows that
             // nothing was put there under the new name.
             EXPECT_EQ(ICBench::Bytes(b.Staging() + "/old.wdp"), "staged");
             EXPECT_EQ(QDir(b.Desktop()).entryList(QDir::Files), QStringList());
         }},
        {"a cloud rename renames inside its container",
         [](ICBench& b) { b.Put(b.Mobile() + "/old.wdpi", "t"); },
         [](ICBench& b, ICRecorder& r) {
             // Both paths lie in the staging folder, yet the document renamed is the one in the
             // container: the last component picks it, while the answer repeats the full old path
             // as it was passed.
             IC::RenameOnICloudMobile(&r, S(b.Staging() + "/old.wdpi").c_str(), S(b.Staging() + "/new.wdpi").c_str(),
                                      true);
         },
         "ICloudSaveOk($S/old.wdpi)", false,
         [](ICBench& b) { EXPECT_EQ(QDir(b.Mobile()).entryList(QDir::Files), QStringList{"new.wdpi"}); }},
        {"a rename never replaces a document of the new name",
         [](ICBench& b) { b.Put(b.Documents() + "/a.wdp", "a"), b.Put(b.Documents() + "/b.wdp", "b"); },
         [](ICBench& b, ICRecorder& r) {
             // Both names exist. A plain POSIX rename would silently replace b.wdp, so the request
             // has to refuse, and both contents are compared to show that neither file was
             // touched.
             IC::RenameOnICloudMac(&r, S(b.Documents() + "/a.wdp").c_str(), S(b.Documents() + "/b.wdp").c_str(), false);
         },
         "ICloudSaveError($D/a.wdp)", true,
         [](ICBench& b) {
             EXPECT_EQ(ICBench::Bytes(b.Documents() + "/a.wdp"), "a");
             EXPECT_EQ(ICBench::Bytes(b.Documents() + "/b.wdp"), "b");
         }},
        {"a move to the local folder takes the document out of its container",
         [](ICBench& b) { b.Put(b.Mobile() + "/out.wdpi", "cloud"); },
         [](ICBench& b, ICRecorder& r) { IC::MoveToLocalMobile(&r, S(b.Documents() + "/out.wdpi").c_str()); },
         "ICloudSaveOk($D/out.wdpi)", false,
         [](ICBench& b) {
             // The document must have arrived with its bytes and be gone from the container; a
             // copy left there would still appear in cloud listings.
             EXPECT_EQ(ICBench::Bytes(b.Documents() + "/out.wdpi"), "cloud");
             EXPECT_FALSE(QFileInfo::exists(b.Mobile() + "/out.wdpi"));
         }},
        {"a move to the local folder keeps a local file of that name",
         [](ICBench& b) { b.Put(b.Mobile() + "/out.wdpi", "cloud"), b.Put(b.Documents() + "/out.wdpi", "local"); },
         [](ICBench& b, ICRecorder& r) { IC::MoveToLocalMobile(&r, S(b.Documents() + "/out.wdpi").c_str()); },
         "ICloudSaveError($D/out.wdpi)", false,
         [](ICBench& b) {
             // Unlike a forced save, a move out of a container has no way to replace: an existing
             // local file makes it fail, and both sides keep their own bytes.
             EXPECT_EQ(ICBench::Bytes(b.Documents() + "/out.wdpi"), "local");
             EXPECT_EQ(ICBench::Bytes(b.Mobile() + "/out.wdpi"), "cloud");
         }},
        {"a duplicate takes the first free counter and reports nothing",
         [](ICBench& b) { b.Put(b.Documents() + "/a.b.c", "abc"), b.Put(b.Documents() + "/a_(1).b.c"); },
         [](ICBench&, ICRecorder& r) { IC::DuplicateLocal(&r, "a.b.c"); }, "", true,
         [](ICBench& b) { EXPECT_EQ(ICBench::Bytes(b.Documents() + "/a_(2).b.c"), "abc"); }},
        {"a duplicate of a name without a dot counts at its end", [](ICBench& b) { b.Put(b.Desktop() + "/plain"); },
         [](ICBench&, ICRecorder& r) { IC::DuplicateMac(&r, "plain"), IC::DuplicateMobile(&r, "plain"); }, "", false,
         [](ICBench& b) {
             // Two requests ran in this row. The Mac one adds "plain_(1)" beside its original in
             // Desktop; the Mobile one must leave its container empty, since no "plain" lies
             // there. Comparing whole listings also catches a surplus copy.
             EXPECT_EQ(QDir(b.Desktop()).entryList(QDir::Files), (QStringList{"plain", "plain_(1)"}));
             EXPECT_EQ(QDir(b.Mobile()).entryList(QDir::Files), QStringList());
         }},
    };
    return cases;
}

} // namespace

TEST(IC_Requests, each_request_answers_once_on_the_main_thread_as_its_folder_says)
{
    for (const RequestCase& row : Cases()) {
        // Adds the row's name to any failure below, which would otherwise show only the shared
        // line of the loop.
        SCOPED_TRACE(row.name);
        // Made anew for every row, so files left by one request cannot satisfy or disturb the
        // next. The recorder is declared after it and therefore goes first.
        ICBench bench;
        if (row.prepare)
            row.prepare(bench);
        ICRecorder recorder;
        recorder.Start([&] { row.request(bench, recorder); });
        if (row.expected.empty()) {
            recorder.Settle();
            // The streamed text is evaluated only when the expectation fails, that is, when there
            // is an answer, so front() is not reached on an empty list.
            EXPECT_TRUE(recorder.answers.empty()) << recorder.answers.front().text;
        } else {
            // Waiting ends with the first answer; settling afterwards gives a wrong second one
            // time to arrive. Without that step the count below could not show that a request
            // answers just once.
            recorder.WaitFor(1);
            recorder.Settle();
            // An assertion and not an expectation, because the next lines read answers[0]. A
            // miscount ends the whole test, so the rows after it do not run.
            ASSERT_EQ(recorder.answers.size(), 1u);
            EXPECT_EQ(recorder.answers[0].text, Expand(row.expected, bench));
            EXPECT_TRUE(recorder.answers[0].onMainThread);
            EXPECT_EQ(recorder.answers[0].insideCall, row.insideCall);
        }
        // Runs after settling in either branch. Duplicates report nothing, so for them there is no
        // answer that could mark the end of the file work.
        if (row.check)
            row.check(bench);
    }
}

TEST(IC_Requests, an_unresolvable_container_disables_inside_the_call_and_nothing_else)
{
    ICBench bench;
    ICBench::Put(bench.Desktop() + "/x.wdp");
    // An empty value and a relative one both fail to resolve. Only the mobile folder is spoilt,
    // yet the requests with the desktop selector must be refused too: cloud work needs both
    // containers.
    for (const char* value : {"", "relative/folder"}) {
        setenv("CVN_CLOUD_MOBILE_FOLDER", value, 1);
        EXPECT_FALSE(IC::isICloudSupported());
        ICRecorder recorder;
        recorder.Start([&] {
            IC::ListFilesOnICloudAll(&recorder, ".wdp", true);
            IC::DeleteFileOnICloudMac(&recorder, "x.wdp", true);
            IC::MoveToLocalMac(&recorder, (bench.Documents() + "/x.wdp").toLocal8Bit().constData());
        });
        // Settling comes before the count, so an extra answer sent later would be noticed as well
        // as a missing one.
        recorder.Settle();
        ASSERT_EQ(recorder.answers.size(), 3u);
        for (const ICRecorder::Answer& answer : recorder.answers) {
            EXPECT_EQ(answer.text, "ICloudDisable()");
            EXPECT_TRUE(answer.insideCall);
        }
        // Both the delete and the move were aimed at this file, so it shows that a refused request
        // does no file work.
        EXPECT_TRUE(QFileInfo::exists(bench.Desktop() + "/x.wdp"));
    }
    // A container folder that cannot be made: a file stands where it would go.
    ICBench::Put(bench.temp.file("blocker"));
    // No folder can be made below a plain file, so this path is absolute and well formed but still
    // cannot become a container.
    setenv("CVN_CLOUD_MOBILE_FOLDER", (bench.temp.file("blocker") + "/Mobile").toLocal8Bit().constData(), 1);
    EXPECT_FALSE(IC::isICloudSupported());
    // Support returns as soon as the variable is good again, which shows that the earlier refusal
    // was not remembered.
    setenv("CVN_CLOUD_MOBILE_FOLDER", bench.Mobile().toLocal8Bit().constData(), 1);
    EXPECT_TRUE(IC::isICloudSupported());
    EXPECT_TRUE(IC::isOnICloud((bench.Desktop() + "/x.wdp").toLocal8Bit().constData()));
    EXPECT_FALSE(IC::isOnICloud((bench.Documents() + "/x.wdp").toLocal8Bit().constData()));
}

TEST(IC_Requests, a_relative_path_is_logged_and_answers_nothing)
{
    ICBench bench;
    ICLog log;
    ICRecorder recorder;
    // Standard output is captured around the call alone, so the text compared below is what the
    // request printed before returning.
    testing::internal::CaptureStdout();
    IC::SaveToICloudMobile(&recorder, "in", "relative.wdpi", true, true);
    const std::string printed = testing::internal::GetCapturedStdout();
    recorder.Settle();
    EXPECT_TRUE(recorder.answers.empty());
    // Comparing the whole list demands exactly one line: the refusal is logged once and nothing
    // else is.
    EXPECT_EQ(log.lines, QStringList{"Error ICloud, path not absolute"});
    // The console line appears although the request was refused, so it does not depend on the path
    // being absolute.
    EXPECT_EQ(printed, "Save To ICloud in relative.wdpi\n");
}

TEST(IC_Requests, a_callback_object_may_go_inside_its_answer_and_one_gone_before_a_later_answer_is_never_called)
{
    ICBench bench;
    ICBench::Put(bench.Documents() + "/d.wdp");
    ICBench::Put(bench.Desktop() + "/d.wdp");
    // Allocated on the heap because its own callback deletes it; a local object would be destroyed
    // a second time at the end of the test.
    auto* inside = new ICRecorder;
    bool called = false;
    inside->onLoadOk = [&](const std::string&) {
        // Set before the delete: the lambda is stored in the recorder and goes with it, so its
        // captures must not be used afterwards.
        called = true;
        delete inside;
    };
    // A local load answers inside the call, so the object is already gone when this returns and
    // the flag can be checked without turning the event loop. The request must not touch the
    // object once it has answered.
    IC::LoadFromICloudMac(inside, "d.wdp", false);
    EXPECT_TRUE(called);

    auto* later = new ICRecorder;
    // Two cloud requests are under way with the same callback object. Their answers need the main
    // thread's event loop, which does not turn before the delete below, so neither can have been
    // given yet.
    IC::LoadFromICloudMac(later, (bench.Staging() + "/d.wdp").toLocal8Bit().constData(), true);
    IC::DeleteFileOnICloudMac(later, "d.wdp", true);
    delete later;
    // A separate recorder, needed only to let the outstanding work finish, since the one passed to
    // the requests no longer exists. An answer sent to the deleted object would happen in here.
    ICRecorder watcher;
    watcher.Settle();
    EXPECT_FALSE(QFileInfo::exists(bench.Desktop() + "/d.wdp")) << "the work is done, only the answer is dropped";
}
