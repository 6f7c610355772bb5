#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTargets.h"
#include "platform/core/SavedState.h"

namespace hw::fuzz {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// One folder per process, emptied before each input; on a RAM disk where there is one, since
// every input writes and syncs a few files.
const fs::path& workDir() {
    static const fs::path dir =
        (fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                       : fs::temp_directory_path()) /
        ("haulway-fuzz-" + std::to_string(getpid()));
    return dir;
}

}  // namespace

void savedState(const uint8_t* data, size_t size) {
    const fs::path& dir = workDir();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const bool asLastGood = size > 0 && (data[0] & 1);
    if (size > 0) {
        ++data;
        --size;
    }
    if (asLastGood) {
        // A store that cannot be read at all, beside the input as its last good copy.
        writeBytes(dir / std::string(SavedState::kFileName), reinterpret_cast<const uint8_t*>("x"), 1);
        writeBytes(dir / std::string(SavedState::kLastGoodFileName), data, size);
    } else {
        writeBytes(dir / std::string(SavedState::kFileName), data, size);
    }
    {
        SavedState s;
        s.open(dir);
        for (const auto& e : s.entries()) (void)s.getString(e.key);
        s.setInt("TotalCoins", s.getInt("TotalCoins") + 1);
        s.save();
    }
    // What it left behind must open cleanly the next time.
    SavedState again;
    again.open(dir);
    fs::remove_all(dir, ec);
}

}  // namespace hw::fuzz
