#pragma once

// Start-up steps of main() that tests exercise too.

#include <QString>

class CVNApplication;
class UT_String;

// Installs the product's core, GUI and string configurations, each replacing
// the one before and filling its tables, and lets the lower layers read the
// entries they need.
void CVNInstallConfigurations();

// Installs what lower layers reach through interfaces of their own: the
// class of the projects' level display settings, the exposure sheet's grid
// helpers, its frame-preview cache and the cache's frame renderer, the maker
// of the OpenGL back-end, the renderers, the colour register, the drawings'
// self-merge and the template library.
void CVNInstallResourceServices();

// Everything main() installs before the application object exists: the two
// steps above, the widgets' localiser and the program's form classes and the
// image codecs; then, once the application object exists, the fonts. The
// whole-program tests start the same way.
void CVNInstallProgramServices();
void CVNInstallApplicationServices();

// What main() does with the application object before the event loop: the
// organisation and application names, the program's style, the Qt plug-in
// folder, the signing identity, the application services, the questions of
// the document converter, the start-up (`ManageStartup`) and the skin's
// style sheet. The start-up benchmark starts the program the same way.
void CVNStartApplication(CVNApplication& app);

// What main() does once the event loop has ended with `result`: the sound
// engine stops; after a Quit that stored everything, the process ends at
// once (once the background work queued is done), unless the program owns
// the clipboard, which Qt hands on to the desktop as the program goes.
// Otherwise, and under the leak checker, it returns `result` for the
// teardown. The start-up benchmark ends its children the same way.
int CVNEndApplication(CVNApplication& app, int result);

// The Qt plug-in folder of the installed program: one folder above the
// program's, "qt/plugins"; empty when there is no such folder.
QString CVNQtPluginFolder(const QString& applicationFolder);

// Applies the style sheet whose file is `path` to the application; when no
// listed sheet has that path, the one named "Default_mac", else the first
// listed; with no sheets at all an empty sheet. An empty path does nothing.
void CVNApplyStyleSheet(const UT_String& path);

// The cache type numbers of the cacheable kinds: bitmap buffers, shaders and
// cached platform images.
constexpr int kCVNBitmapBufferCacheType = 1;
constexpr int kCVNShaderCacheType = 2;
constexpr int kCVNPlatformImageCacheType = 3;

// Gives the cacheable kinds their cache type numbers and the memory cache its
// limits: each kind's cache first 1000 bytes, then an equal share of the
// total bytes.
void CVNSetUpCaches(long totalBytes);
