/*
 * Keeps one owned localiser behind a static pointer that Instance fills on first demand and
 * Register swaps.
 */
#include "GUI/Widgets/KLV_Localizer.h"

KLV_Localizer* KLV_Localizer::_instance = nullptr;

KLV_Localizer::~KLV_Localizer() = default;

QString KLV_Localizer::GetString(const QString& key) const
{
    return key;
}

QString KLV_Localizer::GetResourcePath(const QString& name) const
{
    return name;
}

QString KLV_Localizer::GetHelpString(const QString& key) const
{
    return key;
}

void KLV_Localizer::Register(KLV_Localizer* localizer)
{
    // Registering the installed object again must not delete it.
    if (localizer == _instance)
        return;
    KLV_Localizer* previous = _instance;
    // Stored before the delete, so Instance cannot return the dying object.
    _instance = localizer;
    delete previous;
}

KLV_Localizer* KLV_Localizer::Instance()
{
    if (!_instance)
        Register(new KLV_Localizer);
    return _instance;
}
