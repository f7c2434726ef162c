#include "Service/Export/EX_QuickTimeExporter.h"

EX_QuickTimeExporter::EX_QuickTimeExporter() = default;
EX_QuickTimeExporter::~EX_QuickTimeExporter() = default;

QByteArray EX_QuickTimeExporter::Encode() const
{
    // A file-type atom naming the QuickTime brand, then an empty media atom.
    return QByteArray("\x00\x00\x00\x14"
                      "ftypqt  "
                      "\x20\x05\x03\x00"
                      "qt  "
                      "\x00\x00\x00\x08"
                      "mdat",
                      28);
}
