/*
 * Checks which addresses and folders the opener passes on and what it reports back. Some tests
 * install a handler that records addresses instead of opening them; another substitutes a shell
 * script for the opener program, to see the real argument and exit status. Reports arrive through
 * the event loop, so Reported keeps it turning until one comes. The substitutes outlast a single
 * call, so each test puts them back at its end.
 */
#include "Platform/Desktop/PLD_Opener.h"

#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

TEST(PLD_Opener, only_web_addresses_and_plain_existing_files_reach_the_desktop)
{
    CvnTestTemp temp;
    // Makes an empty file with the given permissions, so that only its name and mode can decide
    // whether it is opened.
    const auto make = [&](const char* name, QFileDevice::Permissions permissions) {
        QFile file(temp.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(permissions);
        return QUrl::fromLocalFile(temp.file(name));
    };
    const QUrl document = make("guide.pdf", QFile::ReadOwner | QFile::WriteOwner);
    // Refused for its execute permission, while the launcher below has none and must be refused
    // for what its name says it is.
    const QUrl program = make("tool.sh", QFile::ReadOwner | QFile::ExeOwner);
    const QUrl launcher = make("start.desktop", QFile::ReadOwner);

    std::vector<QUrl> opened;
    // Stands in for the desktop and always succeeds, so a false from Open means the address was
    // refused beforehand.
    const auto previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(PLD_Opener::Open(QUrl("https://quorvane.example/main/?SL=US")));
    EXPECT_TRUE(PLD_Opener::Open(QUrl("http://quorvane.example")));
    EXPECT_TRUE(PLD_Opener::Open(document));
    // One case for each reason: a foreign scheme, a script address, a web address without a host,
    // a program, a launcher, a missing file and a folder.
    for (const QUrl& refused : {QUrl("ftp://quorvane.example/x"), QUrl("javascript:alert(1)"), QUrl("https:///x"),
                                program, launcher, QUrl::fromLocalFile(temp.file("missing.pdf")),
                                QUrl::fromLocalFile(temp.path())})
        EXPECT_FALSE(PLD_Opener::Open(refused)) << refused.toString().toStdString();
    PLD_Opener::SetHandlerForTesting(previous);
    // The two web addresses and the document; none of the refused ones reached the handler.
    EXPECT_EQ(opened.size(), 3u);
}

namespace {

// The reports come from the event loop: an application object for it when
// the test program has none.
std::unique_ptr<QCoreApplication> EventLoopForReports()
{
    // Static because QCoreApplication keeps a reference to argc for as long as it lives.
    static int argc = 0;
    // A null result leaves the existing application alone; otherwise the caller owns the new one
    // and must hold it for the whole test.
    if (QCoreApplication::instance())
        return nullptr;
    return std::make_unique<QCoreApplication>(argc, nullptr);
}

// The report of one opening, waited for (1 shown, 0 not, -1 no report);
// `open` starts it with the report to give.
int Reported(const std::function<void(std::function<void(bool)>)>& open)
{
    // Starts at -1 so that a missing report is told apart from a failure, which is 0.
    int result = -1;
    open([&result](bool shown) { result = shown ? 1 : 0; });
    QElapsedTimer clock;
    clock.start();
    // Ends at the first report or after ten seconds, so a lost report fails the test instead of
    // hanging it. A report given at once, inside open, skips the loop.
    while (result < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result;
}

} // namespace

// The opener program as the desktop has it: here a script that writes the
// address it was given and ends as told.
TEST(PLD_Opener, the_report_says_whether_the_desktops_opener_could_show_the_address)
{
    const std::unique_ptr<QCoreApplication> own = EventLoopForReports();
    CvnTestTemp temp;
    const QString seen = temp.file("seen.txt");
    const auto opener = [&](int exitCode) {
        const QString script = temp.file(QStringLiteral("opener-%1.sh").arg(exitCode));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The shell's %s is no place marker for arg, so only %1 and %2 are filled in. printf adds
        // no newline, which lets the file be compared byte for byte with the address.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(seen).arg(exitCode).toUtf8());
        // Closed before it is run: this writes out the buffered text, and Linux refuses to execute
        // a file still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    };
    const auto outcome = [](const QUrl& url) {
        return Reported([&url](std::function<void(bool)> done) { PLD_Opener::Open(url, std::move(done)); });
    };
    // The & and the space would break the address apart if it passed through a shell unquoted;
    // encoded, the space becomes %20.
    const QUrl address("https://quorvane.example/main/?SL=US&q=a b");
    PLD_Opener::SetOpenerProgramForTesting(opener(0));
    EXPECT_EQ(outcome(address), 1);
    QFile written(seen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), address.toEncoded()) << "one argument, the whole address";
    written.close();
    // No browser could be started: the opener says so by its exit status.
    PLD_Opener::SetOpenerProgramForTesting(opener(3));
    EXPECT_EQ(outcome(address), 0);
    // A program that cannot be started must report failure too, not leave the caller without a
    // report.
    PLD_Opener::SetOpenerProgramForTesting(temp.file("no-such-opener"));
    EXPECT_EQ(outcome(address), 0);
    // A refused address never reaches the opener.
    QFile::remove(seen);
    // An opener that would succeed, so the 0 below can only come from the refusal. The file
    // removed above would be back had the script run.
    PLD_Opener::SetOpenerProgramForTesting(opener(0));
    EXPECT_EQ(outcome(QUrl("javascript:alert(1)")), 0);
    EXPECT_FALSE(QFile::exists(seen));
    PLD_Opener::SetOpenerProgramForTesting(QString());
}

TEST(PLD_Opener, a_folder_reaches_the_file_manager_only_when_it_exists_and_is_named_whole)
{
    const std::unique_ptr<QCoreApplication> own = EventLoopForReports();
    CvnTestTemp temp;
    QFile file(temp.file("movie.mov"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::vector<QUrl> opened;
    const auto previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const auto outcome = [](const QString& folder) {
        return Reported(
            [&folder](std::function<void(bool)> done) { PLD_Opener::OpenFolder(folder, std::move(done)); });
    };
    EXPECT_EQ(outcome(temp.path()), 1);
    // An existing file that is no folder, a missing path, a relative path and an empty one each
    // report 0.
    for (const QString& refused : {temp.file("movie.mov"), temp.file("gone"), QStringLiteral("relative/folder"),
                                   QString()})
        EXPECT_EQ(outcome(refused), 0) << refused.toStdString();
    PLD_Opener::SetHandlerForTesting(previous);
    // Only the existing folder arrived, as a file address; the refused ones did not get as far as
    // the handler.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(temp.path()));
}
