/*
 * Holds the sink pointer of each engine and checks events against the naming rules. The pointer
 * sits in an engine system, while the default factory is shared by the whole process.
 * analyticsSink() returns the pointer if set; otherwise it asks the factory and remembers the
 * answer, so a sink or a factory must be in place before the first lookup. checkEvent() touches
 * neither and only reports problems.
 */
#include "platform/analytics/AnalyticsSink.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "platform/core/Engine.h"

namespace hw::analytics {

namespace {

class AnalyticsSlot final : public EngineSystem {
public:
    explicit AnalyticsSlot(Engine&) {}
    // Not owned. Null until a sink is installed or the first lookup asks the factory.
    AnalyticsSink* sink = nullptr;
};

// A static inside the function is built on first use, so the order in which source files
// initialise does not matter.
std::function<AnalyticsSink&(Engine&)>& defaultFactory() {
    static std::function<AnalyticsSink&(Engine&)> factory;
    return factory;
}

constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxParams = 25;
constexpr size_t kMaxTextLength = 100;
constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Empty when the name is fine.
std::string nameProblem(std::string_view what, std::string_view name) {
    // The checks stop at the first failure, so a name yields one problem at most. This one must
    // come first because name.front() below needs a character.
    if (name.empty()) return fmt::format("{} name is empty", what);
    if (name.size() > kMaxNameLength)
        return fmt::format("{} name '{}' is longer than {} characters", what, name, kMaxNameLength);
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(name.front())) return fmt::format("{} name '{}' does not start with a letter", what, name);
    for (char c : name)
        if (!letter(c) && !digit(c) && c != '_')
            return fmt::format("{} name '{}' holds characters other than letters, digits and '_'", what,
                               name);
    for (std::string_view prefix : kReservedPrefixes)
        if (name.starts_with(prefix))
            return fmt::format("{} name '{}' uses the reserved prefix '{}'", what, name, prefix);
    return {};
}

}  // namespace

std::vector<std::string> checkEvent(const AnalyticsEvent& event) {
    std::vector<std::string> problems;
    if (auto p = nameProblem("event", event.name); !p.empty()) problems.push_back(std::move(p));
    if (event.params.size() > kMaxParams)
        problems.push_back(fmt::format("{} parameters, more than {}", event.params.size(), kMaxParams));
    for (size_t i = 0; i < event.params.size(); ++i) {
        const Param& param = event.params[i];
        if (auto p = nameProblem("parameter", param.name); !p.empty()) problems.push_back(std::move(p));
        // Looks only at earlier parameters and stops at the first match: names a, b, a give one
        // report, at the third.
        for (size_t j = 0; j < i; ++j)
            if (event.params[j].name == param.name) {
                problems.push_back(fmt::format("parameter '{}' is given twice", param.name));
                break;
            }
        // get_if gives null for numbers, so only texts are measured; exactly 100 passes.
        if (const auto* text = std::get_if<std::string>(&param.value); text && text->size() > kMaxTextLength)
            problems.push_back(fmt::format("parameter '{}' holds {} characters, more than {}", param.name,
                                           text->size(), kMaxTextLength));
    }
    return problems;
}

AnalyticsSink& analyticsSink(Engine& engine) {
    auto& slot = engine.system<AnalyticsSlot>();
    if (!slot.sink) {
        if (!defaultFactory())
            throw std::logic_error("No analytics sink for this engine: was registerAnalyticsServiceTypes() "
                                   "or installAnalyticsSink() called?");
        // If the factory throws, the slot stays empty and the next call tries again.
        slot.sink = &defaultFactory()(engine);
    }
    return *slot.sink;
}

void installAnalyticsSink(Engine& engine, AnalyticsSink& sink) {
    // References handed out before this call still point to the previous sink.
    engine.system<AnalyticsSlot>().sink = &sink;
}

void setDefaultAnalyticsFactory(std::function<AnalyticsSink&(Engine&)> factory) {
    // An engine that already has a sink keeps it; the new factory counts only where the slot is
    // empty.
    defaultFactory() = std::move(factory);
}

}  // namespace hw::analytics
