/*
 * Keeps one shared host pointer that is never null.
 */
#include "GUI/Documents/CVNDocumentHost.h"

namespace {
CVNDocumentHost g_plainHost;
CVNDocumentHost* g_host = &g_plainHost;
} // namespace

void CVNDocumentHost::Install(CVNDocumentHost* host)
{
    // The pointer is borrowed: host must outlive its installation.
    g_host = host ? host : &g_plainHost;
}

CVNDocumentHost& CVNDocumentHost::Get()
{
    return *g_host;
}
