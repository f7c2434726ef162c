// Vector drawings built from the input (filled boxes and outlines with
// solid, gradient, missing and texture colours, islands, lines of every
// line type, curves) written as PDF through PDFExport and the libpanda
// module: every export must succeed and Ghostscript must read the file it
// wrote without an error. Each input byte run is one shape; coordinates
// reach past the field so that pages grow.

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Export/PDFExport.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/oswUtil.h"

#include "TestSupport/Drawing/DrawingShapes.h"
#include "fuzz/FuzzSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// Cursor over the input that never runs out: past the end each byte reads as 0, so a shape cut
// short is completed with zeros instead of needing a check at every read.
struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    int Byte() { return at < size ? data[at++] : 0; }
    // -8192 .. 8191 drawing units.
    double Coordinate() { return double(((Byte() << 8) | Byte()) & 0x3fff) - 8192.0; }
};

// The colours a shape can choose from, by index into ids: 0 solid, 1 linear, 2 and 3 radial, 4 a
// texture, 5 an id that was never added to the palette. The pushes in the constructor fix this
// order, and the seeds below rely on it.
struct Palette
{
    Palette()
    {
        palette = list.CreateNewPalette(UT_String("Fuzz"), UT_String("Normal"));
        const CM_StyleId style = palette->GetCurrentStyleId();
        const CM_Color::enColorType types[] = {CM_Color::eSolid, CM_Color::eLinearGradient,
                                               CM_Color::eRadialGradient, CM_Color::eRadialGradient};
        for (int n = 0; n < 4; ++n) {
            auto* colour = new CM_Color(style, UT_String("c"), types[n], 80000 + n, true);
            // Colour n gets n + 2 markers spread evenly from 0 to 1: the solid one has markers at
            // 0 and 1, the last radial one at 0, 0.25, 0.5, 0.75 and 1. At most n is 3 and m is 4,
            // which keeps every channel within 0 to 255 (red reaches 240, alpha falls to 55).
            for (int m = 0; m <= n + 1; ++m)
                colour->AddColorMarker(style, CM_GradientData(double(m) / double(n + 1),
                                                              CM_Rgba(60 * m, 255 - 40 * n, 30 * n, 255 - 50 * m)));
            palette->AddColor(colour);
            ids.push_back(colour->GetColorId());
        }
        auto* texture = new CM_Texture(style, UT_String("t"), PL_FileSpec(), false);
        palette->AddColor(texture);
        ids.push_back(texture->GetColorId());
        // No colour with this id is added, so a shape that picks it exercises the missing-colour
        // path of the export.
        ids.push_back(CM_ColorId_t(UT_Id::FromInt64(123456789)));
    }
    CM_PaletteList list;
    CM_Palette* palette = nullptr;
    std::vector<CM_ColorId_t> ids;
};

// Runs Ghostscript over the file without a display and judges it by exit code and standard output.
// PDFSTOPONERROR makes it stop at a fault it would otherwise try to repair, and BATCH makes it
// exit after the file instead of waiting at its prompt.
bool GhostscriptReads(const std::string& pdf)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                    QStringLiteral("-dNODISPLAY"), QStringLiteral("-q"),
                                    QStringLiteral("-dPDFSTOPONERROR"), QString::fromStdString(pdf)});
    // This is false after a minute without an end, but also when gs could not be started, so a
    // machine without Ghostscript reports every written PDF as unreadable.
    if (!gs.waitForFinished(60000))
        return false;
    return gs.exitCode() == 0 && !gs.readAllStandardOutput().contains("Error");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The folder has to be set before initFramework, which loads the module. A failed load stops
    // the run here instead of showing up later as a failed export.
    oswUtil::setLibraryFolderForTesting(QStringLiteral(CVN_PANDA_DIR));
    if (!PDF_Framework::initFramework(DllBuildFrameworkName("libpanda").toUtf8().constData()))
        CvnFuzz::Fail("libpanda did not load");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input, after LLVMFuzzerInitialize has set up the application, and kept
    // for later ones. A global object would be constructed too early.
    static Palette palette;
    Reader in{data, size};
    drawing_test::OneLayer drawing;
    // A shape takes eight bytes, a styled line nine. After forty shapes the rest of the input is
    // ignored; an empty input still exports an empty drawing.
    for (int shapes = 0; in.More() && shapes < 40; ++shapes) {
        const int kind = in.Byte();
        const CM_ColorId_t colour = palette.ids[std::size_t(in.Byte()) % palette.ids.size()];
        const double x = in.Coordinate(), y = in.Coordinate();
        // Sizes run from 1 to 10201 (1 + 255 * 40). The added 1 keeps them above zero, so no shape
        // or gradient matrix collapses.
        const double w = 1.0 + in.Byte() * 40.0, h = 1.0 + in.Byte() * 40.0;
        GR_StrokeData stroke;
        // The low two bits of kind choose the shape. The bits above them are used again per shape:
        // bit 2 drops the gradient matrix of a painted one, and kind >> 2 chooses the type of a
        // line.
        switch (kind % 4) {
        case 0: // a painted box, its gradient laid across it
        case 1: { // a painted curved outline
            if (kind % 4 == 0) {
                stroke = drawing_test::Square(x, y, w);
            } else {
                // Two curves form a closed outline: the first runs from (x, y) to (x + 2w, y), the
                // second starts there and returns to (x, y).
                stroke.Append(GR_Bezier2d(GR_Point2d(x, y), GR_Point2d(x + w, y + h), GR_Point2d(x + w, y - h),
                                          GR_Point2d(x + 2 * w, y)));
                stroke.Append(GR_Bezier2d(GR_Point2d(x + 2 * w, y), GR_Point2d(x + w, y + 2 * h), GR_Point2d(x, y)));
            }
            const UT_SharedPtr<GR_Color> fill =
                (kind & 4) ? GR_Color::CreateWith(colour)
                           : GR_Color::CreateWith(colour, GR_Matrix2x3(w, 0, 0, h, x, y));
            stroke.SetFirstColor(fill);
            stroke.SetSecondColor(fill);
            break;
        }
        case 2: // an unpainted island or crossing line
            stroke = drawing_test::Polyline({{x, y}, {x + w, y + h}, {x, y + h}});
            break;
        default: { // a line of any type
            stroke = drawing_test::Polyline({{x, y}, {x + w, y}, {x + w, y + h}});
            // Kind 7, for example, is a line (7 % 4 is 3) of type 1 (7 >> 2). The thickness byte
            // below is read for lines only, so it shifts where the next shape begins.
            const auto type = GR_LineStyle::LineType((kind >> 2) % 5);
            stroke.SetLineStyle(GR_LineStyle(type, colour, float(in.Byte()), true));
            break;
        }
        }
        drawing.Add(std::move(stroke));
    }
    PDFExport exporter;
    exporter.setPaletteList(&palette.list);
    const std::string pdf = CvnFuzz::Scratch() + "/drawing.pdf";
    // Pages past the largest PDF page are refused; every other drawing is written.
    const GR_Box2d box = drawing.drawing.GetBox();
    // The box is first widened to at least 5000 by 3750 units, which at 0.1728 per unit is 864 by
    // 648. The limit of 14400 is thus reached at about 83333 units in either direction.
    const bool fits = box.IsEmpty() || (0.1728 * (std::max(box.m_max.x, 2500.0) - std::min(box.m_min.x, -2500.0)) <
                                            14400.0 &&
                                        0.1728 * (std::max(box.m_max.y, 1875.0) - std::min(box.m_min.y, -1875.0)) <
                                            14400.0);
    const bool written = exporter.ExportPXD(&drawing.drawing, QString::fromStdString(pdf), 12.0);
    // Only a refusal of a drawing that fits is a failure. One past the limit may be refused, but
    // if it is written, it must still be readable.
    if (fits && !written)
        CvnFuzz::Fail("a drawing was not written");
    // The path is the same for every input, so Ghostscript runs only after a successful export;
    // otherwise it could read a file left by an earlier input.
    if (written && !GhostscriptReads(pdf))
        CvnFuzz::Fail("Ghostscript does not read the written PDF");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // kind, colour, x (2), y (2), w, h[, thickness]
    const std::vector<std::uint8_t> box = {0, 1, 0x1f, 0x00, 0x1f, 0x00, 40, 30};
    // Two shapes of eight bytes: a curved outline in the first radial colour, then an unpainted
    // island of 201 by 201 units (1 + 5 * 40).
    const std::vector<std::uint8_t> ring = {1, 2, 0x1e, 0x00, 0x1f, 0x80, 30, 20, 2, 0, 0x1e, 0x80, 0x1f, 0xc0, 5, 5};
    // Two lines of nine bytes: type 0 in the solid colour with thickness 12, then type 1 with the
    // missing colour (index 5) and thickness 3.
    std::vector<std::uint8_t> lines = {3, 0, 0x20, 0x00, 0x20, 0x00, 20, 10, 12, 7, 5, 0x18, 0x00, 0x21, 0x00, 60, 5, 3};
    CvnFuzz::WriteFile(dir + "/gradient-box", box.data(), box.size());
    CvnFuzz::WriteFile(dir + "/radial-ring-with-island", ring.data(), ring.size());
    CvnFuzz::WriteFile(dir + "/lines-texture-missing", lines.data(), lines.size());
    // The seeds can be joined because each ends exactly at the end of a shape: 8 + 16 + 18 bytes
    // make five shapes.
    std::vector<std::uint8_t> all = box;
    all.insert(all.end(), ring.begin(), ring.end());
    all.insert(all.end(), lines.begin(), lines.end());
    CvnFuzz::WriteFile(dir + "/everything", all.data(), all.size());
    return 0;
}
