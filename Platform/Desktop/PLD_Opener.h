#pragma once

// PLD_Opener: hands addresses to the desktop (the user's browser, or the
// default application of a document). Only web addresses (http, https) and
// local files that exist and are neither executable nor launcher (".desktop")
// files are handed on: addresses
// can come from outside the program, and the desktop's opener would run a
// program or a launcher file it is given. Tests install a recorder.

#include <QUrl>

#include <functional>

namespace PLD_Opener {

// Whether the address may be opened.
bool IsOpenable(const QUrl& url);

// Opens an openable address; false when refused or when the desktop fails.
bool Open(const QUrl& url);

// Replaces the desktop for the openable addresses (null: the desktop again);
// returns the one before.
using Handler = std::function<bool(const QUrl&)>;
Handler SetHandlerForTesting(Handler handler);

} // namespace PLD_Opener
