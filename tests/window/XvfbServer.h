#pragma once
// A virtual X display for the window tests: Xvfb started on a free display number (it picks
// one itself and says which through -displayfd), DISPLAY pointed at it, and the server
// stopped with the test. llvmpipe is held to two threads so parallel tests share the cores.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hw::test {

class XvfbServer {
public:
    // The Xvfb program on PATH, or empty when it is not installed.
    static std::string program() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            const size_t end = dirs.find(':', start);
            const std::filesystem::path p =
                std::filesystem::path(
                    dirs.substr(start, end == std::string::npos ? std::string::npos : end - start)) /
                "Xvfb";
            if (access(p.c_str(), X_OK) == 0) return p.string();
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }

    // Starts the server; false (with `error`) when it does not come up.
    bool start(std::string& error) {
        const std::string xvfb = program();
        if (xvfb.empty()) {
            error = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start";
            stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("LP_NUM_THREADS", "2", 0);
        unsetenv("WAYLAND_DISPLAY");
        return true;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    ~XvfbServer() { stop(); }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace hw::test

// Starts a server for the test or skips it when Xvfb is not installed; a server that is
// installed but does not start fails the test.
#define HW_START_XVFB(server)                                                         \
    do {                                                                              \
        if (::hw::test::XvfbServer::program().empty())                                \
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs xvfb)"; \
        std::string xvfbError;                                                        \
        ASSERT_TRUE((server).start(xvfbError)) << xvfbError;                          \
    } while (false)
