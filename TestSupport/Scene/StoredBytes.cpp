/*
 * Compares a scene with its state after an undo through its stored bytes, allowing drawing id
 * counters to differ. Take StoredBytes and CountersOf before the command and again after the undo,
 * then give all four to SameBytesButCounters. The counters are keyed by pointer, so both snapshots
 * must come from the same live levels.
 */
#include "TestSupport/Scene/StoredBytes.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <cstring>
#include <utility>
#include <vector>

namespace SceneTests {

namespace {

std::uint32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

} // namespace

std::string StoredBytes(const CDopeSheetObj& scene)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    scene.Store(store);
    // The length is passed because the bytes may hold zeros.
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

DrawingCounters CountersOf(const CDopeSheetObj& scene)
{
    DrawingCounters counters;
    const AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(unsigned(i))))
            if (AS_CommonDrawingLevel* common = level->GetCommon())
                counters[common] = common->GetLastDrawingId();
    return counters;
}

bool SameBytesButCounters(const std::string& before, const std::string& undone, const DrawingCounters& was,
                          const DrawingCounters& now)
{
    if (before.size() != undone.size())
        return false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moved;
    // A key found in only one snapshot gets no allowance.
    for (const auto& [common, id] : was)
        if (const auto it = now.find(common); it != now.end() && it->second != id)
            moved.emplace_back(id, it->second);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == undone[i])
            continue;
        bool counter = false;
        // The differing byte may be any of the word's four, so starts from i - 3 to i are tried.
        // For 255 becoming 256, little-endian FF 00 00 00 against 00 01 00 00 matches at start =
        // i, and i moves to the word's last byte.
        for (std::size_t start = i >= 3 ? i - 3 : 0; start <= i && start + 4 <= before.size() && !counter; ++start)
            for (const auto& [from, to] : moved)
                if (WordAt(before, start) == from && WordAt(undone, start) == to) {
                    counter = true;
                    i = start + 3;
                    break;
                }
        if (!counter)
            return false;
    }
    return true;
}

std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    // Equal strings give their length, and a prefix of the other gives the shorter length.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

} // namespace SceneTests
