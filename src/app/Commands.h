#pragma once
// The haulway executable's commands. Each command lives in its own file and adds itself to
// the executable from a static initialiser there, declaring its own options on its CLI11
// sub-command; no other file lists the commands.
//
// Include "app/CliParser.h" for CLI11.
//
//   const bool registered = addCommand({"types", "lists the component types", [](CLI::App& cmd) {
//       auto name = std::make_shared<std::string>();
//       cmd.add_option("NAME", *name, "only this type");
//       return [name] { return listTypes(*name); };
//   }});

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace hw::app {

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs a command once its options are parsed; returns the process exit code.
using CommandRun = std::function<int()>;

struct CommandDef {
    std::string name;
    std::string summary;
    // Declares the command's options and positionals on `cmd` and returns what runs it. The
    // values it parses into must outlive the call (hold them in a shared_ptr the run keeps).
    std::function<CommandRun(CLI::App& cmd)> declare;
    // Listed after the command's options in its --help.
    std::string footer = {};
};

// Adds a command to the executable. Returns true, so that a file can register with
// `const bool registered = addCommand(...)`.
bool addCommand(CommandDef def);

// Parses argv and runs the command it names. --help and --version print on stdout and
// return 0; a command line that cannot be parsed returns 2 with one line on stderr.
int main(int argc, char** argv);

}  // namespace hw::app
