// `haulway state`: inspect and edit the saved state from the shell, e.g. to reset a
// tutorial flag while testing.

#include "app/CliParser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw::app {

namespace {

// What the command line asked for.
struct StateArgs {
    std::filesystem::path dataDir;  // empty: the default data directory
    std::string action;
    // `key` is filled by every subcommand but list; `type` and `value` by set alone.
    std::string key, type, value;
    bool json = false;
    bool replaceType = false;
};

// One line on stderr, without a chance of an exception: these are the command's last words.
void say(std::string_view message) {
    const std::string line = fmt::format("haulway state: {}\n", message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int usageError(std::string_view message) {
    say(message);
    return kExitUsage;
}

// The store reports its own troubles through the log; only those belong on stderr here,
// stdout carries the values.
class ProblemsToStderr {
public:
    // The sink lives exactly as long as this object, and removal needs the id that addSink
    // returned.
    ProblemsToStderr()
        : id_(Log::addSink([](LogLevel level, std::string_view text) {
              if (level == LogLevel::Warning || level == LogLevel::Error) say(text);
          })) {}
    ~ProblemsToStderr() { Log::removeSink(id_); }
    // A copy would hold the same id and remove the sink a second time, so copying is ruled out.
    ProblemsToStderr(const ProblemsToStderr&) = delete;
    ProblemsToStderr& operator=(const ProblemsToStderr&) = delete;

private:
    Log::SinkId id_;
};

// The whole text must be one int32: "12x" stops early, "2147483648" is out of range, and
// from_chars takes neither a leading space nor '+'.
std::optional<int32_t> parseInt(std::string_view text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view text) {
    float v = 0.f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars reads "inf" and "nan" without error, so finiteness needs its own test.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string_view typeName(SavedState::Type t) {
    switch (t) {
        case SavedState::Type::Int: return "int";
        case SavedState::Type::Float: return "float";
        case SavedState::Type::Text: return "text";
    }
    return "?";
}

std::string formatValue(const SavedState::Entry& e) {
    switch (e.type) {
        case SavedState::Type::Int: return fmt::format("{}", e.intValue);
        // Shortest text that reads back as the same float.
        case SavedState::Type::Float: return fmt::format("{}", e.floatValue);
        case SavedState::Type::Text: return e.textValue;
    }
    return {};
}

// Tab-separated fields: a tab, newline, carriage return or backslash inside one is written
// as backslash t, n, r or a doubled backslash, so each entry stays one line of three fields.
std::string escapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes by length, so a text holding a zero byte is not cut short as it would be with a C string.
void printLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// {"key": {"type": "int", "value": 5}, ...}; texts that are not UTF-8 keep their valid part.
std::string listAsJson(const SavedState& store) {
    // The ordered object keeps the keys in the order in which the store lists them.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& e : store.entries()) {
        nlohmann::ordered_json v;
        v["type"] = typeName(e.type);
        switch (e.type) {
            case SavedState::Type::Int: v["value"] = e.intValue; break;
            // JSON numbers are held as doubles here, so a float of 0.1 prints as
            // 0.10000000149011612, while formatValue gives 0.1.
            case SavedState::Type::Float: v["value"] = e.floatValue; break;
            case SavedState::Type::Text: v["value"] = e.textValue; break;
        }
        out[e.key] = std::move(v);
    }
    // The replace handler matters: the default one throws on a text that is not valid UTF-8.
    return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Returns a copy, so the caller's entry does not depend on the store staying unchanged.
std::optional<SavedState::Entry> findEntry(const SavedState& store, std::string_view key) {
    for (auto& e : store.entries())
        if (e.key == key) return e;
    return std::nullopt;
}

// Arguments are checked first, then the store is opened, and only set and delete go on to the
// save. A bad argument or an absent key gives the usage code; trouble with the store gives the
// failure code.
int runState(const StateArgs& a) {
    const bool needsKey = a.action != "list";
    // The parser requires KEY to be present, but an empty string "" still satisfies it.
    if (needsKey && a.key.empty()) return usageError("the key is empty");

    // Check the value before touching the disk, so a typo changes nothing.
    std::optional<int32_t> intValue;
    // At most one of the two optionals is filled, and which one picks the setter further down;
    // both empty means text.
    std::optional<float> floatValue;
    SavedState::Type newType = SavedState::Type::Text;
    if (a.action == "set") {
        if (a.type == "int") {
            intValue = parseInt(a.value);
            if (!intValue) return usageError(fmt::format("'{}' is not a 32-bit integer", a.value));
            newType = SavedState::Type::Int;
        } else if (a.type == "float") {
            floatValue = parseFloat(a.value);
            if (!floatValue) return usageError(fmt::format("'{}' is not a finite number", a.value));
            newType = SavedState::Type::Float;
        } else if (a.type != "text") {
            return usageError(fmt::format("unknown type '{}' (int, float or text)", a.type));
        }
    }

    // Declared ahead of the store so that the sink is in place while it opens and is removed only
    // after the store is destroyed.
    ProblemsToStderr problems;
    SavedState store;
    if (!store.open(a.dataDir.empty() ? SavedState::defaultDataDir() : a.dataDir)) {
        say(fmt::format("cannot use the saved state in {}", store.filePath().parent_path().string()));
        return kExitFailure;
    }

    if (a.action == "list") {
        if (a.json) {
            printLine(listAsJson(store));
        } else {
            for (const auto& e : store.entries())
                printLine(fmt::format("{}\t{}\t{}", escapeField(e.key), typeName(e.type),
                                      escapeField(formatValue(e))));
        }
        return kExitOk;
    }

    const auto existing = findEntry(store, a.key);
    if (a.action == "get") {
        if (!existing) return usageError(fmt::format("no key '{}'", a.key));
        // Printed without escaping, so a text with newlines spans several lines here, unlike in
        // list.
        printLine(formatValue(*existing));
        return kExitOk;
    }

    if (a.action == "delete") {
        if (!existing) return usageError(fmt::format("no key '{}'", a.key));
        store.deleteKey(a.key);
    } else {
        // The game reads a key of another type as absent and would overwrite it, so a type
        // change has to be meant.
        if (existing && existing->type != newType && !a.replaceType)
            return usageError(fmt::format("'{}' is stored as {}; add --replace-type to store it as {}", a.key,
                                          typeName(existing->type), typeName(newType)));
        // This tests whether a value was parsed, not the value itself, so `set KEY int 0` does
        // store an integer 0.
        if (intValue)
            store.setInt(a.key, *intValue);
        else if (floatValue)
            store.setFloat(a.key, *floatValue);
        else
            store.setString(a.key, a.value);
    }
    // list and get have returned by now; set and delete both need this step for their change to
    // reach the file.
    if (!store.save()) {
        say(fmt::format("could not write {}{}", store.filePath().string(),
                        store.readOnly() ? " (it can only be read)" : ""));
        return kExitFailure;
    }
    return kExitOk;
}

// The initialiser runs addCommand during static initialisation, so the command is registered
// without a call from elsewhere.
const bool registered = addCommand({
    "state",
    "reads and edits the saved state",
    [](CLI::App& cmd) {
        // Shared because the options and callbacks write to it after this function has returned,
        // and the returned function reads it when the command runs.
        auto a = std::make_shared<StateArgs>();
        cmd.add_option("--data-dir", a->dataDir,
                       "the saved state's folder (default: $HAULWAY_DATA_DIR, else "
                       "$XDG_DATA_HOME/haulway, else ~/.local/share/haulway)")
            ->type_name("DIR")
            ->check([](const std::string& v) {
                return v.empty() ? std::string("needs a directory") : std::string();
            });
        // Exactly one subcommand must be given, so runState can count on a known action.
        cmd.require_subcommand(1);

        CLI::App* list = cmd.add_subcommand("list", "prints every key, its type and value (tab-separated)");
        list->add_flag("--json", a->json, "print one JSON object instead: {KEY: {type, value}}");
        CLI::App* get = cmd.add_subcommand("get", "prints the value of KEY");
        get->add_option("KEY", a->key, "the key")->required();
        CLI::App* set = cmd.add_subcommand("set", "stores VALUE under KEY");
        set->add_option("KEY", a->key, "the key")->required();
        set->add_option("TYPE", a->type, "int, float or text")->required();
        set->add_option("VALUE", a->value, "the value")->required();
        set->add_flag("--replace-type", a->replaceType, "allow changing the type of a stored key");
        CLI::App* del = cmd.add_subcommand("delete", "removes KEY");
        del->add_option("KEY", a->key, "the key")->required();
        for (CLI::App* sub : {list, get, set, del}) {
            // Lets an option that the subcommand does not know reach the parent, so `haulway state
            // list --data-dir DIR` works as well as the option placed before `list`.
            sub->fallthrough();
            // The subcommand's name becomes the action that runState compares, so renaming one
            // means changing the strings there too; a name it does not recognise would be handled
            // as set.
            sub->parse_complete_callback([a, sub] { a->action = sub->get_name(); });
        }
        return [a] { return runState(*a); };
    },
    "Keys are case-sensitive. get prints a text as stored; list escapes tabs, newlines and\n"
    "backslashes. Changing the type of a stored key needs --replace-type.",
});

}  // namespace

}  // namespace hw::app
