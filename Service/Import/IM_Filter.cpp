/*
 * Builds a fixed set of normalised 3x3 kernels and applies one to an 8-bit grey picture. A caller
 * looks a kernel up by its enum value, then passes it with two pictures of equal size to the
 * static Convolution. The lookup's pointer stays owned by the IM_Filter, so it must not outlive
 * that object. A null lookup result can be passed straight on: the destination is then left
 * untouched.
 */
#include "Service/Import/IM_Filter.h"

#include <algorithm>
#include <cstring>

IM_FilterContainer::IM_FilterContainer(eFilter filter, int rows, int columns)
{
    // A size of zero or less leaves the object without a kernel, with 0 rows and the tag eNone;
    // Set then copies nothing.
    if (rows <= 0 || columns <= 0)
        return;
    m_kernel = std::make_unique<float[]>(std::size_t(rows) * std::size_t(columns));
    m_rows = rows;
    m_columns = columns;
    m_filter = filter;
}

void IM_FilterContainer::Set(float const* values)
{
    if (m_kernel && values)
        std::memcpy(m_kernel.get(), values, sizeof(float) * std::size_t(m_rows) * std::size_t(m_columns));
}

IM_Filter::IM_Filter()
{
    const float ninth = 1.0f / 9.0f;
    const float mean[9] = {ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth};
    const float cross[9] = {0.0f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.2f, 0.0f};
    const float sharpen[9] = {0.0f, -1.0f, 0.0f, -1.0f, 5.0f, -1.0f, 0.0f, -1.0f, 0.0f};
    // The weights sum to one, 4/9 - 32/9 + 37/9 = 1, as do those of the other kernels, so flat
    // areas keep their grey level.
    const float e = 1.0f / 9.0f, m = -8.0f / 9.0f, c = 37.0f / 9.0f;
    const float strong[9] = {e, m, e, m, c, m, e, m, e};
    const std::pair<IM_FilterContainer::eFilter, float const*> kernels[] = {
        {IM_FilterContainer::eMean, mean},
        {IM_FilterContainer::eCrossMean, cross},
        {IM_FilterContainer::eSharpen, sharpen},
        {IM_FilterContainer::eStrongSharpen, strong},
    };
    for (auto const& [filter, values] : kernels) {
        auto container = std::make_unique<IM_FilterContainer>(filter, 3, 3);
        container->Set(values);
        m_containers.push_back(std::move(container));
    }
}

IM_FilterContainer* IM_Filter::GetFilter(IM_FilterContainer::eFilter filter) const
{
    for (auto const& container : m_containers)
        if (container->GetFilter() == filter && container->GetKernel())
            return container.get();
    return nullptr;
}

void IM_Filter::Convolution(IM_FilterContainer const* filter, BM_PixelMap<BM_PixelGray8> const& source,
                            BM_PixelMap<BM_PixelGray8>& destination)
{
    if (!filter || !filter->GetKernel() || filter->GetRows() != 3 || filter->GetColumns() != 3)
        return;
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    if (width < 3 || height < 3 || destination.GetWidth() != width || destination.GetHeight() != height)
        return;
    float const* k = filter->GetKernel();
    // r is the window's top row and r + 1 the row written: a height of 5 writes rows 1 to 3.
    // Source and destination must be different pictures, since the next pass reads the row just
    // written.
    for (unsigned r = 0; r + 2 < height; ++r) {
        std::uint8_t const* p0 = &source.GetPixelAt(0, r)->v;
        std::uint8_t const* p1 = &source.GetPixelAt(0, r + 1)->v;
        std::uint8_t const* p2 = &source.GetPixelAt(0, r + 2)->v;
        std::uint8_t* out = &destination.GetPixelAt(0, r + 1)->v;
        for (unsigned c = 0; c + 2 < width; ++c) {
            // Summed in this order, in single precision, so the rounding is
            // the same on every machine.
            float sum = k[0] * float(p0[c]) + k[1] * float(p0[c + 1]);
            sum += k[2] * float(p0[c + 2]);
            sum += k[3] * float(p1[c]);
            sum += k[4] * float(p1[c + 1]);
            sum += k[5] * float(p1[c + 2]);
            sum += k[6] * float(p2[c]);
            sum += k[7] * float(p2[c + 1]);
            sum += k[8] * float(p2[c + 2]);
            // Clamped before the cast, because converting an out-of-range float to a byte is
            // undefined. With the sharpen kernel, a centre of 200 among neighbours of 100 gives
            // 1000 - 400 = 600, stored as 255.
            out[c + 1] = sum < 0.0f ? 0 : sum > 255.0f ? 255 : std::uint8_t(sum);
        }
    }
}
