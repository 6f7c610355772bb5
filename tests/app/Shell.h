#pragma once
// Runs the haulway executable as a shell would, with stdout and stderr apart, an
// environment and a working directory of the test's choosing.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace hw::test {

struct Shell {
    int exitCode = -1;
    std::string out, err;

    // The last line written to stderr.
    std::string lastErrLine() const {
        std::string s = err;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        const auto nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `command` is shell text run from `cwd` (empty: the test's own); {haulway} stands for the
// executable. Output goes through files in `scratch`.
inline Shell shell(const std::string& command, const std::filesystem::path& scratch,
                   const std::string& cwd = "") {
    std::string cmd = command;
    const std::string token = "{haulway}";
    for (size_t at; (at = cmd.find(token)) != std::string::npos;)
        cmd.replace(at, token.size(), shellQuote(HAULWAY_EXE));
    const auto out = scratch / "stdout", err = scratch / "stderr";
    std::string full = "{ " + cmd + " ; } >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
    if (!cwd.empty()) full = "cd " + shellQuote(cwd) + " && " + full;
    const int status = std::system(full.c_str());
    Shell r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace hw::test
