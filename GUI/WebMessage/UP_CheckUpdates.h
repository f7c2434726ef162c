#pragma once

// UP_CheckUpdates: the question for a newer version of the program. This
// build has no update server, so the answer is always that no newer version
// is known; the user hears of it unless the check was asked to be silent.

#include <functional>

class QWidget;

class UP_CheckUpdates
{
public:
    // Returns whether a newer version is known (never, in this build).
    static bool CheckForUpdates(QWidget* parent, bool silent, bool automatic);

    // Stands in for the check in tests; returns the one it replaces. An
    // empty function restores the real one.
    using Check = std::function<bool(QWidget* parent, bool silent, bool automatic)>;
    static Check SetCheckForTesting(Check check);
};
