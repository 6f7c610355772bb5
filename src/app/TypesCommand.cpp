// `haulway types [NAME]`: every component type a scene file can use, with its fields (type
// and default) and operations; the reference for whoever writes scene files.

#include "app/CliParser.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Reflection.h"

namespace hw::app {

namespace {

int listTypes(const std::string& name) {
    registerAllTypes();
    auto all = TypeRegistry::instance().describe();
    if (!name.empty()) {
        if (!all.contains(name)) {
            std::fprintf(stderr, "haulway types: no component type '%s' (haulway types lists them)\n",
                         name.c_str());
            return kExitFailure;
        }
        all = nlohmann::json{{name, all[name]}};
    }
    const std::string text = all.dump(2) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

const bool registered = addCommand({
    "types",
    "lists the component types scene files can use, with fields and operations (JSON)",
    [](CLI::App& cmd) {
        auto name = std::make_shared<std::string>();
        cmd.add_option("NAME", *name, "only this component type, e.g. GameController");
        return [name] { return listTypes(*name); };
    },
});

}  // namespace

}  // namespace hw::app
