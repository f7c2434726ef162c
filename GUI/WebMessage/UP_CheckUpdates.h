#pragma once

// UP_CheckUpdates: the question for a newer version of the program. This
// build has no update server, so the answer is always that no newer version
// is known; the user hears of it unless the check was asked to be silent.

class QWidget;

class UP_CheckUpdates
{
public:
    // Returns whether a newer version is known (never, in this build).
    static bool CheckForUpdates(QWidget* parent, bool silent, bool automatic);
};
