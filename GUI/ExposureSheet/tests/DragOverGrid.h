#pragma once

// The platform drag of the sheet's own cells in the tests: it takes the drag
// over the grid's viewport through the grid's receiver and drops at the last
// point when the grid offers a kind there.

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

struct DragOverGrid : DD_NativeDragSource
{
    static inline DS_DopeSheetGrid* grid = nullptr;
    static inline std::vector<QPoint> points;
    static inline bool shift = false;
    // A copy where the grid offers one, a move else.
    static inline bool copy = false;
    static inline std::vector<DD_DropMode> answers;
    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) override
    {
        const DD_DragObjectDescriptor& descriptor = *object.GetDragObjectDescriptor();
        DD_DropMode answer;
        for (std::size_t i = 0; i < points.size(); ++i) {
            DD_DragMessage message;
            message.x = points[i].x();
            message.y = points[i].y();
            message.shift = shift;
            message.copyKey = copy;
            answer = i == 0 ? grid->DragEnter(message, descriptor) : grid->DragOver(message, descriptor);
            answers.push_back(answer);
        }
        if (!answer.IsDrop()) {
            grid->DragLeave();
            return DD_DragSource::Performed(offered, -1);
        }
        const int kind = answer.IsMove() && !(copy && answer.IsCopy()) ? DD_DropMode::eMove : DD_DropMode::eCopy;
        for (int k : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
            answer.SetDrop(k, k == kind);
        EXPECT_TRUE(grid->DropObject(answer, object));
        return DD_DragSource::Performed(offered, kind);
    }
};
