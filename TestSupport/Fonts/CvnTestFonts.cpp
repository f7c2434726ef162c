#include "TestSupport/Fonts/CvnTestFonts.h"

#include "Platform/Fonts/PLFN_Fonts.h"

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
