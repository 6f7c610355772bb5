#pragma once
// CLI11, as the commands include it. Its string splitting, inlined into our code at -O2,
// trips GCC 12's -Wnull-dereference on a path that cannot happen; the warning is about the
// library's code, so it is silenced for the library's lines only.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
