#pragma once
// The haulway executable's sub-commands. Each takes the words after its own name and
// returns the process exit code.

#include <string>
#include <vector>

namespace hw::app {

using Args = std::vector<std::string>;

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int runSceneCommand(const Args& args);
int stateCommand(const Args& args);
int typesCommand(const Args& args);
int autoplayCommand(const Args& args);
int playCommand(const Args& args);

// Dispatches argv to a command; prints help for --help or an unknown command.
int main(int argc, char** argv);

}  // namespace hw::app
