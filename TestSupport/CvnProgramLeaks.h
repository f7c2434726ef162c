#pragma once

// Memory that Qt keeps until the program ends, when the tests run the
// program itself as a child process under LeakSanitizer: the list that the
// child reads from a file (LSAN_OPTIONS suppressions). Each entry names the
// Qt function that made the memory (the sanitizer's fast stacks reach it);
// only libraries without symbols are named whole. Each entry names whose
// memory it is.

inline const char* CvnProgramThirdPartyLeaks()
{
    return
        // The platform plug-in's screen, cursor and event dispatcher, made
        // while Qt sets its platform up and kept until exit.
        "leak:QGuiApplicationPrivate::createPlatformIntegration\n"
        "leak:QGuiApplicationPrivate::createEventDispatcher\n"
        // What that screen holds, as the test programs' list names it: the
        // report names each of its blocks on its own.
        "leak:libqoffscreen.so\n"
        "leak:QScreen::QScreen\n"
        "leak:QPlatformScreen\n"
        "leak:QWindowSystemInterface\n"
        // Qt's legacy QGLContext keeps the QOpenGLContext it made where no
        // OpenGL context can be created (the offscreen platform), though the
        // widgets that own the QGLContexts are deleted.
        "leak:QGLContext::chooseContext\n"
        // On X11: libdbus's read buffers of the connection Qt's D-Bus thread
        // keeps open, and Mesa's software OpenGL, whose driver is unloaded
        // before the report so that its stacks end in Mesa's GLX library.
        "leak:libdbus-1.so\n"
        "leak:libGLX_mesa.so\n"
        // Mesa's llvmpipe keeps what its one-time set-up (pthread_once) made;
        // its library is gone by the report, so the set-up names it.
        "leak:__pthread_once_slow\n";
}
