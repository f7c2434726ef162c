/*
 * Covers the two XML files exchanged with the converter: the settings that are written for it and
 * the product list that is read from it. Settings are gathered by name and written out as one
 * element each. Product lookups all rest on a few small rules, namely that a value must occur
 * exactly once, that extension lists split at semicolons, and that names compare exactly. Lookups
 * that find nothing return an empty text or a null element, so callers can chain them without
 * checking each step. The last test fixes the spelling of the shared names.
 */
#include "Service/UtilitiesSrv/UT_ConversionInitConfig.h"
#include "Service/UtilitiesSrv/UT_SettingsConfig.h"

#include <QDomDocument>
#include <QDomImplementation>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns a document.
QDomDocument parse(const char* xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QByteArray(xml)));
    return document;
}

// A products list as the converter ships it.
const char* const kProducts = R"(<?xml version="1.0"?>
<InitConfig>
  <Products>
    <Product><name>Sketch Pad</name><extension>wdp;;wdpd</extension><platform>Mac</platform></Product>
    <Product><name>Storyboard</name><extension>skp</extension><askNumberFrames>wdp;skg</askNumberFrames></Product>
    <Product><name>Other Sketch</name><extension>wdpd</extension><platform>Windows</platform></Product>
  </Products>
</InitConfig>)";

// WriteConfig only adds children to the element it is given, so the document type and the root are
// made here. The whole text is returned so that a test can compare order, indentation and values
// at once.
QString written(const UT_SettingsConfig& config)
{
    // With a name but null public and system ids, the line comes out as just <!DOCTYPE
    // conversion_settings>.
    QDomDocument document(QDomImplementation().createDocumentType("conversion_settings", QString(), QString()));
    QDomElement root = document.createElement(XmlString::settingsMainNode);
    document.appendChild(root);
    config.WriteConfig(root);
    return document.toString(2);
}

} // namespace

TEST(UT_SettingsConfig, writes_one_element_per_setting_in_code_unit_order_of_the_names)
{
    UT_SettingsConfig config;
    config.AddConfig("b", QString("text"));
    config.AddConfig("A", true);
    config.AddConfig("a", -3);
    config.AddConfig("Off", false);
    // Repeating a name replaces its value, so five calls leave four settings. The plain literal
    // must also be kept as text: C++ prefers converting a character pointer to bool over building
    // a QString, which would store "1" if there were no overload for it.
    config.AddConfig("b", "later");

    // Order follows the character codes and not the order of the calls: "A" is 65, "O" 79, "a" 97
    // and "b" 98. Capitals thus come before all small letters, and true and false are written as 1
    // and 0.
    EXPECT_EQ(written(config).toStdString(), "<!DOCTYPE conversion_settings>\n"
                                             "<converterSettings>\n"
                                             "  <A value=\"1\"/>\n"
                                             "  <Off value=\"0\"/>\n"
                                             "  <a value=\"-3\"/>\n"
                                             "  <b value=\"later\"/>\n"
                                             "</converterSettings>\n");
    // Writing leaves the list as it was.
    EXPECT_EQ(config.Settings().size(), 4);
}

TEST(UT_ConversionInitConfig, extension_lists_split_at_semicolons_and_compare_exactly)
{
    EXPECT_TRUE(UT_ConversionInitConfig::IsExtensionInList("wdp;;wdpd", "wdpd"));
    EXPECT_TRUE(UT_ConversionInitConfig::IsExtensionInList("wdp;;wdpd", "wdp"));
    EXPECT_FALSE(UT_ConversionInitConfig::IsExtensionInList("wdp;wdpd", "WDP"));
    // A part of an entry is not a match, which a plain substring search would get wrong.
    EXPECT_FALSE(UT_ConversionInitConfig::IsExtensionInList("wdp;wdpd", "wd"));
    EXPECT_FALSE(UT_ConversionInitConfig::IsExtensionInList("", "wdp"));
    // Splitting an empty list must not produce an empty entry that then matches an empty
    // extension.
    EXPECT_FALSE(UT_ConversionInitConfig::IsExtensionInList("", ""));
}

TEST(UT_ConversionInitConfig, a_value_reads_only_when_exactly_one_element_holds_it)
{
    const QDomDocument doc = parse("<r><p><name>one</name><x>1</x><x>2</x><deep><y>why</y></deep></p></r>");
    const QDomElement p = doc.documentElement().firstChildElement("p");
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(p, "name"), "one");
    // "y" lies inside "deep", so the search covers all descendants and not just direct children.
    // That is why a name used again further down also counts as a duplicate.
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(p, "y"), "why");
    // Two matches give an empty text, not the first one. The caller cannot tell this from an
    // absent element or from a null parent, which also gives an empty text.
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(p, "x"), "");
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(p, "absent"), "");
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(QDomElement(), "name"), "");
}

TEST(UT_ConversionInitConfig, the_compatibility_list_joins_every_extension_text)
{
    // The texts are joined as they stand, so the empty part in "wdp;;wdpd" remains and "wdpd"
    // appears twice. This does no harm to IsExtensionInList, which looks for a whole entry.
    EXPECT_EQ(UT_ConversionInitConfig::GetProductCompatibilityList(parse(kProducts)), "wdp;;wdpd;skp;wdpd");
    EXPECT_EQ(UT_ConversionInitConfig::GetProductCompatibilityList(parse("<r><Product/></r>")), "");
    EXPECT_EQ(UT_ConversionInitConfig::GetProductCompatibilityList(QDomDocument()), "");
    // An empty extension element still takes its place in the join, hence the leading semicolon. A
    // product without the element, as in the check before, adds nothing.
    EXPECT_EQ(UT_ConversionInitConfig::GetProductCompatibilityList(
                  parse("<r><Product><extension/></Product><Product><extension>skp</extension></Product></r>")),
              ";skp");
}

// The platform is compared as one whole text and not split like an extension list: "MaciOS" is
// accepted but "Mac;iOS" is not. Case matters as well, so "mac" is refused.
TEST(UT_ConversionInitConfig, products_are_offered_by_their_platform_text)
{
    struct Row
    {
        const char* platform;
        bool offered;
    };
    const Row rows[] = {
        {nullptr, true},  {"", true},         {"Mac", true},  {"iOS", true},
        {"MaciOS", true}, {"Windows", false}, {"mac", false}, {"Mac;iOS", false},
    };
    for (const Row& row : rows) {
        QString xml = "<Product><name>n</name>";
        // A null pointer leaves the element out, while an empty text writes an empty element. Both
        // mean that the product is not tied to a platform, and it is offered.
        if (row.platform)
            xml += QString("<platform>%1</platform>").arg(row.platform);
        xml += "</Product>";
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(xml));
        EXPECT_EQ(UT_ConversionInitConfig::IsProductOfCurrentPlatform(doc.documentElement()), row.offered)
            << (row.platform ? row.platform : "(no platform element)");
    }
}

TEST(UT_ConversionInitConfig, extensions_are_formatted_with_a_prefix_each)
{
    const QDomDocument doc = parse(kProducts);
    const QDomElement first = UT_ConversionInitConfig::GetProduct(doc, "wdp");
    // The prefix goes before every extension, including the first, so the result begins with a
    // space. The empty part between the two semicolons is dropped and leaves no bare " *." behind.
    EXPECT_EQ(UT_ConversionInitConfig::FormatExtensions(first, " *."), " *.wdp *.wdpd");
    EXPECT_EQ(UT_ConversionInitConfig::FormatExtensions(QDomElement(), " *."), "");
}

TEST(UT_ConversionInitConfig, the_first_product_listing_an_extension_is_found)
{
    const QDomDocument doc = parse(kProducts);
    // Two products list "wdpd", and document order decides: "Sketch Pad" comes before "Other
    // Sketch". Reordering the products file can therefore change which product is found.
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(UT_ConversionInitConfig::GetProduct(doc, "wdpd"), "name"),
              "Sketch Pad");
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(UT_ConversionInitConfig::GetProduct(doc, "skp"), "name"),
              "Storyboard");
    // An unknown extension gives a null element, which GetStringValue and FormatExtensions both
    // accept and answer with an empty text.
    EXPECT_TRUE(UT_ConversionInitConfig::GetProduct(doc, "pdf").isNull());
    // A product with two extension lists is passed over.
    const QDomDocument twice = parse("<r><Product><extension>a</extension><extension>b</extension></Product>"
                                     "<Product><name>second</name><extension>a</extension></Product></r>");
    // The first product does list "a", but its two extension elements break the rule that a value
    // must occur exactly once, so the search goes on to the next product.
    EXPECT_EQ(UT_ConversionInitConfig::GetStringValue(UT_ConversionInitConfig::GetProduct(twice, "a"), "name"),
              "second");
}

// XML names are case-sensitive and the converter matches these texts literally, so the mixed
// styles, such as "projectpath" beside "toExtension", must be kept exactly. A C++ constant may be
// renamed freely, but its text may not change on one side alone.
TEST(ConverterVocabulary, the_names_shared_with_the_converter)
{
    // The table holds addresses, so each check reads the shared constant itself and not a copy.
    const std::pair<const QString*, const char*> names[] = {
        {&XmlString::settingsFileName, "conversion_settings.xml"},
        {&XmlString::resourceFolder, "Resources"},
        {&XmlString::initFileName, "InitConfig.xml"},
        {&XmlString::settingsMainNode, "converterSettings"},
        {&XmlString::versionNumberFileName, "FileConverter_version_number.xml"},
        {&InitTag::main, "InitConfig"},
        {&InitTag::productsList, "ProductsList"},
        {&InitTag::product, "Product"},
        {&InitTag::name, "name"},
        {&InitTag::extension, "extension"},
        {&InitTag::type, "type"},
        {&InitTag::compressed, "isCompressed"},
        {&InitTag::fixedLevels, "fixedDrawingLevels"},
        {&InitTag::platform, "platform"},
        {&InitTag::askFrames, "askNumberFrames"},
        {&InitTag::CanImportDesktopProduct, "importDesktopProduct"},
        {&SettingTag::projectPath, "projectpath"},
        {&SettingTag::toExtension, "toExtension"},
        {&SettingTag::fromExtension, "fromExtension"},
        {&SettingTag::nbOfFrames, "nbOfFrames"},
        {&SettingTag::defaultFrameRate, "DefaultFrameRate"},
        {&SettingTag::canevasWidth, "DefaultCameraWidth"},
        {&SettingTag::canevasHeight, "DefaultCameraHeight"},
        {&SettingTag::startDrawingLevels, "StartupNumberOfDrawingLevels"},
        {&SettingTag::startBitmapLevels, "StartupNumberOfBitmapLevels"},
        {&SettingTag::startPageLevels, "StartupNumberOfPageLevels"},
        {&SettingTag::adjustSoundLength, "AdjustSoundFrameLengthFromFPS"},
        {&SettingTag::onePageElPerPage, "OnePageElementPerPage"},
        {&SettingTag::textToolEnabled, "TextToolEnabled"},
        {&SettingTag::fixedCanevasSize, "FixedCanevasSize"},
        {&SettingTag::iosProjPath, "iosProjPath"},
        {&SettingTag::buildNumber, "buildNumber"},
        {&SettingTag::errorCode, "ErrorCode"},
        {&SettingTag::language, "language"},
        {&PlatformString::Win, "Windows"},
        {&PlatformString::Mac, "Mac"},
        {&PlatformString::iOS, "iOS"},
        {&ProjectCategory::Anime, "Anime"},
        {&ProjectCategory::Comic, "Comic"},
        {&ProjectCategory::Mobile, "Mobile"},
    };
    for (const auto& [constant, text] : names)
        EXPECT_EQ(*constant, QString::fromLatin1(text));
}
