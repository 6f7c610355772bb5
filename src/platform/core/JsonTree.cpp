/*
 * Turns JSON text or an nlohmann document into a compact read-only tree, and such a tree back into
 * nlohmann's form. JsonTreeBuilder serves both ways in: it gathers the values of open lists and
 * objects on two stacks and copies each finished group into memory blocks that the JsonTree owns.
 * Nodes, keys and strings point into those blocks, so they are valid only as long as the blocks
 * are. Objects are stored sorted by key without repeats, which the binary search in find depends
 * on. Parsing stops at the first error, and the tree's root is replaced only after the whole text
 * has been accepted.
 */
#include "platform/core/JsonTree.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace hw {

// Converts from whichever numeric kind is stored; a node that is not a number gives 0, so check
// the kind where that matters.
double JsonNode::number() const {
    switch (kind_) {
        case Kind::Integer: return static_cast<double>(integer_);
        case Kind::Unsigned: return static_cast<double>(unsigned_);
        case Kind::Real: return real_;
        default: return 0.0;
    }
}

// A Real loses its fraction toward zero, so -2.7 gives -2. An Unsigned above the int64_t range
// wraps to a negative value.
int64_t JsonNode::integer() const {
    switch (kind_) {
        case Kind::Integer: return integer_;
        case Kind::Unsigned: return static_cast<int64_t>(unsigned_);
        case Kind::Real: return static_cast<int64_t>(real_);
        default: return 0;
    }
}

uint64_t JsonNode::unsignedInteger() const {
    switch (kind_) {
        // A negative value wraps: -1 becomes 18446744073709551615.
        case Kind::Integer: return static_cast<uint64_t>(integer_);
        case Kind::Unsigned: return unsigned_;
        case Kind::Real: return static_cast<uint64_t>(real_);
        default: return 0;
    }
}

const JsonNode* JsonNode::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    const JsonMember* first = members_;
    const JsonMember* last = members_ + size_;
    // lower_bound gives the first key not less than the wanted one, which may be a different key
    // or the end, hence both checks below.
    const JsonMember* it =
        std::lower_bound(first, last, key, [](const JsonMember& m, std::string_view k) { return m.key < k; });
    return it != last && it->key == key ? &it->value : nullptr;
}

// Hands out pieces from the front of an open block. Pieces are not freed one by one; they last as
// long as the tree's blocks.
void* JsonTree::allocate(size_t bytes) {
    constexpr size_t kBlock = size_t(256) << 10;
    // Rounding up to a multiple of 8 keeps the next piece aligned for nodes and members: 13 bytes
    // take 16.
    bytes = (bytes + 7) & ~size_t(7);
    if (bytes > kBlock / 4) {
        // A large list gets a block of its own, so the open block's rest is not wasted.
        blocks_.emplace_back(new std::byte[bytes]);
        return blocks_.back().get();
    }
    if (bytes > left_) {
        // What is left of the old block is given up. It is less than a quarter block, since larger
        // requests were served above.
        blocks_.emplace_back(new std::byte[kBlock]);
        free_ = blocks_.back().get();
        left_ = kBlock;
    }
    void* p = free_;
    free_ += bytes;
    left_ -= bytes;
    return p;
}

// Reads one text into a tree. Lists and objects collect their values on shared stacks and
// move them into the tree's blocks when they close, so each takes one piece of a block.
struct JsonTreeBuilder {
    JsonTree& tree;
    // The reading position. It moves forward through the text and must be compared with end before
    // it is read.
    const char* p = nullptr;
    const char* end = nullptr;
    int maxDepth = 0;
    // Holds the finished values of all lists still open, the innermost on top. Each list remembers
    // the height at which it began; members works the same way for objects.
    std::vector<JsonNode> elements;
    std::vector<JsonMember> members;
    // Reused for strings that need decoding. The next such string overwrites it, so its text must
    // go through storeText before it is kept.
    std::string scratch;

    explicit JsonTreeBuilder(JsonTree& t) : tree(t) {}

    // Copies into raw block memory, where no destructor will run, so T must not own anything. With
    // no values it takes no memory and returns null.
    template <typename T> const T* store(const T* values, size_t n) {
        if (n == 0) return nullptr;
        auto* out = static_cast<T*>(tree.allocate(n * sizeof(T)));
        std::uninitialized_copy_n(values, n, out);
        return out;
    }

    std::string_view storeText(std::string_view s) {
        if (s.empty()) return {};
        auto* out = static_cast<char*>(tree.allocate(s.size()));
        std::memcpy(out, s.data(), s.size());
        return {out, s.size()};
    }

    // Only points at the text, which must already be in the tree's blocks. The size is kept in 32
    // bits; parse refuses longer texts at the start.
    static JsonNode textNode(std::string_view s) {
        JsonNode n;
        n.kind_ = JsonNode::Kind::String;
        n.size_ = uint32_t(s.size());
        n.text_ = s.data();
        return n;
    }

    // Everything above `from` belongs to this list, because nested lists have already cut the
    // stack back. In [1,[2,3]] the inner list starts at height 1, takes 2 and 3, and shrinks the
    // stack to 1 before its own node is pushed.
    JsonNode arrayNode(size_t from) {
        JsonNode n;
        n.kind_ = JsonNode::Kind::Array;
        n.size_ = uint32_t(elements.size() - from);
        n.elements_ = store(elements.data() + from, elements.size() - from);
        elements.resize(from);
        return n;
    }

    // Sorted by key; of a repeated key the last one stays, as a std::map assigned in order.
    JsonNode objectNode(size_t from) {
        auto first = members.begin() + std::ptrdiff_t(from);
        const auto byKey = [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; };
        // Most objects have a handful of keys, often in order already: an insertion sort (as
        // stable) spares stable_sort's buffer for each of them.
        if (members.end() - first <= 16) {
            // Neighbours are swapped only when strictly out of order, so equal keys stay in
            // reading order. The merging below needs that to let the last one win.
            for (auto it = first; it != members.end(); ++it)
                for (auto at = it; at != first && byKey(*at, *std::prev(at)); --at)
                    std::iter_swap(at, std::prev(at));
        } else {
            std::stable_sort(first, members.end(), byKey);
        }
        // Equal keys are now neighbours, and a later one overwrites the one kept before it: b=1,
        // a=2, b=3 sorts to a=2, b=1, b=3 and leaves a=2, b=3.
        auto out = first;
        for (auto it = first; it != members.end(); ++it) {
            if (out != first && std::prev(out)->key == it->key)
                *std::prev(out) = *it;
            else
                *out++ = *it;
        }
        members.erase(out, members.end());
        JsonNode n;
        n.kind_ = JsonNode::Kind::Object;
        n.size_ = uint32_t(members.size() - from);
        n.members_ = store(members.data() + from, members.size() - from);
        members.resize(from);
        return n;
    }

    static bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void skipSpace() {
        if constexpr (std::endian::native == std::endian::little) {
            // Scene files are deeply indented (two thirds of their bytes are spaces): a run of
            // spaces goes a word at a time, the number in a word read off its first other byte.
            constexpr uint64_t kSpaces = 0x2020202020202020ull;
            // Whole words are read only while 8 bytes remain; the plain loop at the end handles
            // the rest.
            while (end - p >= 8) {
                uint64_t w;
                std::memcpy(&w, p, sizeof w);
                // Spaces become zero bytes, and on a little-endian machine the first character is
                // the lowest byte. With three spaces and then a quote, the lowest set bit is bit
                // 25, and 25 / 8 skips 3.
                const uint64_t other = w ^ kSpaces;
                if (other == 0) {
                    p += 8;
                    continue;
                }
                p += std::countr_zero(other) / 8;
                // A line break or tab is stepped over and the word loop resumes with the
                // indentation after it; any other character ends the white space.
                if (*p != '\n' && *p != '\r' && *p != '\t') return;
                ++p;
            }
        }
        while (p < end && space(*p)) ++p;
    }

    // Moves p only on a full match. It does not look at what follows: in "truex" the x is left for
    // the caller, which refuses it.
    bool literal(std::string_view word) {
        if (size_t(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return false;
        p += word.size();
        return true;
    }

    // `depth` counts the containers already open around this value. parse starts at 0, so a
    // maxDepth of 1 accepts [] but not [[]], which also bounds the recursion. After a false return
    // `out` may be half set and must not be used.
    bool value(JsonNode& out, int depth) {
        skipSpace();
        if (p == end) return false;
        switch (*p) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string_view s;
                if (!string(s)) return false;
                out = textNode(s);
                return true;
            }
            case 't':
                out.kind_ = JsonNode::Kind::Boolean;
                out.boolean_ = true;
                return literal("true");
            case 'f':
                out.kind_ = JsonNode::Kind::Boolean;
                out.boolean_ = false;
                return literal("false");
            case 'n': out.kind_ = JsonNode::Kind::Null; return literal("null");
            default: return number(out);
        }
    }

    bool array(JsonNode& out, int depth) {
        if (depth > maxDepth) return false;
        ++p;
        const size_t from = elements.size();
        skipSpace();
        if (p < end && *p == ']') {
            ++p;
            out = arrayNode(from);
            return true;
        }
        // After a comma another value must follow: in [1,] the bracket reaches number, which
        // refuses it.
        for (;;) {
            JsonNode v;
            if (!value(v, depth)) return false;
            elements.push_back(v);
            skipSpace();
            if (p == end) return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p != ']') return false;
            ++p;
            out = arrayNode(from);
            return true;
        }
    }

    bool object(JsonNode& out, int depth) {
        if (depth > maxDepth) return false;
        ++p;
        const size_t from = members.size();
        skipSpace();
        if (p < end && *p == '}') {
            ++p;
            out = objectNode(from);
            return true;
        }
        // Each round needs a quoted key, so a comma right before the closing brace fails here.
        for (;;) {
            skipSpace();
            if (p == end || *p != '"') return false;
            std::string_view key;
            if (!string(key)) return false;
            skipSpace();
            if (p == end || *p != ':') return false;
            ++p;
            JsonNode v;
            if (!value(v, depth)) return false;
            // By now any object nested in the value has cut the stack back to the height it found,
            // so this member lands directly after its siblings.
            members.push_back({key, v});
            skipSpace();
            if (p == end) return false;
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p != '}') return false;
            ++p;
            out = objectNode(from);
            return true;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits, and advances p only if all are valid: 00e9 gives 233.
    bool hex4(unsigned& out) {
        if (end - p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p[i]);
            if (d < 0) return false;
            out = out * 16 + unsigned(d);
        }
        p += 4;
        return true;
    }

    // Splits a code point into groups of six bits behind a lead byte: 0xE9 becomes 0xC3 0xA9.
    // Surrogate halves must not get here; string pairs or refuses them first.
    void appendUtf8(unsigned cp) {
        if (cp < 0x80) {
            scratch += char(cp);
        } else if (cp < 0x800) {
            scratch += char(0xC0 | (cp >> 6));
            scratch += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            scratch += char(0xE0 | (cp >> 12));
            scratch += char(0x80 | ((cp >> 6) & 0x3F));
            scratch += char(0x80 | (cp & 0x3F));
        } else {
            scratch += char(0xF0 | (cp >> 18));
            scratch += char(0x80 | ((cp >> 12) & 0x3F));
            scratch += char(0x80 | ((cp >> 6) & 0x3F));
            scratch += char(0x80 | (cp & 0x3F));
        }
    }

    // One UTF-8 sequence starting at p (a byte of 0x80 or above), by the ranges of RFC 3629.
    bool utf8Sequence() {
        const auto byte = [&](ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
        const unsigned char c = byte(0);
        int more = 0;
        // Some lead bytes narrow this range. That shuts out overlong forms (after E0 and F0),
        // surrogates (after ED) and code points above 0x10FFFF (after F4).
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c == 0xE0) {
            more = 2, lo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            more = 2;
        } else if (c == 0xED) {
            more = 2, hi = 0x9F;
        } else if (c == 0xF0) {
            more = 3, lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            more = 3;
        } else if (c == 0xF4) {
            more = 3, hi = 0x8F;
        } else {
            return false;
        }
        // The lead byte counts too: with `more` at 2, three bytes must remain.
        if (end - p <= more) return false;
        if (byte(1) < lo || byte(1) > hi) return false;
        for (int i = 2; i <= more; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
        scratch.append(p, size_t(more + 1));
        p += more + 1;
        return true;
    }

    // A string starting at the opening quote. Plain ones (the most) are copied in one go.
    bool string(std::string_view& out) {
        ++p;
        const char* start = p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = storeText({start, size_t(p - start)});
                ++p;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p;
        }
        // The plain part read so far is kept and decoding goes on from the same p. If the text ran
        // out instead, the loop below is skipped and the string fails as unterminated.
        scratch.assign(start, p);
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = storeText(scratch);
                ++p;
                return true;
            }
            // Raw control characters, line breaks included, are refused; they have to be written
            // as escapes.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8Sequence()) return false;
                continue;
            }
            if (c != '\\') {
                scratch += char(c);
                ++p;
                continue;
            }
            if (++p == end) return false;
            const char e = *p++;
            switch (e) {
                case '"': scratch += '"'; break;
                case '\\': scratch += '\\'; break;
                case '/': scratch += '/'; break;
                case 'b': scratch += '\b'; break;
                case 'f': scratch += '\f'; break;
                case 'n': scratch += '\n'; break;
                case 'r': scratch += '\r'; break;
                case 't': scratch += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    // Characters above 0xFFFF come as two escapes, high half first: D83D then DE00
                    // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its partner fails
                    // the string.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                        p += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // As nlohmann's reader: a whole number is unsigned when it has no sign, signed with one,
    // and a double when it does not fit either.
    bool number(JsonNode& out) {
        // Kept at the sign, so that the from_chars calls below read the number with its minus.
        const char* start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        if (p == end) return false;
        // The digits as one whole number while there are few enough, and the power of ten
        // they are scaled by, for the quick conversion below.
        uint64_t digits = 0;
        int count = 0, scale = 0;
        // Nineteen digits still fit a uint64_t, so callers stop taking at that count. A count of
        // 19 or more also rules out the quick conversion.
        const auto take = [&](char c) {
            digits = digits * 10 + uint64_t(c - '0');
            ++count;
        };
        // A leading zero stands alone: 01 is read as 0, and the 1 left over makes the caller fail.
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < end && digit(*p) && count < 19) take(*p++);
            while (p < end && digit(*p)) ++p, ++count;
        } else {
            return false;
        }
        bool whole = true;
        if (p < end && *p == '.') {
            ++p;
            if (p == end || !digit(*p)) return false;
            while (p < end && digit(*p)) {
                // Each fraction digit taken lowers the power of ten: -12.5 becomes digits 125 with
                // scale -1. Further digits are skipped here and left to the full conversion.
                if (count < 19) take(*p), --scale;
                ++p;
            }
            whole = false;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool down = false;
            if (p < end && (*p == '+' || *p == '-')) down = *p++ == '-';
            if (p == end || !digit(*p)) return false;
            int e = 0;
            while (p < end && digit(*p)) {
                // Stops growing before an int could overflow; such an exponent is already far
                // outside the quick range.
                if (e < 10000) e = e * 10 + (*p - '0');
                ++p;
            }
            scale += down ? -e : e;
            whole = false;
        }
        if (whole) {
            if (negative) {
                int64_t v = 0;
                // A whole number that does not fit 64 bits leaves this block and is read as a
                // double below.
                const auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p) {
                    out.kind_ = JsonNode::Kind::Integer;
                    out.integer_ = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                const auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p) {
                    out.kind_ = JsonNode::Kind::Unsigned;
                    out.unsigned_ = v;
                    return true;
                }
            }
        }
        // Digits that a double holds exactly, scaled by a power of ten that it holds exactly:
        // one multiplication or division rounds as the full conversion would. Most numbers of
        // a scene (0.45, -12.5, 1400.25) are of this kind.
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (count < 19 && digits <= (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
            double d = double(digits);
            // 1400.25 is 140025 with scale -2, so it is divided by 100. Multiplying by 0.01 would
            // round twice, as a double cannot hold 0.01 exactly.
            d = scale < 0 ? d / kPowers[-scale] : d * kPowers[scale];
            out.kind_ = JsonNode::Kind::Real;
            out.real_ = negative ? -d : d;
            return true;
        }
        double d = 0;
        const auto r = std::from_chars(start, p, d);
        // Out of a double's range either way: nlohmann's reader says what it makes of it.
        if (r.ec != std::errc() || r.ptr != p || !std::isfinite(d)) return false;
        out.kind_ = JsonNode::Kind::Real;
        out.real_ = d;
        return true;
    }

    // Builds nodes through the same stacks as the parser. Strings and keys are copied into the
    // blocks, so the result does not depend on `j` afterwards.
    JsonNode copyOf(const nlohmann::json& j) {
        JsonNode n;
        switch (j.type()) {
            case nlohmann::json::value_t::null:
            case nlohmann::json::value_t::discarded: break;
            case nlohmann::json::value_t::boolean:
                n.kind_ = JsonNode::Kind::Boolean;
                n.boolean_ = j.get<bool>();
                break;
            case nlohmann::json::value_t::number_integer:
                n.kind_ = JsonNode::Kind::Integer;
                n.integer_ = j.get<int64_t>();
                break;
            case nlohmann::json::value_t::number_unsigned:
                n.kind_ = JsonNode::Kind::Unsigned;
                n.unsigned_ = j.get<uint64_t>();
                break;
            case nlohmann::json::value_t::number_float:
                n.kind_ = JsonNode::Kind::Real;
                n.real_ = j.get<double>();
                break;
            case nlohmann::json::value_t::string:
                n = textNode(storeText(j.get_ref<const std::string&>()));
                break;
            // Binary data has no counterpart here, so the node stays as constructed, as for null.
            case nlohmann::json::value_t::binary: break;
            case nlohmann::json::value_t::array: {
                const size_t from = elements.size();
                for (const auto& e : j) {
                    const JsonNode v = copyOf(e);
                    elements.push_back(v);
                }
                n = arrayNode(from);
                break;
            }
            case nlohmann::json::value_t::object: {
                const size_t from = members.size();
                for (const auto& [key, v] : j.items()) {
                    const std::string_view k = storeText(key);
                    const JsonNode value = copyOf(v);
                    members.push_back({k, value});
                }
                n = objectNode(from);
                break;
            }
        }
        return n;
    }
};

// Accepts exactly one value with optional white space around it; an empty text fails. Blocks
// filled by a failed attempt stay with the tree, though root_ does not point at them.
bool JsonTree::parse(std::string_view text, int maxDepth) {
    // Node sizes are 32-bit, and no string or list can have more entries than the text has bytes.
    if (text.size() > std::numeric_limits<uint32_t>::max()) return false;
    JsonTreeBuilder b(*this);
    b.p = text.data();
    b.end = text.data() + text.size();
    b.maxDepth = maxDepth;
    JsonNode root;
    if (!b.value(root, 0)) return false;
    b.skipSpace();
    if (b.p != b.end) return false;
    root_ = root;
    return true;
}

// The nodes point into heap blocks, not into the JsonTree object, so they stay valid when the tree
// is moved to the caller.
JsonTree JsonTree::fromJson(const nlohmann::json& j) {
    JsonTree tree;
    JsonTreeBuilder b(tree);
    tree.root_ = b.copyOf(j);
    return tree;
}

// Makes a deep copy that no longer needs the tree, and keeps signed, unsigned and real numbers
// apart.
nlohmann::json toJson(const JsonNode& node) {
    switch (node.kind()) {
        case JsonNode::Kind::Null: return nullptr;
        case JsonNode::Kind::Boolean: return node.boolean();
        case JsonNode::Kind::Integer: return node.integer();
        case JsonNode::Kind::Unsigned: return node.unsignedInteger();
        case JsonNode::Kind::Real: return node.number();
        case JsonNode::Kind::String: return std::string(node.text());
        case JsonNode::Kind::Array: {
            // Created as an array explicitly, so an empty list comes out as [] and not as null.
            nlohmann::json a = nlohmann::json::array();
            for (const JsonNode& e : node.elements()) a.push_back(toJson(e));
            return a;
        }
        case JsonNode::Kind::Object: {
            nlohmann::json o = nlohmann::json::object();
            // emplace would keep the first of two equal keys, but objectNode has already left one
            // of each.
            for (const JsonMember& m : node.members()) o.emplace(std::string(m.key), toJson(m.value));
            return o;
        }
    }
    return nullptr;
}

}  // namespace hw
