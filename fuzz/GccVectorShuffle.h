// The fuzz build compiles the libraries with clang, which lacks GCC's
// __builtin_shuffle(vector, mask) for the vector extension types. This header,
// included ahead of every source of the core library in that build only, gives
// the same result lane by lane: lane i takes the input lane mask[i] modulo the
// lane count.
#pragma once

template <class Vector, class Mask> inline Vector gccVectorShuffle(Vector v, Mask mask) {
    constexpr int lanes = sizeof(Vector) / sizeof(v[0]);
    Vector result = v;
    for (int i = 0; i < lanes; ++i)
        result[i] = v[mask[i] % lanes];
    return result;
}

// Variadic, because the mask is often a braced list with commas in it.
#define __builtin_shuffle(...) gccVectorShuffle(__VA_ARGS__)
