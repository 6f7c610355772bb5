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

#include "platform/core/Log.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

// Keys and texts are blobs so that any bytes, NUL included, come back as written. Floats are
// stored as their bit pattern: SQLite turns a NaN bound as REAL into NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS saved_state ("
    "key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM saved_state";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO saved_state (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM saved_state WHERE key = ?1";

bool isUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string_view typeName(SavedState::Type type) {
    switch (type) {
        case SavedState::Type::Int: return "an integer";
        case SavedState::Type::Float: return "a float";
        case SavedState::Type::Text: return "a text";
    }
    return "?";
}

std::string describe(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (sqlite code {})", msg ? msg : "unknown error", rc);
}

void bindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes, int& rc) {
    if (rc != SQLITE_OK) return;
    // A null pointer would bind NULL instead of an empty blob.
    const char* data = bytes.data() ? bytes.data() : "";
    rc = sqlite3_bind_blob64(stmt, index, data, bytes.size(), SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* stmt, int col) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
    const int size = sqlite3_column_bytes(stmt, col);
    if (!data || size <= 0) return {};
    return std::string(data, static_cast<std::size_t>(size));
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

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
    if (ec || size == 0) return true;  // absent or empty: SQLite makes a new database
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char head[16] = {};
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return true;  // let SQLite report why it cannot be read
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (size >= 100 && got == sizeof head && std::string_view(head, sizeof head) == kMagic)
        return true;
    why = size < 100 ? "too short for a database" : "not a database";
    return false;
}

// The file as an SQLite URI, so that open flags can go with it.
std::string fileUri(const fs::path& p, std::string_view query) {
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

bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

struct SavedState::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase}) sqlite3_finalize(s);
    }

    int prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&begin, "BEGIN IMMEDIATE"}, {&commit, "COMMIT"}, {&rollback, "ROLLBACK"},
            {&upsert, kUpsert},          {&erase, kDelete},
        };
        for (auto [stmt, sql] : all) {
            const int rc =
                sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }
};

SavedState::SavedState() = default;

SavedState::~SavedState() {
    closeDb();
}

fs::path SavedState::defaultDataDir() {
    auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    if (auto dir = env("HAULWAY_DATA_DIR"); !dir.empty()) return fs::path(dir);
    // The base-directory rules say a relative XDG path is invalid and to be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "haulway";
    if (auto home = env("HOME"); !home.empty())
        return fs::path(home) / ".local" / "share" / "haulway";
    // No home at all (a stripped-down service environment): the working directory.
    return fs::path("haulway-data");
}

void SavedState::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

// ---- in-memory side -------------------------------------------------------------------

const SavedState::Slot* SavedState::findPresent(std::string_view key) const {
    auto it = map_.find(key);
    if (it == map_.end() || !it->second.present) return nullptr;
    return &it->second;
}

SavedState::Map::value_type& SavedState::nodeFor(std::string_view key) {
    auto it = map_.find(key);
    if (it != map_.end()) return *it;
    it = map_.emplace(std::string(key), Slot{}).first;
    if (dirty_.capacity() < map_.size()) dirty_.reserve(std::max<std::size_t>(64, map_.size() * 2));
    return *it;
}

void SavedState::markDirty(Map::value_type& node) {
    if (node.second.dirty) return;
    node.second.dirty = true;
    dirty_.push_back(&node);
}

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

bool SavedState::hasKey(std::string_view key) const {
    return findPresent(key) != nullptr;
}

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
    s.present = true;
    s.type = Type::Text;
    s.text.assign(v);
    markDirty(node);
}

void SavedState::deleteKey(std::string_view key) {
    auto it = map_.find(key);
    if (it == map_.end() || !it->second.present) return;
    it->second.present = false;
    it->second.text = std::string();
    markDirty(*it);
}

std::vector<SavedState::Entry> SavedState::entries() const {
    std::vector<Entry> out;
    out.reserve(map_.size());
    for (const auto& [key, s] : map_) {
        if (!s.present) continue;
        Entry e;
        e.key = key;
        e.type = s.type;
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
    stmts_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SavedState::close() {
    closeDb();
    map_.clear();
    dirty_.clear();
    file_.clear();
    storageFailed_ = false;
    saveErrorLogged_ = false;
    readOnly_ = false;
    cannotSave_.clear();
}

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
    OpenResult result = openFile(why);
    if (result == OpenResult::Unreadable) {
        closeDb();
        map_.clear();
        fs::path aside;
        std::string moveWhy;
        if (!moveAside(aside, moveWhy)) {
            Log::error(
                "SavedState: {} is unreadable ({}) and could not be moved aside ({}); "
                "progress will not be saved",
                file_.string(), why, moveWhy);
            storageFailed_ = true;
            cannotSave_ = file_.string() + " is unreadable and could not be moved aside";
            return false;
        }
        Log::error("SavedState: {} was unreadable ({}); moved it to {} and starting empty",
                   file_.string(), why, aside.string());
        why.clear();
        result = openFile(why);
    }
    if (result != OpenResult::Ok) {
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
        Log::error("SavedState: cannot open {}: {}; progress will not be saved", file_.string(),
                   why);
        storageFailed_ = true;
        cannotSave_ = fmt::format("cannot open {}: {}", file_.string(), why);
        return false;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite opens a write-protected file read-only without a word.
        readOnly_ = true;
        cannotSave_ = file_.string() + " is write-protected";
        Log::error("SavedState: {} is write-protected; playing with the saved progress, which "
                   "will not be saved",
                   file_.string());
    }
    return true;
}

SavedState::OpenResult SavedState::openReadOnly(std::string& why) {
    // mode=ro still sees a log another process left; immutable needs no -shm file, which a
    // read-only folder or a full disk cannot hold.
    for (std::string_view query : {"?mode=ro", "?immutable=1"}) {
        closeDb();
        map_.clear();
        const std::string uri = fileUri(file_, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, busyTimeoutMs_);
            if (load(why) == OpenResult::Ok) return OpenResult::Ok;
        } else {
            why = describe(db_, rc);
        }
    }
    closeDb();
    map_.clear();
    return OpenResult::Failed;
}

SavedState::OpenResult SavedState::openFile(std::string& why) {
    const std::string path = file_.string();
    if (!looksLikeDatabase(file_, why)) return OpenResult::Unreadable;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        closeDb();
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);

    auto fail = [&](int code) {
        why = describe(db_, code);
        return isUnreadable(code) ? OpenResult::Unreadable : OpenResult::Failed;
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
    if (mode != "wal")
        Log::warning("SavedState: {} cannot use WAL (journal mode is '{}')", path, mode);

    // NORMAL in WAL mode survives a killed process; only a power cut may lose the last save.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // A truncated or damaged file can pass the header check and fail later, mid-game.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(stmt, 0);
        std::string verdict = t ? reinterpret_cast<const char*>(t) : "";
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // it is logged as one line
        rc = SQLITE_OK;
        if (verdict != "ok") {
            sqlite3_finalize(stmt);
            why = "integrity check: " + verdict;
            return OpenResult::Unreadable;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    stmts_ = std::make_unique<Statements>();
    rc = stmts_->prepare(db_);
    // Our own statements only fail to compile on a table of some other shape.
    if ((rc & 0xff) == SQLITE_ERROR) {
        why = describe(db_, rc);
        return OpenResult::Unreadable;
    }
    if (rc != SQLITE_OK) return fail(rc);

    return load(why);
}

SavedState::OpenResult SavedState::load(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
    int skipped = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key = columnBytes(stmt, 0);
        const int64_t type = sqlite3_column_int64(stmt, 1);
        const int valueType = sqlite3_column_type(stmt, 2);
        Slot s;
        s.present = true;
        if (type == int64_t(Type::Int) && valueType == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<int32_t>::min() ||
                v > std::numeric_limits<int32_t>::max()) {
                ++skipped;
                continue;
            }
            s.type = Type::Int;
            s.intValue = static_cast<int32_t>(v);
        } else if (type == int64_t(Type::Float) && valueType == SQLITE_INTEGER) {
            s.type = Type::Float;
            s.floatValue =
                std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(stmt, 2)));
        } else if (type == int64_t(Type::Text) &&
                   (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT)) {
            s.type = Type::Text;
            s.text = columnBytes(stmt, 2);
        } else {
            ++skipped;
            continue;
        }
        map_.insert_or_assign(std::move(key), std::move(s));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        why = describe(db_, rc);
        map_.clear();
        return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (skipped)
        Log::warning("SavedState: ignored {} malformed entries in {}", skipped, file_.string());
    dirty_.reserve(std::max<std::size_t>(64, map_.size() * 2));
    return OpenResult::Ok;
}

bool SavedState::moveAside(fs::path& aside, std::string& why) const {
    const fs::path base = withSuffix(file_, ".corrupt-" + timestamp());
    aside = base;
    for (int n = 2; pathTaken(aside) || pathTaken(withSuffix(aside, "-wal")) ||
                    pathTaken(withSuffix(aside, "-shm"));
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
    if (dirty_.empty()) return !storageFailed_;
    if (readOnly_) return false;  // said once when opening; the changes stay pending
    if (!db_) {
        if (storageFailed_) return false;  // already reported when opening
        // Memory-only by choice: nothing to write, just forget what was pending.
        for (auto* node : dirty_) node->second.dirty = false;
        std::erase_if(map_, [](const auto& node) { return !node.second.present; });
        dirty_.clear();
        return true;
    }

    std::string why;
    if (!writePending(why)) {
        saveFailed(why);
        return false;
    }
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

bool SavedState::writePending(std::string& why) {
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };

    int rc = run(stmts_->begin);
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        return false;
    }
    for (const auto* node : dirty_) {
        const std::string& key = node->first;
        const Slot& s = node->second;
        sqlite3_stmt* stmt = s.present ? stmts_->upsert : stmts_->erase;
        bindBytes(stmt, 1, key, rc);
        if (s.present && rc == SQLITE_OK) {
            rc = sqlite3_bind_int(stmt, 2, int(s.type));
            if (rc != SQLITE_OK) break;
            switch (s.type) {
                case Type::Int:
                    rc = sqlite3_bind_int(stmt, 3, s.intValue);
                    break;
                case Type::Float:
                    rc = sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(s.floatValue));
                    break;
                case Type::Text:
                    bindBytes(stmt, 3, s.text, rc);
                    break;
            }
        }
        if (rc == SQLITE_OK) rc = run(stmt);
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = run(stmts_->commit);
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) run(stmts_->rollback);
        return false;
    }
    return true;
}

void SavedState::saveFailed(std::string_view why) {
    if (saveErrorLogged_) return;
    saveErrorLogged_ = true;
    Log::error(
        "SavedState: could not save {} changes to {}: {}; they stay pending and the next "
        "save tries again",
        dirty_.size(), file_.string(), why);
}

}  // namespace hw
