#pragma once

// Work shared out among threads by libraries below the one that owns the
// threads: the band pool installs itself here when it is first made, and
// until then, or when none is installed, the work runs on the calling thread.
// Results must not depend on which thread runs which piece.

#include <exception>
#include <functional>
#include <memory>

namespace UT_Workers {

// Runs work(k) once for each k from 0 to count - 1 and returns when all have
// run; an exception thrown by work is thrown again here.
using Runner = void (*)(int count, std::function<void(int)> const& work);

void Install(Runner runner);
void Run(int count, std::function<void(int)> const& work);

// Pieces of work that run on other threads while the caller goes on making
// more; without an installed maker each runs as it is added.
class Pieces
{
public:
    // Waits; an error no Wait gave back is dropped.
    virtual ~Pieces() = default;
    virtual void Add(std::function<void()> work);
    // Returns once every piece added has run; the first exception a piece
    // threw is thrown again here.
    virtual void Wait();

private:
    std::exception_ptr m_error;
};

using PiecesMaker = std::unique_ptr<Pieces> (*)();

void InstallPieces(PiecesMaker maker);
std::unique_ptr<Pieces> StartPieces();

} // namespace UT_Workers
