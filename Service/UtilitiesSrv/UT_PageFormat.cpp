/*
 * Answers questions about a paper format's size, name, printer page and camera view, mostly from
 * one table of portrait measures, and swaps the sides for landscape. A page object caches its size
 * in millimetres: the constructor and both setters end in refreshSize(), so format, orientation
 * and size stay in step. The custom format takes its measures from the user preferences instead of
 * the table. The list of offered formats is shared by the whole program and built on first
 * request.
 */
#include "Service/UtilitiesSrv/UT_PageFormat.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>

std::vector<UT_PageFormat::eFormat> UT_PageFormat::_pageFormatsManager;

namespace {

struct FormatRow
{
    const char* text;
    int width, height; // millimetres, portrait
    QPageSize::PageSizeId printer;
};

// Indexed directly by eFormat, so the rows must keep the order of the enumeration, with the custom
// row last: eA4 is 6 and finds the 210 x 297 row.
const FormatRow kFormats[] = {
    {QT_TRANSLATE_NOOP("QObject", "Legal"), 216, 356, QPageSize::Legal},
    {QT_TRANSLATE_NOOP("QObject", "Letter"), 216, 279, QPageSize::Letter},
    {QT_TRANSLATE_NOOP("QObject", "A0"), 841, 1189, QPageSize::A0},
    {QT_TRANSLATE_NOOP("QObject", "A1"), 594, 841, QPageSize::A1},
    {QT_TRANSLATE_NOOP("QObject", "A2"), 420, 594, QPageSize::A2},
    {QT_TRANSLATE_NOOP("QObject", "A3"), 297, 420, QPageSize::A3},
    {QT_TRANSLATE_NOOP("QObject", "A4"), 210, 297, QPageSize::A4},
    {QT_TRANSLATE_NOOP("QObject", "A5"), 148, 210, QPageSize::A5},
    {QT_TRANSLATE_NOOP("QObject", "Comic"), 200, 75, QPageSize::Custom},
    {QT_TRANSLATE_NOOP("QObject", "ComicFP"), 99, 112, QPageSize::Custom},
    {QT_TRANSLATE_NOOP("QObject", "Custum"), 0, 0, QPageSize::Custom},
};

constexpr double kCustomCameraScale = 0.339;

const FormatRow& Row(UT_PageFormat::eFormat format)
{
    // Values outside the enumeration, such as -1 or 11, land on the custom row, which keeps the
    // index inside the table.
    const int i = format < 0 || format > UT_PageFormat::eCustom ? int(UT_PageFormat::eCustom) : int(format);
    return kFormats[i];
}

bool IsCustom(UT_PageFormat::eFormat format)
{
    return format >= UT_PageFormat::eCustom || format < 0;
}

int CustomPref(const char* key)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    // Gives 0 when no preference access is installed or nothing is stored under the key, so a
    // custom page can measure 0 x 0.
    return prefs ? prefs->LoadUserPref(UT_String("PageFormat"), UT_String(key), 0) : 0;
}

// Landscape swaps every format but the custom one itself (a value above it does swap).
QSize Oriented(UT_PageFormat::eFormat format, UT_PageFormat::eOrientation orientation, int w, int h)
{
    if (orientation == UT_PageFormat::eLandscape && format != UT_PageFormat::eCustom)
        return QSize(h, w);
    return QSize(w, h);
}

std::function<void(std::vector<UT_PageFormat::eFormat>&)>& Provider()
{
    // Built on the first call, so a provider can be installed even while static objects of other
    // files are still being constructed.
    static std::function<void(std::vector<UT_PageFormat::eFormat>&)> provider;
    return provider;
}

} // namespace

UT_PageFormat::UT_PageFormat(eFormat format, eOrientation orientation)
    : m_format(format)
    , m_orientation(orientation)
{
    refreshSize();
}

void UT_PageFormat::setFormat(eFormat format)
{
    m_format = format;
    refreshSize();
}

void UT_PageFormat::setOrientation(eOrientation orientation)
{
    m_orientation = orientation;
    refreshSize();
}

void UT_PageFormat::refreshSize()
{
    int w = Row(m_format).width;
    int h = Row(m_format).height;
    // The table holds 0 x 0 for the custom format, so both sides must come from the preferences.
    // The object keeps what it reads here until the next refresh.
    if (IsCustom(m_format)) {
        w = CustomPref("CustomWidth");
        h = CustomPref("CustomHeight");
    }
    const QSize s = Oriented(m_format, m_orientation, w, h);
    m_width = s.width();
    m_height = s.height();
}

QPageSize::PageSizeId UT_PageFormat::getQTformat() const
{
    return IsCustom(m_format) ? QPageSize::Custom : Row(m_format).printer;
}

UT_String UT_PageFormat::getDefaultPagePath() const
{
    const bool portrait = m_orientation == ePortrait;
    if (m_format == eA4)
        return UT_String(portrait ? "Templates/Pages/A4Portrait.tpo" : "Templates/Pages/A4Landscape.tpo");
    if (m_format == eLetter)
        return UT_String(portrait ? "Templates/Pages/LetterPortrait.tpo" : "Templates/Pages/LetterLandscape.tpo");
    return {};
}

QString UT_PageFormat::getPageFormatText(eFormat format)
{
    return QCoreApplication::translate("QObject", Row(format).text);
}

QString UT_PageFormat::getPageFormatText(eFormat format, eOrientation orientation)
{
    const QString text = getPageFormatText(format);
    if (orientation == ePortrait)
        return text + " - " + QCoreApplication::translate("QObject", "Portrait");
    if (orientation == eLandscape)
        return text + " - " + QCoreApplication::translate("QObject", "Landscape");
    return text;
}

QSize UT_PageFormat::sizeForCameraView(eFormat format, eOrientation orientation)
{
    // This view serves every format except A4 and custom.
    int w = 640, h = 823;
    if (format == eA4) {
        w = 622;
        h = 888;
    } else if (IsCustom(format)) {
        // The cast truncates: a custom width of 100 gives 100 / 0.339 = 294.98, hence 294.
        w = int(CustomPref("CustomWidth") / kCustomCameraScale);
        h = int(CustomPref("CustomHeight") / kCustomCameraScale);
    }
    return Oriented(format, orientation, w, h);
}

const std::vector<UT_PageFormat::eFormat>& UT_PageFormat::getList()
{
    // An empty list means not yet filled, so a provider that adds nothing is asked again at the
    // next call. One installed after the list was filled has no effect until the list is cleared.
    if (_pageFormatsManager.empty()) {
        if (Provider())
            Provider()(_pageFormatsManager);
        else
            _pageFormatsManager = {eLetter, eA4, eCustom};
    }
    return _pageFormatsManager;
}

void UT_PageFormat::SetDefaultFormatsProvider(std::function<void(std::vector<eFormat>&)> provider)
{
    Provider() = std::move(provider);
}

void UT_PageFormat::ResetListForTesting()
{
    _pageFormatsManager.clear();
}
