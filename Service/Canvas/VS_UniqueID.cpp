#include "Service/Canvas/VS_UniqueID.h"

namespace {
uint32_t g_lastId = 0;
}

VS_UniqueID::VS_UniqueID()
    : m_value(++g_lastId)
{}

void VS_UniqueID::ResetForTests()
{
    g_lastId = 0;
}
