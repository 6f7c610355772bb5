#pragma once
// The analytics service as game code sees it: named events with typed parameters. One sink
// per engine, reached through analyticsSink(engine). Main thread only.

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hw {
class Engine;
}

namespace hw::analytics {

// One named parameter holding a text, a whole number or a floating-point number.
struct Param {
    using Value = std::variant<std::string, int64_t, double>;

    std::string name;
    Value value;

    Param(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Param(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Param(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Param(std::string n, T v) : name(std::move(n)), value(int64_t(v)) {}
    template <std::floating_point T> Param(std::string n, T v) : name(std::move(n)), value(double(v)) {}
    // The service has no boolean parameters: pass 0 or 1.
    Param(std::string, bool) = delete;

    bool operator==(const Param&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<Param> params;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    void logEvent(std::string_view name) { deliver({std::string(name), {}}); }
    void logEvent(std::string_view name, std::initializer_list<Param> params) {
        deliver({std::string(name), std::vector<Param>(params)});
    }
    void logEvent(std::string_view name, std::vector<Param> params) {
        deliver({std::string(name), std::move(params)});
    }

protected:
    virtual void deliver(const AnalyticsEvent& event) = 0;
};

// Checks an event against the service's naming rules (names of 1 to 40 letters, digits and
// underscores starting with a letter, no reserved prefix, at most 25 parameters, texts of at
// most 100 characters). Returns the problems found, empty when there are none.
std::vector<std::string> checkEvent(const AnalyticsEvent& event);

// This engine's sink: the one installed for it, else one made by the default factory.
// Throws std::logic_error when neither exists.
AnalyticsSink& analyticsSink(Engine& engine);
// The sink for this engine; it must outlive the engine's use of it (engine systems do).
void installAnalyticsSink(Engine& engine, AnalyticsSink& sink);
// Makes the sink of an engine that has none installed; set once by the services' registration.
void setDefaultAnalyticsFactory(std::function<AnalyticsSink&(Engine&)> factory);

}  // namespace hw::analytics
