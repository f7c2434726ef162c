/*
 * Stores the preferences instance and hands the parent to QObject for ownership.
 */
#include "GUI/Windows/GUT_LanguageMenuHandler.h"

#include "GUI/Resources/PR_Preferences.h"

GUT_LanguageMenuHandler::GUT_LanguageMenuHandler(QObject* parent)
    : QObject(parent)
    , m_preferences(PR_Preferences::GetInstance())
{}
