/*
 * Hands out the whiteboard kit: Create asks the factory that SetFactory last stored, shared by the
 * whole process, and falls back to the base class, whose calls do nothing, when none is set.
 */
#include "Platform/Whiteboard/CSBSDK2.h"

namespace {
CSBSDK2::Factory& InstalledFactory()
{
    static CSBSDK2::Factory factory;
    return factory;
}
} // namespace

CSBSDKWnd::CSBSDKWnd(float a, float b, float c, float d)
    : m_a(a)
    , m_b(b)
    , m_c(c)
    , m_d(d)
{}

void CSBSDKWnd::SetWindowRect(float a, float b, float c, float d)
{
    m_a = a;
    m_b = b;
    m_c = c;
    m_d = d;
}

std::unique_ptr<CSBSDK2> CSBSDK2::Create(bool flag)
{
    if (InstalledFactory())
        return InstalledFactory()(flag);
    return std::make_unique<CSBSDK2>();
}

void CSBSDK2::SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}
