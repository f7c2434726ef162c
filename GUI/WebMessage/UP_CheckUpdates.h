#pragma once

// UP_CheckUpdates: the question for a newer build of the program. A
// progress dialog asks the update server; an offered update is shown with
// its change log, and its package is saved where the user chooses (never
// opened), or its page is opened in the browser.

#include <functional>

class QWidget;

class UP_CheckUpdates
{
public:
    // The build number the server compares its updates with.
    static constexpr const char* kBuildNumber = "19051";

    // `startHidden`: the progress dialog comes into view only when the
    // check takes longer than 1.5 s; `quiet`: no message when nothing is
    // offered.
    static void CheckForUpdates(QWidget* parent, bool startHidden, bool quiet);

    // Stands in for the check in tests; returns the one it replaces. An
    // empty function restores the real one.
    using Check = std::function<void(QWidget* parent, bool startHidden, bool quiet)>;
    static Check SetCheckForTesting(Check check);
};
