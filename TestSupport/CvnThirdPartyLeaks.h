#pragma once

// Memory that the libraries under the tests keep until the process ends:
// not our leaks, so LeakSanitizer leaves them out of its reports. Every
// program that can run under it (the test mains, the fuzzers and their
// replays, fuzz/FuzzLeaks.cpp) returns this list from
// __lsan_default_suppressions and includes this header once;
// a program that LeakSanitizer does not watch never reads it. Each entry
// names whose memory it is.

#if defined(__SANITIZE_ADDRESS__)
#define CVN_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CVN_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef CVN_KEEP_LIBRARIES_LOADED
// LeakSanitizer names a leak's library only while it is loaded, and Mesa
// unloads its driver before the report: under the sanitizer no library is
// unloaded, so the list can name the driver.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

inline const char* CvnThirdPartyLeaks()
{
    return
        // Qt's platform plug-ins keep a few screen objects until exit.
        "leak:libqoffscreen.so\n"
        "leak:QScreen::QScreen\n"
        "leak:QPlatformScreen\n"
        "leak:QWindowSystemInterface\n"
        // Qt 5.15's JSON parser leaks a little on an object with a repeated
        // key (a damaged settings file); nothing of ours holds the memory.
        "leak:QJsonDocument::fromJson\n"
        // fontconfig's caches, filled as Qt looks fonts up.
        "leak:libfontconfig.so\n"
        // libdbus's connection data, kept by Qt's platform services.
        "leak:libdbus-1.so\n"
        // SANE's test backend keeps a scan buffer past sane_exit.
        "leak:libsane-test.so\n"
        // Mesa's software OpenGL (the canvases' shared context).
        "leak:libGLX_mesa.so\n"
        "leak:swrast_dri.so\n"
        "leak:libLLVM-15.so\n";
}
