#include <cstdio>

#include "app/Commands.h"
#include "app/Setup.h"
#include "platform/core/Reflection.h"

namespace hw::app {

// Lists every component type a scene file can use, with its fields (type and default) and
// operations: the reference for whoever writes scene files.
int typesCommand(const Args& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: haulway types\n");
        return kExitUsage;
    }
    registerAllTypes();
    std::printf("%s\n", TypeRegistry::instance().describe().dump(2).c_str());
    return kExitOk;
}

}  // namespace hw::app
