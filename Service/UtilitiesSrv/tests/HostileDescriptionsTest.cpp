// The skin and language descriptions of the resources read through the
// bounded reader: hostile or cut files describe nothing, and the log names
// the file and the fault.

#include "Service/UtilitiesSrv/UT_LocaleManager.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The texts caught by the message handler. They live in a static because Qt takes the handler as a
// plain function pointer, so the lambda that fills the list cannot capture a local one.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

// One bad document: the file name it is written under, its contents, and the reason expected in
// the middle of the warning.
struct Shape
{
    const char* name;
    QByteArray bytes;
    const char* why;
};

// The nesting is 40000 deep against a limit of 256. The entity text would expand to just 100
// characters, so it is the declaration that is refused, not the size.
const Shape kShapes[] = {
    {"deep_nesting", QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000),
     "elements are nested deeper than 256 levels at line 1"},
    {"billion_laughs",
     "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><d>&b;</d>",
     "entity declarations are not accepted"},
    {"external_entity", "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>",
     "entity declarations are not accepted"},
    {"cut_file", "<def-skin><local><lang value=\"en\"/>", "the file ends before its document does at line 1"},
};

// Every shape read by `read`: false, and one warning with the reason and the file.
void ExpectRefused(const char* what, const std::function<bool(const QString&)>& read)
{
    CvnTestTemp temp;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                Warnings() << text;
        });
    for (const Shape& shape : kShapes) {
        const QString path = temp.file(QString::fromLatin1(shape.name) + ".xml");
        writeFile(path, shape.bytes);
        // Emptied for each shape, so that the count of one below belongs to this file alone.
        Warnings().clear();
        EXPECT_FALSE(read(path)) << shape.name;
        ASSERT_EQ(Warnings().size(), 1) << shape.name;
        EXPECT_EQ(Warnings()[0], QStringLiteral("%1 cannot be read: %2 in \"%3\"").arg(what, shape.why, path));
    }
    qInstallMessageHandler(previous);
}

} // namespace

TEST(HostileDescriptions, a_skin_description_is_refused_with_its_file_named)
{
    // The info object is a throwaway: the check looks at the returned false and the logged text,
    // not at its fields.
    ExpectRefused("The skin description", [](const QString& path) {
        UT_SkinsManager::LocaleSkinsInfo info;
        return UT_SkinsManager::LoadSkinInfo(path, info);
    });
}

TEST(HostileDescriptions, a_language_description_is_refused_with_its_file_named)
{
    ExpectRefused("The language description", [](const QString& path) {
        UT_LocaleManager::LocaleFileInfo info;
        return UT_LocaleManager::LoadLocaleInfo(UT_String(path), info);
    });
}
