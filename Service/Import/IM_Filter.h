#pragma once

// The 3x3 kernels that smooth or sharpen a grey picture before it is
// thresholded for vectorising, each tagged with the bit that selects it in
// the vectorisation settings.

#include "Service/Bitmap/BM_PixelMap.h"

#include <list>
#include <memory>

class IM_FilterContainer
{
public:
    enum eFilter : unsigned { eNone = 1, eCrossMean = 2, eMean = 4, eSharpen = 32, eStrongSharpen = 128 };

    IM_FilterContainer(eFilter filter, int rows, int columns);
    virtual ~IM_FilterContainer() = default;
    IM_FilterContainer(IM_FilterContainer const&) = delete;
    IM_FilterContainer& operator=(IM_FilterContainer const&) = delete;

    // Copies as many values as the kernel holds.
    void Set(float const* values);

    float const* GetKernel() const { return m_kernel.get(); }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    eFilter GetFilter() const { return m_filter; }

private:
    std::unique_ptr<float[]> m_kernel;
    int m_rows = 0;
    int m_columns = 0;
    eFilter m_filter = eNone;
};

class IM_Filter
{
public:
    // The mean, cross mean, sharpen and strong sharpen kernels, in that order.
    IM_Filter();
    virtual ~IM_Filter() = default;
    IM_Filter(IM_Filter const&) = delete;
    IM_Filter& operator=(IM_Filter const&) = delete;

    // Null for eNone and any value without a kernel.
    IM_FilterContainer* GetFilter(IM_FilterContainer::eFilter filter) const;

    // Writes the kernel's 3x3 window sums of source, clamped to 0..255 and
    // truncated, at each window's centre in destination (the same size);
    // the border rows and columns of destination stay as they are. Nothing
    // without a kernel or for pictures of fewer than 3 rows or columns.
    static void Convolution(IM_FilterContainer const* filter, BM_PixelMap<BM_PixelGray8> const& source,
                            BM_PixelMap<BM_PixelGray8>& destination);

private:
    std::list<std::unique_ptr<IM_FilterContainer>> m_containers;
};
