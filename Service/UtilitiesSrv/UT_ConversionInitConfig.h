#pragma once

// Readers of the external converter's products list ("InitConfig.xml"):
// every "Product" element names one document kind the converter handles,
// with ";"-separated extensions (no dots).

#include "Service/UtilitiesSrv/UT_SettingsConfig.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class UT_ConversionInitConfig
{
public:
    // The text of the one element named tag below element; empty when the
    // element is null or holds none or several of them.
    static QString GetStringValue(const QDomElement& element, const QString& tag);
    // Whether one ";"-separated piece of list equals extension (case-sensitive).
    static bool IsExtensionInList(const QString& list, const QString& extension);
    // All "extension" texts of the document joined by ";".
    static QString GetProductCompatibilityList(const QDomDocument& products);
    // True for a product without platform text, or whose text lies within
    // the names of this system's platforms.
    static bool IsProductOfCurrentPlatform(const QDomElement& product);
    // prefix before each extension of the product, concatenated.
    static QString FormatExtensions(const QDomElement& product, const QString& prefix);
    // The first product listing extension; a null element when none does.
    static QDomElement GetProduct(const QDomDocument& products, const QString& extension);
};
