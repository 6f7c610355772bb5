#pragma once

#include <string>

namespace hw {

// A whole number with thousands separators: "1,500", "-12,000,000".
std::string formatThousands(long long value);

}  // namespace hw
