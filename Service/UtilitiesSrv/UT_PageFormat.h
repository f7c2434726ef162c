#pragma once

// The paper formats of page-based projects (comic strips, printed pages):
// size in millimetres for either orientation, display text, printer page
// size, the camera view that shows such a page, and the default page
// template of the two everyday formats.

#include "Service/UtilitiesSrv/UT_PageFormatTypes.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPageSize>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class UT_PageFormat : public UT_PageFormatTypes
{
public:
    UT_PageFormat(eFormat format, eOrientation orientation);
    virtual ~UT_PageFormat() = default;

    eFormat format() const { return m_format; }
    eOrientation orientation() const { return m_orientation; }
    QSize size() const { return QSize(m_width, m_height); }
    void setFormat(eFormat format);
    void setOrientation(eOrientation orientation);
    // After the custom size preferences changed.
    void refreshSize();

    QPageSize::PageSizeId getQTformat() const;
    UT_String getDefaultPagePath() const;

    static QString getPageFormatText(eFormat format);
    static QString getPageFormatText(eFormat format, eOrientation orientation);
    static QSize sizeForCameraView(eFormat format, eOrientation orientation);

    // The formats offered to the user, filled on first use from the
    // configuration's default formats.
    static const std::vector<eFormat>& getList();
    // The configuration installs where the default formats come from
    // (Letter, A4 and custom unless it says otherwise).
    static void SetDefaultFormatsProvider(std::function<void(std::vector<eFormat>&)> provider);
    static void ResetListForTesting();

private:
    eFormat m_format;
    eOrientation m_orientation;
    int m_width = 0;
    int m_height = 0;

    static std::vector<eFormat> _pageFormatsManager;
};
