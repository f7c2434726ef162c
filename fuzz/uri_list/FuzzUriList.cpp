// A "text/uri-list" dropped from the desktop (any program may offer one):
// cut into lines as the drop receiver does, each line made a local path,
// and the paths of kinds the program takes kept in drag order. Whatever
// the list, every kept path is a whole absolute path, and cleaning a kept
// path's URL again gives the same path.

#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "TestSupport/DragDrop/CvnFileKinds.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    CvnFuzz::EnsureApplication();
    static CvnFileKinds kinds;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int nul = bytes.indexOf('\0');
    std::vector<UT_String> lines, paths;
    for (const QByteArray& line : (nul < 0 ? bytes : bytes.left(nul)).split('\n'))
        if (!line.isEmpty()) {
            lines.emplace_back(QString::fromUtf8(line));
            paths.push_back(DD_CleanExtFilePath::Path(line.constData(), std::size_t(line.size())));
        }
    const DD_DragExternalFileDescriptor files(lines, true);
    if (files.GetPaths().size() > lines.size())
        CvnFuzz::Fail("more paths than lines");
    // The receiver cleans the bytes as they came: the same files.
    if (DD_DragExternalFileDescriptor(paths, false).GetPaths() != files.GetPaths())
        CvnFuzz::Fail("the bytes and the text of a list name other files");
    for (const UT_String& path : files.GetPaths()) {
        if (path.empty() || path.front() != u'/')
            CvnFuzz::Fail("a kept path is not absolute: " + path.utf8());
        if (path.find(u'\0') != UT_String::npos)
            CvnFuzz::Fail("a kept path holds a NUL");
        UT_String again(QString::fromLatin1(QUrl::fromLocalFile(path.ToQString()).toEncoded()) + "\r");
        DD_CleanExtFilePath()(again);
        if (again != path)
            CvnFuzz::Fail("a kept path does not survive its own URL: " + path.utf8() + " / " + again.utf8());
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    // As Qt writes a list of URLs: each encoded, CR LF after each.
    const auto list = [](const QStringList& paths, const char* end) {
        QByteArray bytes;
        for (const QString& path : paths)
            bytes += QUrl::fromLocalFile(path).toEncoded() + end;
        return bytes.toStdString();
    };
    CvnFuzz::WriteFile(base + "/two_pictures_crlf",
                       list({QStringLiteral("/home/anna/sky.png"), QStringLiteral("/home/anna/with space.jpg")}, "\r\n"));
    CvnFuzz::WriteFile(base + "/picture_sound_text_lf",
                       list({QStringLiteral("/tmp/hash#1.png"), QStringLiteral("/tmp/100%.wav"),
                             QStringLiteral("/tmp/notes.txt")},
                            "\n"));
    CvnFuzz::WriteFile(base + "/non_ascii_no_final_end",
                       list({QString::fromUtf8("/tmp/\xC3\xA9t\xC3\xA9.png")}, "\r\n")
                           + QUrl::fromLocalFile(QStringLiteral("/tmp/last.qvx")).toEncoded().toStdString());
    CvnFuzz::WriteFile(base + "/comment_and_other_schemes",
                       std::string("# from the file manager\r\nhttp://example.org/a.png\r\nsmb://host/b.wav\r\n"
                                   "file:///tmp/c.mov\r\n"));
    return 0;
}
