#pragma once

// Shared pieces of the movie-export tests: a progress that records what it
// is told, and a frame exporter that counts what it renders.

#include "Service/Media/Export/MMX_BitmapExporter.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QString>

#include <utility>
#include <vector>

class RecordingProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        ranges.push_back({lower, upper});
        m_step = step;
        stepsSinceRange = 0;
    }
    unsigned GetLower() const override { return ranges.empty() ? 0 : ranges.back().first; }
    unsigned GetUpper() const override { return ranges.empty() ? 0 : ranges.back().second; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override
    {
        m_pos += m_step;
        ++steps;
        ++stepsSinceRange;
    }
    bool Cancelled() const override { return cancelAfterPumps >= 0 && pumps > cancelAfterPumps; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override { ++pumps; }
    void SetMsg(const UT_String& message) override { messages.push_back(message.ToQString()); }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

    std::vector<std::pair<unsigned, unsigned>> ranges;
    std::vector<QString> messages;
    int pumps = 0;
    int steps = 0;
    int stepsSinceRange = 0;
    int cancelAfterPumps = -1;

private:
    unsigned m_step = 1;
    unsigned m_pos = 0;
};

// Renders through the real frame renderer and notes the scene and frame of
// every cell it renders.
class CountingExporter : public MMX_BitmapExporter
{
public:
    using MMX_BitmapExporter::MMX_BitmapExporter;
    std::vector<std::pair<const CDopeSheetObj*, int>> rendered;
    bool fail = false;

protected:
    bool RenderCell(AS_CellIterator const& cells, UT_Progress* progress) override
    {
        rendered.push_back({cells.GetDopeSheet(), cells.GetCurrentFrame()});
        return !fail && MMX_BitmapExporter::RenderCell(cells, progress);
    }
};
