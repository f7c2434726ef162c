/*
 * Runs CVNApplyStyleSheet against sheets written to a temporary resource folder, then against the
 * sheet in the source tree's Resources. The outcome is read from the application's style sheet
 * and, for the shipped skin, from one pixel of a drawn window. That sheet and the resource folder
 * belong to the whole process, so the fixture saves the sheet, redirects the folder before each
 * test, and puts the sheet back and clears the folder afterwards.
 */
#include "GUI/Application/CVNStartup.h"

#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_String.h"
#include "TestSupport/CvnTestTemp.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace {

class ApplyStyleSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = qApp->styleSheet();
        PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
    }
    void TearDown() override
    {
        PLT_Bundle::SetResourceFolder(u"");
        qApp->setStyleSheet(before);
    }
    // Writes a sheet whose first line is a CSS comment naming it in metadata, with the rule below.
    // The folders are made first because QFile::open does not create them.
    QString Sheet(const QString& relative, const QByteArray& name, const QByteArray& rule)
    {
        const QString path = temp.file("Styles/" + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/* <CVN_METADATA><META name=\"Name\" content=\"" + name + "\"/></CVN_METADATA> */\n" + rule);
        return path;
    }

    CvnTestTemp temp;
    QString before;
};

} // namespace

TEST_F(ApplyStyleSheetTest, the_sheet_of_the_path_else_the_default_else_the_first)
{
    CVNApplyStyleSheet(UT_String(temp.file("Styles/none.qss")));
    EXPECT_EQ(qApp->styleSheet(), QString()); // no sheets at all

    const QString blue = Sheet("Blue/Blue.qss", "Blue", "QLabel { color: blue; }");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    CVNApplyStyleSheet(UT_String(temp.file("Styles/Red/Red.qss")));
    EXPECT_TRUE(qApp->styleSheet().contains("blue")); // the first listed

    Sheet("Default_mac/Default_mac.qss", "Default_mac", "QLabel { color: green; }");
    // The same absent path now gives green: Default_mac goes before the first listed sheet.
    CVNApplyStyleSheet(UT_String(temp.file("Styles/Red/Red.qss")));
    EXPECT_TRUE(qApp->styleSheet().contains("green"));
    CVNApplyStyleSheet(UT_String(blue));
    EXPECT_TRUE(qApp->styleSheet().contains("blue"));

    // An empty path does not fall back to the default, which would turn the sheet green.
    CVNApplyStyleSheet(UT_String());
    EXPECT_TRUE(qApp->styleSheet().contains("blue"));
}

TEST_F(ApplyStyleSheetTest, the_shipped_default_skin_has_a_sheet_for_this_platform)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    const QString path = QStringLiteral(CVN_SOURCE_ROOT "/Resources/Styles/Default_mac/Default_mac.qss");
    ASSERT_TRUE(QFileInfo(path).isFile());
    // The program's own style, as its start-up installs it.
    const QString plainStyle = QApplication::style()->objectName();
    // QApplication takes ownership of the new style and deletes the old one, so only the old
    // style's name is kept and a fresh one is created from it at the end.
    QApplication::setStyle(new UI_QuorvaneStyle);
    CVNApplyStyleSheet(UT_String(path));
    // The skin styles the main window's separators, drawn by the program's
    // style: the application keeps no sheet.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        auto* dock = new QDockWidget(QStringLiteral("Dock"), &window);
        dock->setWidget(new QWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.resize(320, 200);
        window.show();
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        // QRect::right() is the dock's last column, so adding 2 lands on the second pixel beyond
        // it: a dock over columns 0 to 99 is sampled at 101.
        const QPoint separator(dock->geometry().right() + 2, dock->geometry().center().y());
        EXPECT_EQ(image.pixelColor(separator), QColor("#b4b4b4"));
    }
    QApplication::setStyle(QStyleFactory::create(plainStyle));
}
