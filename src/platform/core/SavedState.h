#pragma once
// The game's persistent key-value store: progress, settings, first-run flags.
//
// Gets and sets work on an in-memory map and are cheap enough to call every frame; only
// save() touches the disk, writing the keys changed since the last save in one SQLite
// transaction. A store that cannot reach its file keeps working in memory and says so once;
// one whose file can be read but not written (a read-only folder, a full disk) is opened
// read-only: the saved progress is there, saves fail.
// Not thread-safe: use it from the main thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace hw {

class SavedState {
public:
    enum class Type : uint8_t { Int = 1, Float = 2, Text = 3 };

    struct Entry {
        std::string key;
        Type type = Type::Int;
        int32_t intValue = 0;
        float floatValue = 0.f;
        std::string textValue;
    };

    static constexpr std::string_view kFileName = "savedstate.db";
    // The copy of the store as it was after the last clean load, beside it.
    static constexpr std::string_view kLastGoodFileName = "savedstate.last-good.db";

    // Memory-only until open() succeeds.
    SavedState();
    // Does not save: changes since the last save() are dropped, as with close().
    ~SavedState();
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    // $HAULWAY_DATA_DIR, else $XDG_DATA_HOME/haulway (when absolute), else
    // $HOME/.local/share/haulway.
    static std::filesystem::path defaultDataDir();

    // Loads dataDir/savedstate.db (creating both when missing), replacing the current
    // contents. Every row carries a checksum. After the first clean load of this object the
    // store is copied to savedstate.last-good.db. A file that cannot be trusted (unreadable, a
    // row failing its check, rows missing) is kept aside under a new name, and the store
    // starts from its sound rows plus the last good copy's rows for every other key, with one
    // line naming the keys restored. A file that can only be read is opened read-only.
    // Returns false when there is no usable file; the store then works in memory and save()
    // fails.
    bool open(const std::filesystem::path& dataDir);
    // Back to an empty, memory-only store; unsaved changes are dropped.
    void close();
    // True while backed by a file.
    bool isOpen() const { return db_ != nullptr; }
    // Backed by a file that cannot be written: gets work, save() fails.
    bool readOnly() const { return readOnly_; }
    // Why nothing can be saved (a read-only store, or no usable file); empty when saves work.
    const std::string& cannotSaveReason() const { return cannotSave_; }
    const std::filesystem::path& filePath() const { return file_; }

    // How long save() waits for another process holding the write lock.
    void setBusyTimeout(int milliseconds);

    // A get of an absent key, or of a key holding another type, returns the default; the
    // latter logs one warning per key, since it usually means two writers disagree.
    int32_t getInt(std::string_view key, int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;

    // A set replaces the value and its type.
    void setInt(std::string_view key, int32_t v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    // Sorted by key.
    std::vector<Entry> entries() const;

    // Writes the changes since the last successful save. Returns false when they did not
    // reach the file; they stay pending and the next save tries again. A memory-only store
    // (never opened) has nowhere to write and returns true.
    bool save();
    // Keys changed or deleted since the last successful save.
    std::size_t pendingChanges() const { return dirty_.size(); }

private:
    struct Slot {
        Type type = Type::Int;
        // false: deleted (kept until saved so the delete gets written) or just created
        bool present = false;
        bool dirty = false;
        mutable bool typeWarned = false;  // a read of another type has been reported
        int32_t intValue = 0;
        float floatValue = 0.f;
        std::string text;
    };

    // Deliberately not noexcept: libstdc++ then keeps each node's hash, as it does for
    // std::hash<std::string>, instead of rehashing keys while walking a bucket.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    // Ok: every row passed its check. Damaged: the file opened but some rows failed their
    // check or are missing; map_ holds the sound ones. Unreadable: not a store we can read.
    // Failed: the file could not be reached (permissions, disk, lock); it is left alone.
    enum class OpenResult { Ok, Damaged, Unreadable, Failed };

    const Slot* findPresent(std::string_view key) const;
    // The slot of `key` when it holds `type`; warns once when it holds another.
    const Slot* findTyped(std::string_view key, Type type) const;
    Map::value_type& nodeFor(std::string_view key);
    void markDirty(Map::value_type& node);
    OpenResult openFile(std::string& why);
    OpenResult openReadOnly(std::string& why);
    OpenResult load(bool summed, bool trustUnsummed, std::string& why);
    // Reads and checks every row of `db` into `out`; rows that fail their check are left out
    // and counted in `damaged`, and `missing` is what the tally has beyond the rows found.
    static OpenResult readRows(sqlite3* db, bool summed, bool trustUnsummed, Map& out, std::size_t& damaged,
                               long long& missing, std::string& why);
    bool moveAside(std::filesystem::path& aside, std::string& why) const;
    bool writePending(std::string& why);
    void closeDb();
    void saveFailed(std::string_view why);
    bool recover(OpenResult result, const std::string& why);
    bool rebuildFrom(Map rows, std::string& why);
    void keepLastGoodCopy();
    std::filesystem::path lastGoodFile() const;
    Map map_;
    // Nodes of map_ (stable addresses) changed since the last save; capacity is kept at least
    // map_.size() so marking an existing key dirty never allocates.
    std::vector<Map::value_type*> dirty_;

    struct Statements;
    std::unique_ptr<Statements> stmts_;
    ::sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    int busyTimeoutMs_ = 2000;
    bool storageFailed_ = false;  // opened but no usable file: save() fails quietly
    bool saveErrorLogged_ = false;
    bool readOnly_ = false;
    std::string cannotSave_;
    bool lastGoodWritten_ = false;  // the copy is taken once per run, not once per open
    std::size_t damagedRows_ = 0;   // of the last load
    long long missingRows_ = 0;     // rows the file's tally has and its table has not
};

}  // namespace hw
