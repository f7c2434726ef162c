// The recogniser's resources fed from outside: the first byte chooses which
// one the rest replaces (model list, a mouth model definition, the bigram,
// the grammar); the recogniser loads them through its adaptor, and when they
// load it decodes a short chunk. A damaged resource must end in the
// recogniser's own error, never a crash, and leave nothing behind.

#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncData.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"reclist", "A", "bigram", "network"};

std::string Shipped(const char* name)
{
    std::size_t count = 0;
    const LipSyncData::Resource* table = LipSyncData::Resources(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::string(table[i].name) == name)
            return std::string(static_cast<const char*>(table[i].bytes), table[i].size);
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char* name = kNames[data[0] % 4];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const LipSyncConfigAdaptor::Override table[] = {{name, &bytes}};
    LipSyncConfigAdaptor::SetOverrides(table, 1);
    {
        LipsyncMemoryManager memory;
        try {
            std::vector<short> chunk(1600);
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = short(2000 * std::sin(double(i) * 0.7) * (i % 400 < 200 ? 1 : 0));
            std::vector<LipSincer::OneMouth_t> times;
            LipSincer::DecodeSound(chunk.data(), chunk.size() * 2, times, nullptr);
            for (const auto& m : times)
                if (m.duration < 0)
                    CvnFuzz::Fail("a mouth shape of negative length");
        } catch (const LipSyncRecogniserError&) {
        }
        LipSincer::Dispose();
    }
    LipSyncConfigAdaptor::SetOverrides(nullptr, 0);
    if (LipsyncMemoryManager::m_instance || LipSincer::sLipSincer)
        CvnFuzz::Fail("the recogniser kept state past its memory manager");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    for (int i = 0; i < 4; ++i)
        CvnFuzz::WriteFile(dir + "/" + kNames[i] + ".seed", std::string(1, char(i)) + Shipped(kNames[i]));
    return 0;
}
