#include "Platform/Desktop/PLD_Opener.h"

#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

TEST(PLD_Opener, only_web_addresses_and_plain_existing_files_reach_the_desktop)
{
    CvnTestTemp temp;
    const auto make = [&](const char* name, QFileDevice::Permissions permissions) {
        QFile file(temp.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(permissions);
        return QUrl::fromLocalFile(temp.file(name));
    };
    const QUrl document = make("guide.pdf", QFile::ReadOwner | QFile::WriteOwner);
    const QUrl program = make("tool.sh", QFile::ReadOwner | QFile::ExeOwner);
    const QUrl launcher = make("start.desktop", QFile::ReadOwner);

    std::vector<QUrl> opened;
    const auto previous = PLD_Opener::SetHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(PLD_Opener::Open(QUrl("https://quorvane.example/main/?SL=US")));
    EXPECT_TRUE(PLD_Opener::Open(QUrl("http://quorvane.example")));
    EXPECT_TRUE(PLD_Opener::Open(document));
    for (const QUrl& refused : {QUrl("ftp://quorvane.example/x"), QUrl("javascript:alert(1)"), QUrl("https:///x"),
                                program, launcher, QUrl::fromLocalFile(temp.file("missing.pdf")),
                                QUrl::fromLocalFile(temp.path())})
        EXPECT_FALSE(PLD_Opener::Open(refused)) << refused.toString().toStdString();
    PLD_Opener::SetHandlerForTesting(previous);
    EXPECT_EQ(opened.size(), 3u);
}
