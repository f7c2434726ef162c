// The external converter's products list ("InitConfig.xml", shipped by the
// converter, not by this program): read, then every product it names is
// looked up, made a filter entry and asked for its frame-count question, and
// a settings file for a conversion to it is written and read back. A damaged
// list offers no products, never a crash.

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConversionInitConfig.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "fuzz/FuzzSupport.h"

#include <QDomElement>
#include <QStringList>

#include <QtGlobal>

#include <string>

namespace {

std::string ListFile()
{
    return CvnFuzz::Scratch() + "/InitConfig.xml";
}

// One folder serves as the settings' project path, as the place they are written to and as the
// place they are read back from, so the three must stay the same.
std::string SettingsFolder()
{
    return CvnFuzz::Scratch() + "/project";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The reader says in the log why a file was refused; the run needs no log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    CvnFuzz::MakeFolder(SettingsFolder());
    // Stands in for the question a user would answer: 3 frames, accepted. It is set once and
    // serves every input.
    QUI_ConversionInterface::SetFramesQuestion([](std::uint32_t& frames) {
        frames = 3;
        return true;
    });
    return 0;
}

// Inside the loop a DB_Exception is an accepted answer to a bad product. Any other exception
// leaves the function and ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    // The reader takes a path, not bytes, so each input overwrites the same list file.
    CvnFuzz::WriteFile(ListFile(), data, size);
    QDomDocument products = ReadProductsList(QString::fromStdString(ListFile()));
    if (products.isNull())
        return 0;
    const QUI_ConversionInterface converter(products);
    // Empty parts are dropped, so "a;;b" gives two kinds. The check on the target kind below
    // relies on no kind being empty.
    const QStringList extensions =
        UT_ConversionInitConfig::GetProductCompatibilityList(products).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    (void)converter.UpdateDocumentFilter(QStringLiteral("Projects (*.cvn);;All (*)"));
    int asked = 0;
    for (const QString& extension : extensions) {
        // Each kind costs a file written and parsed, so one input tries at most 16; the
        // seventeenth stops the loop. Kinds skipped for having no product count too.
        if (++asked > 16)
            break;
        // A kind the list offers without a product is the reader's own error.
        QDomElement product;
        try {
            product = converter.GetProductDescription(UT_String(extension));
        } catch (const DB_Exception&) {
            continue;
        }
        (void)UT_ConversionInitConfig::IsProductOfCurrentPlatform(product);
        (void)UT_ConversionInitConfig::FormatExtensions(product, QStringLiteral("*."));
        QUI_ConversionInterface::ConversionSettings settings;
        settings.toExtension = UT_String(extension);
        // The source is the list's first kind, so the first pass converts a kind to itself. Taking
        // front() is sound because the loop body runs only when the list has an entry.
        settings.fromExtension = UT_String(extensions.front());
        settings.projectPath = UT_String(QString::fromStdString(SettingsFolder()));
        try {
            // A refusal here does not end the pass: the settings are still written, with whatever
            // was filled in before the exception.
            converter.GetFramesSettings(settings.fromExtension, settings.toExtension, settings);
        } catch (const DB_Exception&) {
        }
        if (!converter.WriteConversionSettings(settings, PL_FileSpec(UT_String(QString::fromStdString(SettingsFolder())))))
            CvnFuzz::Fail("the settings file could not be written");
        QDomDocument written;
        QString why;
        if (!UT_XmlReader::ReadFile(QString::fromStdString(SettingsFolder() + "/conversion_settings.xml"), written,
                                    &why))
            CvnFuzz::Fail("the settings file written does not read back: " + why.toStdString());
        // The kind must survive XML escaping both ways: "x&y" has to come back as "x&y", not cut
        // or still escaped. If the element is missing, the attribute reads as an empty string,
        // which differs from every kind and so fails as well.
        if (written.documentElement().firstChildElement(QStringLiteral("toExtension")).attribute(QStringLiteral("value"))
            != extension)
            CvnFuzz::Fail("the settings file lost the target kind");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    // Covers a product with two kinds, one with no platform, one with two platforms, and a
    // frame-count list with an empty entry and a kind, skg, that no product here offers.
    CvnFuzz::WriteFile(base + "/products.xml",
                       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitConfig><ProductsList>\n"
                                   "  <Product><name>Sketch Pad</name><extension>wdpd;wdpx</extension>"
                                   "<platform>Mac</platform></Product>\n"
                                   "  <Product><name>Storyboard</name><extension>sbd</extension>"
                                   "<askNumberFrames>wdpd;;skg</askNumberFrames></Product>\n"
                                   "  <Product><name>Desk Tool</name><extension>dsk</extension>"
                                   "<platform>Windows</platform></Product>\n"
                                   "  <Product><name>Two Platforms</name><extension>two</extension>"
                                   "<platform>Mac;iOS</platform></Product>\n"
                                   "</ProductsList></InitConfig>\n"));
    // The product sits two elements deep with no ProductsList around it, and its kind holds an
    // escaped ampersand, which exercises the round trip of the settings file.
    CvnFuzz::WriteFile(base + "/nested_products.xml",
                       std::string("<InitConfig><a><b><Product><extension>x&amp;y</extension>"
                                   "<isCompressed>1</isCompressed></Product></b></a></InitConfig>"));
    return 0;
}
