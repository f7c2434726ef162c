#pragma once

// A scene's stored bytes, for checks that an undo gives back exactly what the
// project file held before a command. Undo leaves the drawing-id counters
// where they are, so that no id is ever handed out twice: the comparison
// lets those words alone.

#include <cstdint>
#include <map>
#include <string>

class AS_CommonDrawingLevel;
class CDopeSheetObj;

namespace SceneTests {

// The scene as the project file keeps it.
std::string StoredBytes(const CDopeSheetObj& scene);

// The last drawing id each element's drawings have handed out.
using DrawingCounters = std::map<const AS_CommonDrawingLevel*, std::uint32_t>;
DrawingCounters CountersOf(const CDopeSheetObj& scene);

// The same bytes but where a counter that moved from `was` to `now` is kept.
bool SameBytesButCounters(const std::string& before, const std::string& undone, const DrawingCounters& was,
                          const DrawingCounters& now);

// Where two byte strings first differ (the shorter's length when one is
// the other's start).
std::size_t FirstDifference(const std::string& a, const std::string& b);

} // namespace SceneTests
