/*
 * Backs the require() helpers: makes type names readable for their messages, and records a failure
 * before throwing.
 */
#include "support/TestSupport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace hw::test {

std::string demangledName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so free has to release it.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

void requireFailed(const std::string& what, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "require: " << what;
    throw RequireFailed("require: " + what);
}

}  // namespace hw::test
