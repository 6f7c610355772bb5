// The engine's calls to the device: web addresses, vibration, the memory size.
#include "platform/core/Engine.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace hw {

void Engine::openUrl(std::string_view url) {
    Log::info("OpenURL: {}", url);
    if (!config_.hasWindow) return;
    // Only web addresses, handed over as one argument with no shell in between.
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        Log::warning("OpenURL: not a web address, not opened");
        return;
    }
    const std::string arg(url);
    char prog[] = "xdg-open";
    char* argv[] = {prog, const_cast<char*>(arg.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
        Log::warning("OpenURL: could not start xdg-open");
        return;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void Engine::vibrate() { Log::info("Vibrate"); }

int Engine::systemMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return int((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace hw
