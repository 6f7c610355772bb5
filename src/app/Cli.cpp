/*
 * Gathers commands registered by other files and turns each into a CLI11 sub-command, then parses
 * argv and runs the one it names. addCommand() has to be called before main() reads the list,
 * which is why commands register from static initialisers. main() keeps the callable that each
 * declare returned, calls the parsed one after setting the log level, and returns its result as
 * the exit code.
 */
#include "app/CliParser.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Log.h"

#ifndef HAULWAY_VERSION
#define HAULWAY_VERSION "unknown"
#endif

namespace hw::app {

namespace {

// A function-local static is built on first use, so a static initialiser in another file finds a
// live vector whatever order the files are initialised in.
std::vector<CommandDef>& registry() {
    static std::vector<CommandDef> commands;
    return commands;
}

// The word that names the sub-command in messages ("haulway autoplay: ...").
std::string who(const CLI::App& app) {
    // Without arguments get_subcommands() gives those met in the parse, so an error before any
    // command was recognised names plain "haulway".
    for (const CLI::App* sub : app.get_subcommands()) return "haulway " + sub->get_name();
    return "haulway";
}

}  // namespace

bool addCommand(CommandDef def) {
    registry().push_back(std::move(def));
    return true;
}

int main(int argc, char** argv) {
    CLI::App app("haulway " HAULWAY_VERSION ": a truck-driving mission game", "haulway");
    app.set_version_flag("--version", "haulway " HAULWAY_VERSION, "print the version and exit");
    app.set_help_flag("-h,--help", "print this help (or a command's: haulway COMMAND --help)");
    bool quiet = false, verbose = false;
    app.add_flag("-q,--quiet", quiet, "print warnings and errors only");
    app.add_flag("-v,--verbose", verbose, "print debug lines too (the advert SDK's, test benches')");
    app.require_subcommand(0, 1);
    app.footer("Results go to standard output, warnings and errors to standard error.\n");

    // Sorted by name, so that --help lists the commands in one order whoever registered first.
    std::vector<const CommandDef*> defs;
    for (const CommandDef& d : registry()) defs.push_back(&d);
    std::sort(defs.begin(), defs.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (const CommandDef* d : defs) {
        CLI::App* cmd = app.add_subcommand(d->name, d->summary);
        cmd->fallthrough();  // -q and -v may come after the command's name too
        cmd->set_help_flag("-h,--help", "print this help");
        if (!d->footer.empty()) cmd->footer(d->footer + "\n");
        // declare runs for every command on each start, before argv is parsed; real work belongs
        // in the callable it returns.
        commands.emplace_back(cmd, d->declare(*cmd));
    }

    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", who(app).c_str(), e.what(), who(app).c_str());
        return kExitUsage;
    }
    if (quiet && verbose) {
        std::fprintf(stderr, "haulway: give --quiet or --verbose, not both\n");
        return kExitUsage;
    }
    Log::setLevel(quiet ? LogLevel::Warning : verbose ? LogLevel::Debug : LogLevel::Info);
    for (auto& [cmd, run] : commands) {
        if (!cmd->parsed()) continue;
        // A non-zero code from the command is kept; the check below only turns a 0 into 1.
        const int code = run();
        // Results that never reached their reader are a failed run.
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && code == kExitOk) {
            std::fprintf(stderr, "haulway %s: cannot write the output\n", cmd->get_name().c_str());
            return kExitFailure;
        }
        return code;
    }
    // Reached when only options were given, as in "haulway -q": require_subcommand(0, 1) accepts a
    // line without a command.
    std::fputs(app.help().c_str(), stderr);
    return kExitUsage;
}

}  // namespace hw::app
