#pragma once

#include <vector>

// A growable array of canvas values (vertices, colours, indices).
template <class T>
using VS_ArrayType = std::vector<T>;
