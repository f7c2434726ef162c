/*
 * Finds products in a parsed XML document and reads their fields. GetProduct picks the element for
 * an extension; IsProductOfCurrentPlatform and FormatExtensions take such an element and read it
 * through GetStringValue. No state is kept, and absent data comes back as an empty string or a
 * null element.
 */
#include "Service/UtilitiesSrv/UT_ConversionInitConfig.h"

#include <QDomNodeList>
#include <QStringList>

namespace {

QStringList splitList(const QString& list)
{
    // Skipping empty parts makes "a;;b;" yield a and b, so an empty extension never matches.
    // Spaces are not trimmed.
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

QString UT_ConversionInitConfig::GetStringValue(const QDomElement& element, const QString& tag)
{
    if (element.isNull())
        return QString();
    // Searches all descendants, not just direct children.
    const QDomNodeList found = element.elementsByTagName(tag);
    if (found.count() != 1)
        return QString();
    return found.item(0).toElement().text();
}

bool UT_ConversionInitConfig::IsExtensionInList(const QString& list, const QString& extension)
{
    return splitList(list).contains(extension, Qt::CaseSensitive);
}

QString UT_ConversionInitConfig::GetProductCompatibilityList(const QDomDocument& products)
{
    QString result;
    const QDomNodeList extensions = products.elementsByTagName(InitTag::extension);
    for (int i = 0; i < extensions.count(); ++i)
        result += extensions.item(i).toElement().text() + QLatin1Char(';');
    result.chop(1);
    return result;
}

bool UT_ConversionInitConfig::IsProductOfCurrentPlatform(const QDomElement& product)
{
    const QString platform = GetStringValue(product, InitTag::platform);
    // The product's text is sought as a substring of the joined names, not the reverse. A repeated
    // platform tag also reads as empty and so passes.
    return platform.isEmpty() || (PlatformString::Mac + PlatformString::iOS).contains(platform, Qt::CaseSensitive);
}

QString UT_ConversionInitConfig::FormatExtensions(const QDomElement& product, const QString& prefix)
{
    QString result;
    // No separator is added: prefix " *." turns "a;b" into " *.a *.b".
    for (const QString& extension : splitList(GetStringValue(product, InitTag::extension)))
        result += prefix + extension;
    return result;
}

QDomElement UT_ConversionInitConfig::GetProduct(const QDomDocument& products, const QString& extension)
{
    const QDomNodeList all = products.elementsByTagName(InitTag::product);
    for (int i = 0; i < all.count(); ++i) {
        const QDomElement product = all.item(i).toElement();
        const QDomNodeList lists = product.elementsByTagName(InitTag::extension);
        if (lists.count() == 1 && IsExtensionInList(lists.item(0).toElement().text(), extension))
            return product;
    }
    return QDomElement();
}
