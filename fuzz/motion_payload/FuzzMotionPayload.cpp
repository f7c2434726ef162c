// The bytes of a motion-template drag (the advanced motion dialog's page and
// strip formats), as any drag may offer them: icon, template name and
// catalogue name. A payload that reads is dropped into a strip and written
// again, and must read back the same; anything else changes nothing.

#include "GUI/Templates/AA_AdvancedMotionDlg.h"

#include "fuzz/widget_support/FuzzWidgets.h"

#include <QByteArray>
#include <QPixmap>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    AA_MotionTemplatePayload payload;
    const bool read = payload.Read(bytes);
    AA_MotionTemplateSequence strip(nullptr);
    if (!read) {
        if (!payload.templateName.isEmpty() || !payload.catalogueName.isEmpty())
            CvnFuzz::Fail("a refused payload changed the payload");
        return 0;
    }
    strip.Insert(payload, QPoint(0, 0));
    const auto names = strip.getNodeNames();
    if (names.size() != 1 || names[0].first.ToQString() != payload.templateName)
        CvnFuzz::Fail("the strip does not hold the dropped template");
    AA_MotionTemplatePayload again;
    if (!again.Read(payload.Write()) || again.templateName != payload.templateName ||
        again.catalogueName != payload.catalogueName)
        CvnFuzz::Fail("a payload written again does not read back");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureWidgetApplication();
    const std::string base(folder);
    QPixmap picture(80, 80);
    picture.fill(Qt::darkGreen);
    const AA_MotionTemplatePayload withIcon{QIcon(picture), QStringLiteral("Moves/Hop.qvx"), QStringLiteral("Moves")};
    const QByteArray a = withIcon.Write();
    CvnFuzz::WriteFile(base + "/hop_with_icon", a.constData(), std::size_t(a.size()));
    const AA_MotionTemplatePayload bare{QIcon(), QStringLiteral("Turns/Spin.qvx"), QStringLiteral("Turns")};
    const QByteArray b = bare.Write();
    CvnFuzz::WriteFile(base + "/spin_without_icon", b.constData(), std::size_t(b.size()));
    return 0;
}
