#pragma once

#include <QString>

namespace CvnTestFonts {

// The family "DejaVu Sans", added to the font database from its file, so
// that layouts repeat on every machine. Empty, with the reason in why, when
// the font is missing.
QString DejaVuSans(QString* why = nullptr);

// True when this program's fontconfig lists only the DejaVu folder (a
// fonts.conf written at load; see CvnTestFonts.cpp).
bool OnlyDejaVu();

} // namespace CvnTestFonts

// Fails the current test (and returns from it) without DejaVu Sans, naming
// the package that provides it.
#define CVN_REQUIRE_DEJAVU_SANS()                                                                                 \
    do {                                                                                                          \
        QString why_;                                                                                             \
        if (CvnTestFonts::DejaVuSans(&why_).isEmpty())                                                            \
            FAIL() << why_.toStdString();                                                                         \
    } while (false)
