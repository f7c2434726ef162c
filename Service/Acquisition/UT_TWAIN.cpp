#include "Service/Acquisition/UT_TWAIN.h"

namespace {

UT_TWAIN::Maker g_twainMaker = nullptr;

} // namespace

std::unique_ptr<UT_TWAIN> UT_TWAIN::CreateInstance()
{
    return g_twainMaker ? g_twainMaker() : nullptr;
}

void UT_TWAIN::UseMakerForTests(Maker maker)
{
    g_twainMaker = maker;
}
