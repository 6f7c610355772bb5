/*
 * Turns the number into plain digits, then copies them with commas counted from the right.
 */
#include "platform/tween/NumberFormat.h"

namespace hw {

std::string formatThousands(long long value) {
    const bool negative = value < 0;
    // Negating as unsigned avoids overflow for the lowest long long.
    unsigned long long u =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(u);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1500 the comma goes in at i = 1, where 3 digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace hw
