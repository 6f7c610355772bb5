#pragma once

#include <string>

namespace hw::frontend {

// Compiles and links a vertex and a fragment shader into a program. 0 on failure, with the
// driver's log in `error` after `prefix` ("shader: ..." or "program: ...").
unsigned linkProgram(const char* vertex, const char* fragment, std::string& error, const char* prefix = "");

}  // namespace hw::frontend
