#pragma once

// PR_PrefsRend: the onion-skin settings kept from one run to the next:
// whether the onion skin shows, and how many drawings before and after the
// current one. The onion-skin commands and the preferences dialog change the
// members in memory; start-up loads them once and quitting stores them.

#include <memory>

class PR_PrefsRend
{
public:
    static PR_PrefsRend* GetInstance();
    // Deletes the instance without storing (program exit, tests).
    static void DeleteInstance();
    // A separate object with the settings a fresh account reads; the store
    // is left unread.
    static std::unique_ptr<PR_PrefsRend> MakeDefaults();
    virtual ~PR_PrefsRend();

    // The counts to show. When the product fixes the counts (core flag 14
    // true or absent) they are core integers 6 and 7 (0 when absent),
    // whatever the user chose.
    int OnionSkinPrev() const;
    int OnionSkinNext() const;

    void LoadAllPreferences();
    // Nothing is written before the values were loaded.
    void StoreAllPreferences();

    int onionSkinEnabled = 1; // non-zero: shown
    int onionSkinPrev;
    int onionSkinNext;

private:
    PR_PrefsRend();
    PR_PrefsRend(const PR_PrefsRend&) = delete;
    PR_PrefsRend& operator=(const PR_PrefsRend&) = delete;

    bool m_loaded = false;
};
