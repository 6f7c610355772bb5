/*
 * Keeps typed key-value progress in memory and stores it in an SQLite database. Getters and
 * setters work on map_; a change lists its entry in dirty_, and save() writes that list in one
 * transaction. Opening checks the file, loads its rows and copies a healthy store beside it, while
 * a damaged or absent one is rebuilt from its sound rows plus that copy. Writing, loading and
 * migrating share one checksum routine, so changing it affects stores already on disk. Call save()
 * before closing, because closing drops pending changes.
 */
#include "platform/core/SavedState.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include <unistd.h>

#include "platform/core/Log.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

// Keys and texts are blobs so that any bytes, NUL included, come back as written. Floats are
// stored as their bit pattern: SQLite turns a NaN bound as REAL into NULL. SQLite keeps no
// checksums of its own, so each row carries one of its key, type and value, and the meta
// table holds the number of rows and the XOR of their checksums, so that a row that went
// missing shows too.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS saved_state ("
    "key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID";
// Holds two named counters, 'rows' and 'sums'. A new store has neither, and the tally select then
// gives NULLs, which sqlite3_column_int64 reads as 0, matching an empty table.
constexpr const char* kCreateMeta =
    "CREATE TABLE IF NOT EXISTS saved_state_meta (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// readRows takes the columns by position, 0 to 3, so this select and the one for stores without
// checksums must keep the same four in the same order.
constexpr const char* kSelectAll = "SELECT key, type, value, sum FROM saved_state";
// Stores written before rows had checksums.
constexpr const char* kSelectAllUnsummed = "SELECT key, type, value, NULL FROM saved_state";
// REPLACE serves both a new key and an overwrite. The old row's checksum is gone afterwards, so
// writePending has to fetch it first to correct the tally.
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO saved_state (key, type, value, sum) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kDelete = "DELETE FROM saved_state WHERE key = ?1";
constexpr const char* kSelectSum = "SELECT sum FROM saved_state WHERE key = ?1";
// Two scalar subqueries give exactly one row whatever the table holds, with NULL for an absent
// counter, so callers need no case for an empty result.
constexpr const char* kSelectTally = "SELECT (SELECT value FROM saved_state_meta WHERE name = 'rows'), "
                                     "(SELECT value FROM saved_state_meta WHERE name = 'sums')";
constexpr const char* kUpsertTally =
    "INSERT OR REPLACE INTO saved_state_meta (name, value) VALUES ('rows', ?1), ('sums', ?2)";

// FNV-1a over the key, the type and the value's bytes, each with its length: any change of
// a byte, and almost any change of several, changes it.
class RowSum {
public:
    // The byte is mixed in before the multiplication, as FNV-1a demands. The sums are kept on
    // disk, so another order or constant would make the rows already stored fail their check. The
    // product wraps modulo 2^64, which is defined for unsigned numbers.
    RowSum& bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
        return *this;
    }
    // Shifting feeds the low byte first whatever the machine's byte order, so a store gives the
    // same sums on another platform: 0x0102 goes in as 02, 01 and six zeros.
    RowSum& u64(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(b, 8);
    }
    // The length goes in first, so where a string ends counts towards the sum as well as its
    // bytes, and an empty string still contributes its eight length bytes.
    RowSum& text(std::string_view t) { return u64(t.size()).bytes(t.data(), t.size()); }
    // SQLite integers are signed 64-bit numbers. The cast keeps the bits, so a sum with its top
    // bit set is stored as a negative number and still compares equal when read back.
    int64_t value() const { return std::bit_cast<int64_t>(h_); }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Steers what opening does with an existing file: true leads to OpenResult::Failed, where the file
// stays in place and a read-only open is tried, and false leads to Unreadable, where recover()
// moves it aside. The mask drops the extended part of a code: 266, a read error, becomes 266 - 256
// = 10, which is SQLITE_IOERR.
bool isEnvironmentFailure(int rc) {
    // The file may be sound; what failed is the way to it. Anything else means the file.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// Keys named in log lines: printable, short, and not too many of them.
std::string listKeys(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    // With 20 keys, 16 are written out and " and 4 more" follows.
    constexpr std::size_t kShown = 16;
    std::string out;
    for (std::size_t i = 0; i < keys.size() && i < kShown; ++i) {
        std::string k = keys[i].substr(0, 40);
        // Where char is signed, bytes from 0x80 up would compare as below 0x20 without the cast,
        // and UTF-8 letters would turn into question marks.
        for (char& c : k)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        if (!out.empty()) out += ", ";
        out += k;
    }
    if (keys.size() > kShown) out += fmt::format(" and {} more", keys.size() - kShown);
    return out;
}

std::string_view typeName(SavedState::Type type) {
    switch (type) {
        case SavedState::Type::Int: return "an integer";
        case SavedState::Type::Float: return "a float";
        case SavedState::Type::Text: return "a text";
    }
    return "?";
}

// Call it before anything else uses the connection, because sqlite3_errmsg describes the most
// recent call on it. Without a connection, as when SQLite could not allocate one, the general text
// for the code has to do.
std::string describe(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (sqlite code {})", msg ? msg : "unknown error", rc);
}

// Does nothing once rc holds an error, so binds can be chained and the first failure survives.
// SQLITE_STATIC makes SQLite keep the pointer without copying, so the bytes must stay alive and
// unchanged until the statement has been stepped.
void bindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes, int& rc) {
    if (rc != SQLITE_OK) return;
    // A null pointer would bind NULL instead of an empty blob.
    const char* data = bytes.data() ? bytes.data() : "";
    rc = sqlite3_bind_blob64(stmt, index, data, bytes.size(), SQLITE_STATIC);
}

// The pointer is fetched before the size, the order SQLite recommends, since a conversion in
// between could invalidate it. The bytes belong to the statement and last until its next step,
// hence the copy. An empty blob comes back as a null pointer and gives an empty string.
std::string columnBytes(sqlite3_stmt* stmt, int col) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
    const int size = sqlite3_column_bytes(stmt, col);
    if (!data || size <= 0) return {};
    return std::string(data, static_cast<std::size_t>(size));
}

// Resolves to one second, so two calls close together can give the same text; moveAside adds a
// number when names clash.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Extends the file name itself, where operator/ would start a new path component: "a.db" with
// "-wal" gives "a.db-wal", which is how SQLite names its side files.
fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Looks at the header before SQLite does: SQLite would start by rebuilding the -wal and -shm
// beside a foreign file, and those should be moved aside as they were.
bool looksLikeDatabase(const fs::path& p, std::string& why) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec) return true;  // absent: SQLite makes a new database
    if (size == 0) {
        // The store never leaves an empty file (a new one is renamed into place when written).
        why = "an empty file";
        return false;
    }
    // The explicit length keeps the NUL that ends SQLite's 16-byte signature; a view built from
    // the pointer alone would stop before it and not match 16 bytes of header.
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char head[16] = {};
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return true;  // let SQLite report why it cannot be read
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // An SQLite header takes 100 bytes, so a 40-byte file is refused even when it starts with the
    // right signature, and is then reported as too short.
    if (size >= 100 && got == sizeof head && std::string_view(head, sizeof head) == kMagic) return true;
    why = size < 100 ? "too short for a database" : "not a database";
    return false;
}

// The file as an SQLite URI, so that open flags can go with it.
std::string fileUri(const fs::path& p, std::string_view query) {
    // A '?', '#' or '%' in a folder name would otherwise be read as URI syntax. "/my saves"
    // becomes "file:/my%20saves", with the slashes kept so that the path keeps its parts. The loop
    // variable is unsigned because std::isalnum must not be given negative values.
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            uri += char(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    uri += query;
    return uri;
}

// Links are not followed, so a dangling link counts as taken and its name is not reused. A path
// whose status cannot be read counts as free.
bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

// Prepared when a store is opened for writing, owned by stmts_ and reused by later saves on the
// same connection.
struct SavedState::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* selectSum = nullptr;
    sqlite3_stmt* selectTally = nullptr;
    sqlite3_stmt* upsertTally = nullptr;

    // sqlite3_finalize ignores null, so a set that prepare() left half done is released the same
    // way.
    ~Statements() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, selectSum, selectTally, upsertTally})
            sqlite3_finalize(s);
    }

    // Stops at the first statement that fails and leaves the rest null. BEGIN IMMEDIATE takes the
    // write lock at once, so no other process can change the tally between writePending's read of
    // it and the commit. The persistent flag tells SQLite that the statements will be kept and
    // reused.
    int prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&upsert, kUpsert},
            {&erase, kDelete},
            {&selectSum, kSelectSum},
            {&selectTally, kSelectTally},
            {&upsertTally, kUpsertTally},
        };
        for (auto [stmt, sql] : all) {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }
};

namespace {

// The one definition of a row's checksum, used when saving, loading and adding checksums to an
// older store. Arguments that do not belong to the type are ignored, so a number left in a slot
// that now holds a text has no effect.
int64_t rowSum(std::string_view key, SavedState::Type type, int32_t i, float f, std::string_view text) {
    RowSum sum;
    sum.text(key).u64(uint64_t(type));
    switch (type) {
        // Going through uint32_t prevents sign extension: -1 is fed as 0x00000000FFFFFFFF and not
        // as eight FF bytes. Dropping the inner cast would invalidate the stored sums of negative
        // numbers.
        case SavedState::Type::Int: sum.u64(uint64_t(uint32_t(i))); break;
        case SavedState::Type::Float: sum.u64(std::bit_cast<uint32_t>(f)); break;
        case SavedState::Type::Text: sum.text(text); break;
    }
    return sum.value();
}

// Resets at once so that the statement is finished and ready for its next use. Bindings survive a
// reset, so callers bind new values before stepping again. A returned row counts as success and is
// discarded.
int runStep(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Look at rc before the answer: false together with an error says nothing about the table.
bool tableExists(sqlite3* db, const char* name, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &stmt,
                            nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    bool found = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return found;
}

// The columns of the table, in order, joined by commas.
std::string columnsOf(sqlite3* db, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('saved_state')", -1, &stmt, nullptr);
    std::string names;
    // rc goes back to SQLITE_OK after a row so that the loop continues. It ends on SQLITE_DONE,
    // turned into success below, or on an error that reaches the caller. A table that does not
    // exist has no columns and gives an empty string.
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* t = sqlite3_column_text(stmt, 0);
        if (!names.empty()) names += ',';
        names += t ? reinterpret_cast<const char*>(t) : "";
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return names;
}

}  // namespace

SavedState::SavedState() = default;

// Pending changes are not written here, so the owner has to call save() first.
SavedState::~SavedState() { closeDb(); }

// The first setting that applies wins: HAULWAY_DATA_DIR as it stands, then XDG_DATA_HOME, then
// HOME. With XDG_DATA_HOME=/x the result is /x/haulway; with the relative value "x" it is passed
// over and HOME decides.
fs::path SavedState::defaultDataDir() {
    auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    if (auto dir = env("HAULWAY_DATA_DIR"); !dir.empty()) return fs::path(dir);
    // The base-directory rules say a relative XDG path is invalid and to be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "haulway";
    if (auto home = env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / "haulway";
    // No home at all (a stripped-down service environment): the working directory.
    return fs::path("haulway-data");
}

// The value is also kept for later opens, since a new SQLite connection starts without a busy
// timeout.
void SavedState::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

// ---- in-memory side -------------------------------------------------------------------

const SavedState::Slot* SavedState::findPresent(std::string_view key) const {
    // A deleted key stays in map_ with present unset until a save has removed its row. Readers
    // therefore come through here; a plain lookup in map_ would bring deleted keys back.
    auto it = map_.find(key);
    if (it == map_.end() || !it->second.present) return nullptr;
    return &it->second;
}

SavedState::Map::value_type& SavedState::nodeFor(std::string_view key) {
    auto it = map_.find(key);
    if (it != map_.end()) return *it;
    it = map_.emplace(std::string(key), Slot{}).first;
    // An entry is listed in dirty_ at most once, so room for map_.size() pointers means markDirty
    // can append without reallocating. The first key reserves 64 places, and the 65th raises that
    // to 130.
    if (dirty_.capacity() < map_.size()) dirty_.reserve(std::max<std::size_t>(64, map_.size() * 2));
    return *it;
}

// dirty_ holds pointers to entries of map_, so an entry must not be erased while it is going to be
// used through that list. The flag keeps an entry that changes several times before a save from
// being listed twice.
void SavedState::markDirty(Map::value_type& node) {
    if (node.second.dirty) return;
    node.second.dirty = true;
    dirty_.push_back(&node);
}

// Gives null for an absent key and for one of another type, without converting: an integer 3 read
// through getFloat yields the caller's default and not 3.0. The const getters set typeWarned here,
// so reading does write to the slot; the flag limits the warning to one per entry.
const SavedState::Slot* SavedState::findTyped(std::string_view key, Type type) const {
    const Slot* s = findPresent(key);
    if (!s || s->type == type) return s;
    if (!s->typeWarned) {
        s->typeWarned = true;
        Log::warning("SavedState: '{}' is stored as {}; a read as {} gives its default", key,
                     typeName(s->type), typeName(type));
    }
    return nullptr;
}

int32_t SavedState::getInt(std::string_view key, int32_t def) const {
    const Slot* s = findTyped(key, Type::Int);
    return s ? s->intValue : def;
}

float SavedState::getFloat(std::string_view key, float def) const {
    const Slot* s = findTyped(key, Type::Float);
    return s ? s->floatValue : def;
}

std::string SavedState::getString(std::string_view key, std::string_view def) const {
    const Slot* s = findTyped(key, Type::Text);
    return s ? s->text : std::string(def);
}

bool SavedState::hasKey(std::string_view key) const { return findPresent(key) != nullptr; }

// An unchanged value returns early and costs no disk write. After a deleteKey the slot is not
// present, so even the old value goes the full way, and the pending delete becomes a write of the
// row.
void SavedState::setInt(std::string_view key, int32_t v) {
    auto& node = nodeFor(key);
    Slot& s = node.second;
    if (s.present && s.type == Type::Int && s.intValue == v) return;
    s.present = true;
    s.type = Type::Int;
    s.intValue = v;
    s.text.clear();
    markDirty(node);
}

void SavedState::setFloat(std::string_view key, float v) {
    auto& node = nodeFor(key);
    Slot& s = node.second;
    // Bitwise, so that 0 and -0 differ and a NaN equals itself.
    if (s.present && s.type == Type::Float &&
        std::bit_cast<uint32_t>(s.floatValue) == std::bit_cast<uint32_t>(v))
        return;
    s.present = true;
    s.type = Type::Float;
    s.floatValue = v;
    s.text.clear();
    markDirty(node);
}

void SavedState::setString(std::string_view key, std::string_view v) {
    auto& node = nodeFor(key);
    Slot& s = node.second;
    if (s.present && s.type == Type::Text && s.text == v) return;
    // intValue and floatValue keep what an earlier type left in them. That is harmless because
    // rowSum, writePending and entries() look at the type first.
    s.present = true;
    s.type = Type::Text;
    s.text.assign(v);
    markDirty(node);
}

void SavedState::deleteKey(std::string_view key) {
    auto it = map_.find(key);
    if (it == map_.end() || !it->second.present) return;
    // Marked rather than erased, because the row is still on disk and save() needs the key to
    // delete it. The entry leaves map_ once that save has succeeded.
    it->second.present = false;
    it->second.text = std::string();
    markDirty(*it);
}

// Lists the state in memory, so unsaved changes are included and keys waiting to be deleted are
// left out. The sort makes the result independent of the map's own order.
std::vector<SavedState::Entry> SavedState::entries() const {
    std::vector<Entry> out;
    out.reserve(map_.size());
    for (const auto& [key, s] : map_) {
        if (!s.present) continue;
        Entry e;
        e.key = key;
        e.type = s.type;
        // A slot may still hold a number from an earlier type, so the fields that do not match are
        // given as zero instead of that leftover.
        e.intValue = s.type == Type::Int ? s.intValue : 0;
        e.floatValue = s.type == Type::Float ? s.floatValue : 0.f;
        if (s.type == Type::Text) e.textValue = s.text;
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

// ---- storage side ---------------------------------------------------------------------

void SavedState::closeDb() {
    // The statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones, and the handle would leak once db_ is set to null.
    stmts_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Drops pending changes unsaved and returns to the memory-only state. busyTimeoutMs_ and
// lastGoodWritten_ are left alone, so reopening with the same object keeps the timeout and makes
// no second copy.
void SavedState::close() {
    closeDb();
    map_.clear();
    dirty_.clear();
    file_.clear();
    storageFailed_ = false;
    saveErrorLogged_ = false;
    readOnly_ = false;
    cannotSave_.clear();
    damagedRows_ = 0;
    missingRows_ = 0;
}

fs::path SavedState::lastGoodFile() const { return file_.parent_path() / std::string(kLastGoodFileName); }

// True means there is stored or fresh state to work with, which includes a read-only store and one
// that was just rebuilt; check readOnly_ to tell whether saving can work. After false, getters and
// setters still work in memory, while save() returns false because storageFailed_ is set.
bool SavedState::open(const fs::path& dataDir) {
    close();
    file_ = dataDir / std::string(kFileName);

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::error("SavedState: cannot create data directory {}: {}; progress will not be saved",
                   dataDir.string(), ec.message());
        storageFailed_ = true;
        cannotSave_ = "cannot create data directory " + dataDir.string() + ": " + ec.message();
        return false;
    }

    std::string why;
    OpenResult result;
    if (!pathTaken(file_)) {
        // A new store is built beside its place and renamed into it, as a restored one is, so
        // that a process killed while creating it leaves no empty file behind. A missing file
        // beside a last good copy is restored from the copy.
        result = OpenResult::Unreadable;
        why = "missing";
    } else {
        result = openFile(why);
    }
    if (result == OpenResult::Ok) {
        if (sqlite3_db_readonly(db_, "main") == 1) {
            // SQLite opens a write-protected file read-only without a word.
            readOnly_ = true;
            cannotSave_ = file_.string() + " is write-protected";
            Log::error("SavedState: {} is write-protected; playing with the saved progress, which "
                       "will not be saved",
                       file_.string());
        }
        if (!readOnly_) keepLastGoodCopy();
        return true;
    }
    if (result == OpenResult::Failed) {
        closeDb();
        map_.clear();
        // A folder we may not write, or a full disk: the progress saved so far is still
        // the player's, so play with it.
        std::string readWhy;
        if (pathTaken(file_) && openReadOnly(readWhy) == OpenResult::Ok) {
            readOnly_ = true;
            cannotSave_ = fmt::format("{} is read-only ({})", file_.string(), why);
            Log::error("SavedState: cannot write {} ({}); playing with the saved progress, which "
                       "will not be saved",
                       file_.string(), why);
            return true;
        }
        closeDb();
        map_.clear();
        Log::error("SavedState: cannot open {}: {}; progress will not be saved", file_.string(), why);
        storageFailed_ = true;
        cannotSave_ = fmt::format("cannot open {}: {}", file_.string(), why);
        return false;
    }
    // Reached for a missing, an unreadable and a damaged store. In the last case map_ already
    // holds the rows that passed their check, and recover() takes them from there.
    return recover(result, why);
}

// The store starts from the sound rows of the damaged file (none when it is unreadable) and,
// for every other key, the last good copy's value; the damaged file is kept aside.
bool SavedState::recover(OpenResult result, const std::string& why) {
    // The path is looked at again because a file may have appeared since the first look. Such a
    // file is then moved aside like an unreadable one; treated as missing, it would be overwritten
    // by the rename.
    const bool missing = why == "missing" && !pathTaken(file_);
    Map sound;
    if (result == OpenResult::Damaged) sound = std::move(map_);
    closeDb();
    map_.clear();

    Map copy;
    std::size_t copyDamaged = 0;
    bool haveCopy = false;
    if (pathTaken(lastGoodFile())) {
        sqlite3* db = nullptr;
        const std::string path = lastGoodFile().string();
        std::string copyWhy;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            long long copyMissing = 0;
            // Checksums are required here, so a row of the copy without one is counted as damaged
            // and not used.
            haveCopy =
                readRows(db, true, false, copy, copyDamaged, copyMissing, copyWhy) != OpenResult::Failed;
            if (haveCopy && copyWhy.empty() && (copyDamaged > 0 || copyMissing != 0))
                copyWhy = "some of its rows failed their check";
        } else {
            copyWhy = describe(db, SQLITE_CANTOPEN);
        }
        // sqlite3_open_v2 can hand back a connection even when it fails, so closing is needed on
        // both paths.
        sqlite3_close(db);
        if (!haveCopy) copy.clear();
        if (!copyWhy.empty())
            Log::warning("SavedState: the last good copy {} is damaged too ({}); using what passes its check",
                         path, copyWhy);
    }
    std::vector<std::string> restored;
    // Rows from the store itself win, being at least as recent, and the copy fills the gaps. With
    // a and b sound and a, b and c in the copy, c alone is taken and named in the log.
    for (auto& [key, slot] : copy)
        if (!sound.contains(key)) {
            restored.push_back(key);
            sound.emplace(key, std::move(slot));
        }

    // A copy that could be read but holds no rows still shows that a store existed before, so that
    // case is not a first run and goes on to be reported.
    if (missing && restored.empty() && !haveCopy) {
        // A first run: nothing was lost, nothing to say.
        std::string buildWhy;
        std::error_code ec;
        const bool built = rebuildFrom({}, buildWhy);
        if (built) fs::rename(withSuffix(file_, ".new"), file_, ec);
        if (ec) buildWhy = ec.message();
        if (!built || ec || openFile(buildWhy) != OpenResult::Ok) {
            closeDb();
            Log::error("SavedState: cannot create {}: {}; progress will not be saved", file_.string(),
                       buildWhy);
            storageFailed_ = true;
            cannotSave_ = fmt::format("{} cannot be written", file_.string());
            return false;
        }
        keepLastGoodCopy();
        return true;
    }

    // Saved now because rebuildFrom and the later openFile go through load(), which sets both
    // counters to zero before the report below can use them.
    const std::size_t damagedRows = damagedRows_;
    const long long missingRows = missingRows_;
    std::string buildWhy;
    // The new store is complete on disk before the old one is touched, so a failure here leaves
    // the damaged file under its own name.
    if (!rebuildFrom(sound, buildWhy)) {
        Log::error("SavedState: {} cannot be trusted ({}) and no new store could be written ({}); progress "
                   "will not be saved",
                   file_.string(), why, buildWhy);
        storageFailed_ = true;
        cannotSave_ = fmt::format("{} cannot be written", file_.string());
        return false;
    }
    fs::path aside;
    if (!missing) {
        std::string moveWhy;
        if (!moveAside(aside, moveWhy)) {
            std::error_code ec;
            fs::remove(withSuffix(file_, ".new"), ec);
            Log::error("SavedState: {} is unreadable ({}) and could not be moved aside ({}); "
                       "progress will not be saved",
                       file_.string(), why, moveWhy);
            storageFailed_ = true;
            cannotSave_ = fmt::format("{} cannot be written", file_.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(withSuffix(file_, ".new"), file_, ec);
    // Reopening reads the rows back through their checks, so map_ is filled from what reached the
    // disk. Damaged counts as a failure here too, as the store has only just been written.
    if (!ec && openFile(buildWhy) != OpenResult::Ok) ec = std::make_error_code(std::errc::io_error);
    if (ec) {
        closeDb();
        map_.clear();
        Log::error("SavedState: cannot open the store rebuilt at {}: {}; progress will not be saved",
                   file_.string(), buildWhy.empty() ? ec.message() : buildWhy);
        storageFailed_ = true;
        cannotSave_ = fmt::format("{} cannot be written", file_.string());
        return false;
    }

    std::string what;
    if (missing)
        what = fmt::format("{} was missing", file_.string());
    else if (result == OpenResult::Damaged)
        what = damagedRows ? fmt::format("{} had {} damaged rows", file_.string(), damagedRows)
                           : fmt::format("{} had {} rows missing", file_.string(), missingRows);
    else
        what = fmt::format("{} was unreadable ({})", file_.string(), why);
    const std::string kept = missing ? "" : fmt::format("; moved it to {}", aside.string());
    std::string outcome;
    if (!restored.empty())
        outcome =
            fmt::format("restored {} keys from the last good copy: {}", restored.size(), listKeys(restored));
    else if (map_.empty())
        outcome = "starting empty";
    else
        outcome = "its sound rows are kept";
    // With 5 damaged rows and 3 restored keys, at least 2 rows could not be brought back, and the
    // log says so.
    if (result == OpenResult::Damaged && (damagedRows > restored.size() || (!haveCopy && damagedRows)))
        outcome += "; rows not in the last good copy are lost";
    // keepLastGoodCopy is not called on this path, so the copy that served the recovery stays as
    // it is.
    Log::error("SavedState: {}{} and {}", what, kept, outcome);
    return true;
}

// Writes `rows` into a new store beside the real one (file_ + ".new"), ready to be renamed
// into its place.
bool SavedState::rebuildFrom(Map rows, std::string& why) {
    // file_ is pointed at the new store for a while so that openFile and writePending can do the
    // work unchanged. The caller must have closed db_ first. On return file_ is back, and the
    // connection, map_ and dirty_ are empty, so the caller reopens the real path to get its rows.
    const fs::path real = file_;
    const fs::path fresh = withSuffix(real, ".new");
    std::error_code ec;
    // Leftovers of an interrupted attempt go first; an old log beside a new database of the same
    // name could be applied to it.
    for (std::string_view sibling : {"", "-wal", "-shm", "-journal"})
        fs::remove(withSuffix(fresh, sibling), ec);
    file_ = fresh;
    bool ok = openFile(why) == OpenResult::Ok;
    if (ok) {
        map_ = std::move(rows);
        dirty_.clear();
        dirty_.reserve(std::max<std::size_t>(64, map_.size() * 2));
        // Marks the rows as pending so that writePending inserts them and builds the tally up from
        // zero. The flag is cleared beforehand because markDirty skips an entry that already has
        // it set.
        for (auto& node : map_) {
            node.second.present = true;
            node.second.dirty = false;
            markDirty(node);
        }
        ok = writePending(why);
        for (auto* node : dirty_) node->second.dirty = false;
        dirty_.clear();
    }
    closeDb();  // the last connection: SQLite folds its log into the file and removes it
    map_.clear();
    file_ = real;
    if (!ok) fs::remove(fresh, ec);
    return ok;
}

// One copy per run, taken after a clean load with SQLite's backup API into a new file that
// is renamed over the old copy only when complete.
void SavedState::keepLastGoodCopy() {
    if (lastGoodWritten_ || !db_) return;
    // Set before the attempt, so a copy that fails is not tried again by a later open on the same
    // object.
    lastGoodWritten_ = true;
    const fs::path target = lastGoodFile();
    // Named per process: two games started at once on one data folder must not write into
    // each other's half-made copy.
    const fs::path tmp = withSuffix(target, ".new-" + std::to_string(::getpid()));
    std::error_code ec;
    for (std::string_view sibling : {"", "-journal", "-wal", "-shm"})
        fs::remove(withSuffix(tmp, sibling), ec);
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", db_, "main");
        if (!b) {
            // sqlite3_backup_init leaves its error on the destination connection, not on the
            // source.
            rc = sqlite3_errcode(dst);
        } else {
            // -1 copies the whole database in one call, and success is SQLITE_DONE rather than
            // SQLITE_OK. Finishing is needed after a failure as well, to release the backup, but
            // its own result counts only when the copying completed.
            rc = sqlite3_backup_step(b, -1);
            const int finish = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    // A plain rollback-journal file, so that it reads without a log or index beside it.
    if (rc == SQLITE_OK) rc = sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // The text is taken before the close because it belongs to the connection.
    const std::string why = rc == SQLITE_OK ? "" : describe(dst, rc);
    sqlite3_close(dst);
    // Renamed after closing, when SQLite has finished with the file, and within one folder, so the
    // old copy is replaced in a single step.
    if (rc == SQLITE_OK) fs::rename(tmp, target, ec);
    if (rc != SQLITE_OK || ec) {
        fs::remove(tmp, ec);
        Log::warning("SavedState: could not keep a last good copy at {}: {}", target.string(),
                     rc != SQLITE_OK ? why : ec.message());
    }
}

SavedState::OpenResult SavedState::openReadOnly(std::string& why) {
    // mode=ro still sees a log another process left; immutable needs no -shm file, which a
    // read-only folder or a full disk cannot hold.
    for (std::string_view query : {"?mode=ro", "?immutable=1"}) {
        // The first attempt may have left a connection and some state behind, so the second starts
        // from nothing.
        closeDb();
        map_.clear();
        const std::string uri = fileUri(file_, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, busyTimeoutMs_);
            // Rows that fail their check are left out, as when writable; nothing is repaired.
            int rc2 = SQLITE_OK;
            const bool summed = columnsOf(db_, rc2) == "key,type,value,sum";
            const bool tallied = tableExists(db_, "saved_state_meta", rc2);
            // Rows without checksums are accepted when the tally table is absent too, the shape of
            // a store older than both.
            const OpenResult r = load(summed, !summed && !tallied, why);
            // Damaged counts as success because nothing can be rebuilt here and the sound rows are
            // still worth having. No statements are prepared on this path, so save() has to return
            // on readOnly_ before it reaches writePending.
            if (r == OpenResult::Ok || r == OpenResult::Damaged) return OpenResult::Ok;
        } else {
            why = describe(db_, rc);
        }
    }
    closeDb();
    map_.clear();
    return OpenResult::Failed;
}

// Expects db_ to be closed. Once the SQLite open has worked, later failures return with the
// connection still open, and the callers close it. Ok and Damaged both leave the accepted rows in
// map_; with Damaged the caller decides what to do about the others.
SavedState::OpenResult SavedState::openFile(std::string& why) {
    const std::string path = file_.string();
    if (!looksLikeDatabase(file_, why)) return OpenResult::Unreadable;
    // Asked before SQLite opens the path, because SQLITE_OPEN_CREATE may make the file. A fault in
    // a file that was not there before cannot be old damage, so fail() reports it as Failed.
    const bool existed = pathTaken(file_);
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        closeDb();
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);

    // Past the open, a failure that is not about reaching the file is about the file itself
    // (a damaged header reads as "unsupported file format", for one).
    auto fail = [&](int code) {
        why = describe(db_, code);
        return existed && !isEnvironmentFailure(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    // The first statement that reads the header is where a non-database shows up.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode;
    if (rc == SQLITE_ROW) {
        if (const auto* t = sqlite3_column_text(stmt, 0)) mode = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal") Log::warning("SavedState: {} cannot use WAL (journal mode is '{}')", path, mode);

    // NORMAL in WAL mode survives a killed process; only a power cut may lose the last save.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // A truncated or damaged file can pass the header check and fail later, mid-game.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // quick_check answers with a single row "ok" or with rows describing problems, so the first
    // row is enough to decide and to log.
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(stmt, 0);
        std::string verdict = t ? reinterpret_cast<const char*>(t) : "";
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // it is logged as one line
        rc = SQLITE_OK;
        if (verdict != "ok") {
            sqlite3_finalize(stmt);
            why = "integrity check: " + verdict.substr(0, 200);
            return OpenResult::Unreadable;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(rc);

    const bool hadTable = tableExists(db_, "saved_state", rc);
    if (rc != SQLITE_OK) return fail(rc);
    const bool hadTally = tableExists(db_, "saved_state_meta", rc);
    if (rc != SQLITE_OK) return fail(rc);
    const std::string columns = hadTable ? columnsOf(db_, rc) : "";
    if (rc != SQLITE_OK) return fail(rc);
    // Only the exact shape of a store from before checksums is trusted without them; a
    // damaged schema must not pass for one.
    const bool summed = columns == "key,type,value,sum";
    const bool oldShape = columns == "key,type,value" && !hadTally;
    if (hadTable && !summed && !oldShape) {
        why = "its table has the columns (" + columns.substr(0, 80) + ")";
        return existed ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (hadTable && summed && !hadTally) {
        why = "the tally of its rows is missing";
        return OpenResult::Unreadable;
    }
    if (!hadTable) {
        // Both tables are created in one transaction. An interruption in between could otherwise
        // leave rows without a tally table, a shape that the check above refuses.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateMeta, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc);
        }
    }

    // A store from before rows had checksums: its rows are trusted this once and get theirs.
    const bool legacy = hadTable && oldShape;
    // For a table created just now, summed is still false because the column list was taken as
    // empty, yet the new table does have the sum column.
    const OpenResult loaded = load(hadTable ? summed : true, legacy, why);
    if (loaded != OpenResult::Ok && loaded != OpenResult::Damaged) return loaded;

    // The new column, the checksums and the tally arrive in one transaction, so an interruption
    // leaves the old shape and the next open can start over.
    if (legacy && loaded == OpenResult::Ok) {
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && !summed)
            rc = sqlite3_exec(db_, "ALTER TABLE saved_state ADD COLUMN sum INTEGER", nullptr, nullptr,
                              nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateMeta, nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db_, "UPDATE saved_state SET sum = ?1 WHERE key = ?2", -1, &update,
                                    nullptr);
        uint64_t tally = 0;
        for (auto it = map_.begin(); rc == SQLITE_OK && it != map_.end(); ++it) {
            const Slot& sl = it->second;
            const int64_t sum = rowSum(it->first, sl.type, sl.intValue, sl.floatValue, sl.text);
            tally ^= uint64_t(sum);
            rc = sqlite3_bind_int64(update, 1, sum);
            bindBytes(update, 2, it->first, rc);
            if (rc == SQLITE_OK) rc = runStep(update);
        }
        sqlite3_finalize(update);
        sqlite3_stmt* meta = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsertTally, -1, &meta, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(meta, 1, int64_t(map_.size()));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(meta, 2, std::bit_cast<int64_t>(tally));
        if (rc == SQLITE_OK) rc = runStep(meta);
        sqlite3_finalize(meta);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            map_.clear();
            return fail(rc);
        }
        if (!map_.empty())
            Log::info("SavedState: {} rows of {} got their checksums", map_.size(), file_.string());
    }

    stmts_ = std::make_unique<Statements>();
    rc = stmts_->prepare(db_);
    // Our own statements only fail to compile on a table of some other shape.
    if ((rc & 0xff) == SQLITE_ERROR) {
        why = describe(db_, rc);
        map_.clear();
        return OpenResult::Unreadable;
    }
    if (rc != SQLITE_OK) {
        map_.clear();
        return fail(rc);
    }
    return loaded;
}

SavedState::OpenResult SavedState::load(bool summed, bool trustUnsummed, std::string& why) {
    damagedRows_ = 0;
    missingRows_ = 0;
    const OpenResult r = readRows(db_, summed, trustUnsummed, map_, damagedRows_, missingRows_, why);
    // Rows enter map_ here without passing through nodeFor, so the room that markDirty relies on
    // is reserved separately.
    if (r == OpenResult::Ok || r == OpenResult::Damaged)
        dirty_.reserve(std::max<std::size_t>(64, map_.size() * 2));
    return r;
}

// Works on a connection and containers passed in, so it serves both the store and the last good
// copy. Rows that fail are counted and skipped while the others go into out. When reading itself
// fails, out is emptied, so a partly read set does not pass for a whole one.
SavedState::OpenResult SavedState::readRows(sqlite3* db, bool summed, bool trustUnsummed, Map& out,
                                            std::size_t& damaged, long long& missing, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, summed ? kSelectAll : kSelectAllUnsummed, -1, &stmt, nullptr);
    long long rows = 0;
    uint64_t tally = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key = columnBytes(stmt, 0);
        const int64_t type = sqlite3_column_int64(stmt, 1);
        // The storage class is asked for before the value is fetched, because SQLite leaves
        // sqlite3_column_type undefined after a conversion.
        const int valueType = sqlite3_column_type(stmt, 2);
        Slot s;
        s.present = true;
        bool wellFormed = true;
        if (type == int64_t(Type::Int) && valueType == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(stmt, 2);
            // The cast below would cut a larger number to 32 bits, turning 4294967297 into 1, so
            // the range is tested on the full value and the row is dropped.
            wellFormed = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            s.type = Type::Int;
            s.intValue = static_cast<int32_t>(v);
        } else if (type == int64_t(Type::Float) && valueType == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(stmt, 2);
            // Floats are stored as their 32 bits in a non-negative integer: 1.0f is 0x3F800000,
            // kept as 1065353216. A value outside 0 to 4294967295 cannot be such a pattern.
            wellFormed = v >= 0 && v <= int64_t(std::numeric_limits<uint32_t>::max());
            s.type = Type::Float;
            s.floatValue = std::bit_cast<float>(static_cast<uint32_t>(v));
        } else if (type == int64_t(Type::Text) && (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT)) {
            s.type = Type::Text;
            s.text = columnBytes(stmt, 2);
        } else {
            wellFormed = false;
        }
        const int sumType = sqlite3_column_type(stmt, 3);
        bool sound = wellFormed;
        if (sound && sumType == SQLITE_INTEGER) {
            const int64_t sum = rowSum(key, s.type, s.intValue, s.floatValue, s.text);
            sound = sum == sqlite3_column_int64(stmt, 3);
        } else if (sound) {
            // A row without a checksum passes only when the caller says the store predates them.
            // Elsewhere an absent sum counts as damage.
            sound = sumType == SQLITE_NULL && trustUnsummed;
        }
        if (!sound) {
            ++damaged;
            continue;
        }
        ++rows;
        tally ^= uint64_t(rowSum(key, s.type, s.intValue, s.floatValue, s.text));
        out.insert_or_assign(std::move(key), std::move(s));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        why = describe(db, rc);
        out.clear();
        return isEnvironmentFailure(rc) ? OpenResult::Failed : OpenResult::Unreadable;
    }
    if (!trustUnsummed) {
        // The tally: rows that vanished whole, with their checksums, show here.
        rc = sqlite3_prepare_v2(db, kSelectTally, -1, &stmt, nullptr);
        long long tallyRows = 0;
        int64_t tallySums = 0;
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            tallyRows = sqlite3_column_int64(stmt, 0);
            tallySums = sqlite3_column_int64(stmt, 1);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            why = describe(db, rc);
            out.clear();
            return isEnvironmentFailure(rc) ? OpenResult::Failed : OpenResult::Unreadable;
        }
        // A damaged row is left out of rows and tally, so the comparison makes sense only without
        // one. With 10 rows on record and 7 read, missing is 3. With equal counts but different
        // sums, or more rows than recorded, it is 1, so that the result still becomes Damaged.
        if (!damaged && (tallyRows != rows || uint64_t(tallySums) != tally))
            missing = std::max(1LL, tallyRows - rows);
    }
    return damaged || missing ? OpenResult::Damaged : OpenResult::Ok;
}

bool SavedState::moveAside(fs::path& aside, std::string& why) const {
    const fs::path base = withSuffix(file_, ".corrupt-" + timestamp());
    aside = base;
    // The side files are checked along with the main name so that the database and its log keep
    // one common name. A clash leads to the base name with -2, then -3, and so on.
    for (int n = 2;
         pathTaken(aside) || pathTaken(withSuffix(aside, "-wal")) || pathTaken(withSuffix(aside, "-shm"));
         ++n)
        aside = withSuffix(base, "-" + std::to_string(n));

    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // A stale log left beside a fresh file would be replayed into it, so it goes too.
    for (std::string_view sibling : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(file_, sibling);
        if (!pathTaken(from)) continue;
        fs::rename(from, withSuffix(aside, sibling), ec);
        if (ec) {
            why = fmt::format("{}: {}", from.string(), ec.message());
            return false;
        }
    }
    return true;
}

bool SavedState::save() {
    // With nothing pending the answer tells whether opening succeeded, so a read-only store
    // without changes still gives true.
    if (dirty_.empty()) return !storageFailed_;
    if (readOnly_) return false;  // said once when opening; the changes stay pending
    if (!db_) {
        if (storageFailed_) return false;  // already reported when opening
        // Memory-only by choice: nothing to write, just forget what was pending.
        for (auto* node : dirty_) node->second.dirty = false;
        // The dirty flags are cleared before this, because erasing frees entries that dirty_ still
        // points to; the list itself is emptied right after.
        std::erase_if(map_, [](const auto& node) { return !node.second.present; });
        dirty_.clear();
        return true;
    }

    std::string why;
    if (!writePending(why)) {
        saveFailed(why);
        return false;
    }
    // Runs after the commit, so a failed save leaves the flags, the list and the deleted entries
    // for the next attempt. The node is gone once its entry is erased and must not be used after
    // that.
    for (auto* node : dirty_) {
        node->second.dirty = false;
        if (!node->second.present) map_.erase(map_.find(node->first));
    }
    dirty_.clear();
    if (saveErrorLogged_) {
        Log::info("SavedState: saving to {} works again", file_.string());
        saveErrorLogged_ = false;
    }
    return true;
}

// Needs an open connection with prepared statements. It leaves dirty_ and the flags untouched,
// because save() and rebuildFrom clear them in their own ways.
bool SavedState::writePending(std::string& why) {
    int rc = runStep(stmts_->begin);
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        return false;
    }
    // The tally is read and written inside the transaction, so that other processes saving
    // to the same file (the state command) keep it right.
    long long rows = 0;
    // XOR undoes itself, so a sum can be taken out and a new one put in without reading the other
    // rows. Sums 5 and 3 give 6; replacing 3 by 7 gives 6 ^ 3 = 5, then 5 ^ 7 = 2, the same as 5 ^
    // 7 from scratch.
    uint64_t tally = 0;
    rc = sqlite3_step(stmts_->selectTally);
    if (rc == SQLITE_ROW) {
        rows = sqlite3_column_int64(stmts_->selectTally, 0);
        tally = uint64_t(sqlite3_column_int64(stmts_->selectTally, 1));
        rc = SQLITE_OK;
    }
    sqlite3_reset(stmts_->selectTally);
    for (const auto* node : dirty_) {
        if (rc != SQLITE_OK) break;
        const std::string& key = node->first;
        const Slot& s = node->second;
        bindBytes(stmts_->selectSum, 1, key, rc);
        if (rc != SQLITE_OK) break;
        rc = sqlite3_step(stmts_->selectSum);
        // The old row is taken out of the tally as it stands on disk, which may differ from what
        // was loaded if another process saved since. Overwriting in a store of 3 rows goes 3, 2, 3
        // and deleting goes 3, 2. A key with no row changes nothing here.
        if (rc == SQLITE_ROW) {
            --rows;
            tally ^= uint64_t(sqlite3_column_int64(stmts_->selectSum, 0));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
        sqlite3_reset(stmts_->selectSum);
        if (rc != SQLITE_OK) break;

        sqlite3_stmt* stmt = s.present ? stmts_->upsert : stmts_->erase;
        bindBytes(stmt, 1, key, rc);
        if (s.present && rc == SQLITE_OK) {
            rc = sqlite3_bind_int(stmt, 2, int(s.type));
            if (rc != SQLITE_OK) break;
            switch (s.type) {
                case Type::Int: rc = sqlite3_bind_int(stmt, 3, s.intValue); break;
                case Type::Float:
                    // The bits are widened from an unsigned number, so the stored integer is
                    // non-negative, as readRows requires.
                    rc = sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(s.floatValue));
                    break;
                case Type::Text: bindBytes(stmt, 3, s.text, rc); break;
            }
            const int64_t sum = rowSum(key, s.type, s.intValue, s.floatValue, s.text);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 4, sum);
            ++rows;
            tally ^= uint64_t(sum);
        }
        if (rc == SQLITE_OK) rc = runStep(stmt);
    }
    // The tally is written before the commit and in the same transaction, so rows and tally reach
    // the disk together or not at all.
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmts_->upsertTally, 1, rows);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmts_->upsertTally, 2, std::bit_cast<int64_t>(tally));
    if (rc == SQLITE_OK) rc = runStep(stmts_->upsertTally);
    if (rc == SQLITE_OK) rc = runStep(stmts_->commit);
    if (rc != SQLITE_OK) {
        // The message is taken before the rollback, which would replace it on the connection.
        why = describe(db_, rc);
        // SQLite ends the transaction by itself after some errors, such as a full disk, and a
        // BEGIN that failed never started one. Autocommit is on in both cases, and a ROLLBACK
        // would only fail.
        if (!sqlite3_get_autocommit(db_)) runStep(stmts_->rollback);
        return false;
    }
    return true;
}

// Logs the first failure of a series. save() clears the flag when a write succeeds, so a later
// series is reported again.
void SavedState::saveFailed(std::string_view why) {
    if (saveErrorLogged_) return;
    saveErrorLogged_ = true;
    Log::error("SavedState: could not save {} changes to {}: {}; they stay pending and the next "
               "save tries again",
               dirty_.size(), file_.string(), why);
}

}  // namespace hw
