/*
 * Ends the program through the installed handler when there is one, and otherwise at once; every
 * call is counted first.
 */
#include "end_program.h"

#include <cstdlib>
#include <utility>

namespace {
std::function<void(std::int32_t)>& Handler()
{
    static std::function<void(std::int32_t)> handler;
    return handler;
}
std::uint64_t calls = 0;
} // namespace

std::uint64_t EndProgramCount()
{
    return calls;
}

void SetEndProgramHandler(std::function<void(std::int32_t)> handler)
{
    Handler() = std::move(handler);
}

void EndProgram(std::int32_t exitCode)
{
    ++calls;
    if (Handler()) {
        Handler()(exitCode);
        return;
    }
    // With no handler, std::_Exit ends the process without running atexit functions or flushing
    // streams.
    std::_Exit(exitCode);
}
