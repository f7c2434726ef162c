#include "TestSupport/Fonts/CvnTestFonts.h"

#include "Platform/Fonts/PLFN_Fonts.h"
#include "TestSupport/CvnTestAccount.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

// fontconfig reads its configuration once, when the font database starts
// (after main has begun): before that, at load, a test program that links
// these fonts points FONTCONFIG_FILE at a fonts.conf of its own listing
// only the DejaVu folder, so the font list and its ids repeat on every
// machine. A FONTCONFIG_FILE already set, or a machine without the folder,
// is left alone.
constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";

// Removes the folder of the written fonts.conf when the program ends.
struct CvnTestFontsFolder
{
    QString path;
    ~CvnTestFontsFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};
CvnTestFontsFolder g_cvnTestFontsFolder;

bool PointFontconfigAtDejaVu()
{
    if (std::getenv("FONTCONFIG_FILE") || !QFileInfo(QString::fromLatin1(kDejaVuFolder)).isDir())
        return false;
    const QString folder =
        QDir::tempPath() + QStringLiteral("/cvn-test-fonts-%1").arg(QCoreApplication::applicationPid());
    if (!QDir().mkpath(folder + QStringLiteral("/cache")))
        return false;
    g_cvnTestFontsFolder.path = folder;
    QFile conf(folder + QStringLiteral("/fonts.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                       "<fontconfig>\n  <dir>")
                            + kDejaVuFolder + "</dir>\n  <cachedir>" + QFile::encodeName(folder) +
                            "/cache</cachedir>\n</fontconfig>\n";
    if (conf.write(text) != text.size())
        return false;
    conf.close();
    return setenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()).constData(), 0) == 0;
}

bool g_cvnTestFontsConfigured = PointFontconfigAtDejaVu();

// In a test program's own account the configuration moves there, and goes
// with the account whatever ends the program.
void MoveIntoAccount()
{
    if (!g_cvnTestFontsConfigured)
        return;
    QDir(g_cvnTestFontsFolder.path).removeRecursively();
    g_cvnTestFontsFolder.path.clear();
    unsetenv("FONTCONFIG_FILE");
    g_cvnTestFontsConfigured = PointFontconfigAtDejaVu();
}

[[maybe_unused]] const bool g_cvnTestFontsMoveWithAccount = (CvnWhenInOwnAccount(MoveIntoAccount), true);

} // namespace

bool CvnTestFonts::OnlyDejaVu()
{
    return g_cvnTestFontsConfigured;
}

QString CvnTestFonts::DejaVuSans(QString* why)
{
    static QString family;
    static QString reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const QString file = PLFN_Fonts::FileOfFamily(QStringLiteral("DejaVu Sans"));
        if (file.isEmpty())
            reason = QStringLiteral("The font DejaVu Sans is missing: install the Debian package fonts-dejavu-core.");
        else if ((family = PLFN_Fonts::AddFontFile(file)).isEmpty())
            reason = QStringLiteral("The font file %1 could not be read (package fonts-dejavu-core).").arg(file);
    }
    if (why)
        *why = reason;
    return family;
}
