/*
 * Validates the settings and flattens a server template into one map from key to text.
 * parseTemplate() parses the JSON and sends the top-level parameters and then each group's through
 * readParameters(), which all fill the same map. The first problem ends the parse with its text in
 * the error argument, and the partly filled map is dropped; on success that argument is left
 * untouched.
 */
#include "services/remoteconfig/RemoteConfigSettings.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace hw::remoteconfig {

// The match is case-sensitive, and whatever does not match, an empty source included, is treated
// as a file path.
bool RemoteConfigSettings::isUrl(std::string_view source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

std::string RemoteConfigSettings::problem() const {
    // NaN needs the isfinite test, because NaN < 0 is false and would pass as a duration.
    auto bad = [](double v) { return !std::isfinite(v) || v < 0; };
    if (bad(fetchLatencySeconds))
        return fmt::format("fetchLatencySeconds {} is not a duration", fetchLatencySeconds);
    if (bad(taskLatencySeconds))
        return fmt::format("taskLatencySeconds {} is not a duration", taskLatencySeconds);
    // Zero is fine for a latency, where the task is simply due at once, but not for a timeout.
    if (bad(httpTimeoutSeconds) || httpTimeoutSeconds == 0)
        return fmt::format("httpTimeoutSeconds {} must be above 0", httpTimeoutSeconds);
    if (bad(faults.throttleForSeconds))
        return fmt::format("faults.throttleForSeconds {} is not a duration", faults.throttleForSeconds);
    if (faults.failNextFetches < 0 || faults.cancelNextFetches < 0 || faults.pendingNextFetches < 0 ||
        faults.failNextActivations < 0)
        return "fault counters cannot be negative";
    return {};
}

namespace {

using Json = nlohmann::json;

constexpr const char* kValueTypes[] = {"STRING", "NUMBER", "BOOLEAN", "JSON"};

bool readParameters(const Json& parameters, const std::string& where, std::map<std::string, std::string>& out,
                    std::string& error) {
    if (!parameters.is_object()) {
        error = where + " is not an object";
        return false;
    }
    for (const auto& [key, p] : parameters.items()) {
        // The path of the item goes into each message, as in
        // "parameterGroups.ui.parameters.speed.defaultValue is missing or not an object".
        const std::string at = where + "." + key;
        if (key.empty()) {
            error = where + " has a parameter with an empty name";
            return false;
        }
        if (!p.is_object()) {
            error = at + " is not an object";
            return false;
        }
        // Only the name of the type is checked, not the value against it: a NUMBER with the value
        // "abc" is accepted here and throws later, when getDouble() reads it.
        if (auto t = p.find("valueType"); t != p.end()) {
            bool known = false;
            if (t->is_string())
                for (const char* name : kValueTypes) known = known || *t == name;
            if (!known) {
                error = at + ".valueType is not one of STRING, NUMBER, BOOLEAN, JSON";
                return false;
            }
        }
        auto d = p.find("defaultValue");
        if (d == p.end() || !d->is_object()) {
            error = at + ".defaultValue is missing or not an object";
            return false;
        }
        // With true the key stays out of the map, so a getter finds no server text and falls back
        // to the default. With false a value is still required.
        if (auto use = d->find("useInAppDefault"); use != d->end()) {
            if (!use->is_boolean()) {
                error = at + ".defaultValue.useInAppDefault is not a boolean";
                return false;
            }
            if (use->get<bool>()) continue;
        }
        auto v = d->find("value");
        if (v == d->end() || !v->is_string()) {
            error = at + ".defaultValue.value is missing or not a text";
            return false;
        }
        // The JSON parser has already merged equal names within one object, so this catches a key
        // given a value in two groups, or in a group and at the top level.
        if (out.contains(key)) {
            error = at + " is defined twice";
            return false;
        }
        out[key] = v->get<std::string>();
    }
    return true;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseTemplate(std::string_view text, std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "the template is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    if (auto p = j.find("parameters"); p != j.end() && !readParameters(*p, "parameters", out, error))
        return std::nullopt;
    if (auto g = j.find("parameterGroups"); g != j.end()) {
        if (!g->is_object()) {
            error = "parameterGroups is not an object";
            return std::nullopt;
        }
        for (const auto& [name, group] : g->items()) {
            const std::string at = "parameterGroups." + name;
            // Other members of a group are not read, so they neither fail the template nor reach
            // the map.
            if (!group.is_object() || !group.contains("parameters")) {
                error = at + " has no parameters";
                return std::nullopt;
            }
            if (!readParameters(group["parameters"], at + ".parameters", out, error)) return std::nullopt;
        }
    }
    // An empty "parameters" object is valid and yields an empty map; only a template lacking both
    // members is refused.
    if (!j.contains("parameters") && !j.contains("parameterGroups")) {
        error = "the template has neither parameters nor parameterGroups";
        return std::nullopt;
    }
    return out;
}

}  // namespace hw::remoteconfig
