#pragma once

// What a matrix's bits say about the products it takes part in.

#include "Service/Canvas/VS_Matrix.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether a product of matrix with the identity, on either side, gives back
// its very bits, so that it need not be made: no entry is -0 (a +0 product
// term would turn it to +0), infinite or NaN (0 times it is NaN). Inline:
// asked once a particle, in place of a product.
inline bool VS_SurvivesIdentityProduct(VS_Matrix const& matrix)
{
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i negativeZero = _mm_set1_epi32(std::int32_t(0x80000000u));
    auto bad = [&](int row) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(matrix.m + 4 * row));
        return _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent), _mm_cmpeq_epi32(v, negativeZero));
    };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(bad(0), bad(1)), _mm_or_si128(bad(2), bad(3)))) == 0;
#else
    for (float f : matrix.m) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        if ((u & 0x7F800000u) == 0x7F800000u || u == 0x80000000u)
            return false;
    }
    return true;
#endif
}
