#include "Service/Templates/QV_TemplateResources.h"

#include <utility>

namespace {
QV_TemplateResources* g_installed = nullptr;
}

QV_TemplateResources& QV_TemplateResources::Get()
{
    static QV_TemplateResources none;
    return g_installed ? *g_installed : none;
}

QV_TemplateResources* QV_TemplateResources::Install(QV_TemplateResources* resources)
{
    return std::exchange(g_installed, resources);
}
