#pragma once

// The file fields of the export, snapshot and print dialogs: they show the
// output file as a local path ("/home/user/Videos/clip.mov") and take a
// path the user types ("~" for the home folder, a relative path from the
// folder of the file shown). A folder that does not exist is created when
// the user agrees, or the dialog says why it cannot be.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QString>

namespace EX_FileField {

// The text the field shows for the file.
QString Text(const PL_FileSpec& file);
// The file the typed text names; `current` is the file the field showed.
// An empty specification when the text names no file.
PL_FileSpec Parse(const QString& text, const PL_FileSpec& current);
// True when the file's folder exists, or has just been made after the
// user agreed; otherwise the user was told (or declined) and false comes
// back.
bool EnsureFolder(const PL_FileSpec& file);

} // namespace EX_FileField
