// The tests' require<T>() look-up: a missing object or component fails the calling test with one
// message naming the path and the type, and stops it there.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// The expected messages below spell these types with their namespace, so moving or renaming one
// changes the text a case must give.
class Horn : public Component {};
class Siren : public Component {};

struct RequireCase {
    const char* name;
    // Returns the base type so that look-ups for Horn and Siren, by path or on an object, fit one
    // field.
    std::function<Component&(Engine&)> look;
    const char* failure;  // "" when the component is found
};

void PrintTo(const RequireCase& c, std::ostream* os) { *os << c.name; }

class RequireHelper : public testing::TestWithParam<RequireCase> {};

TEST_P(RequireHelper, FindsTheComponentOrFailsNamingWhatIsMissing) {
    const RequireCase& c = GetParam();
    Engine engine(test::headlessConfig());
    GameObject& truck = engine.createObject("Truck");
    // Cab exists but gets no component, which separates "Truck/Cab" (object found, component
    // missing) from "Truck/Bed" (no such object).
    engine.createObject("Cab", &truck);
    truck.addComponent<Horn>();

    if (!*c.failure) {
        // Comparing addresses shows that the look-up gives the component the truck holds, not a
        // copy.
        EXPECT_EQ(&c.look(engine), truck.getComponent<Horn>());
        return;
    }
    bool stopped = false;
    // Passes only if the block raises exactly one non-fatal failure whose message contains
    // c.failure. The exception is caught inside the block, so that it cannot leave the macro
    // before the failure is checked.
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                c.look(engine);
            } catch (const test::RequireFailed&) {
                // Reached only through the exception; had the look-up returned, the flag would
                // stay false.
                stopped = true;
            }
        },
        c.failure);
    EXPECT_TRUE(stopped) << "the failing look-up must not return";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequireHelper,
    testing::Values(
        RequireCase{"ByPath", [](Engine& e) -> Component& { return test::require<Horn>(e, "Truck"); }, ""},
        RequireCase{"NoObject", [](Engine& e) -> Component& { return test::require<Horn>(e, "Truck/Bed"); },
                    "require: no object \"Truck/Bed\""},
        RequireCase{"NoComponentAtPath",
                    [](Engine& e) -> Component& { return test::require<Horn>(e, "Truck/Cab"); },
                    "require: the object \"Truck/Cab\" has no hw::(anonymous namespace)::Horn"},
        RequireCase{"OnTheObject",
                    [](Engine& e) -> Component& { return test::require<Horn>(*e.find("Truck")); }, ""},
        RequireCase{"NoComponentOnTheObject",
                    [](Engine& e) -> Component& { return test::require<Siren>(*e.find("Truck/Cab")); },
                    "require: the object \"Truck/Cab\" has no hw::(anonymous namespace)::Siren"}),
    [](const testing::TestParamInfo<RequireCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw
