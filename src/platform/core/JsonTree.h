#pragma once
// A JSON text read into a few large blocks instead of one allocation per value, for the scene
// loader: a scene file of megabytes holds hundreds of thousands of values, and building them
// as nlohmann::json values (each object a std::map) and freeing them again cost more than
// building the scene from them.
//
// The tree holds what nlohmann::json::parse would: non-negative integers as unsigned, other
// integers as signed, any number that does not fit those (or has a fraction or exponent) as a
// double, and each object's members sorted by key with a repeated key's last value, so that
// walking either gives the same values in the same order. toJson() gives that value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hw {

struct JsonMember;

class JsonNode {
public:
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Real, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Real; }
    // Integer or Unsigned, as nlohmann's is_number_integer().
    bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    bool isUnsigned() const { return kind_ == Kind::Unsigned; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isStructured() const { return kind_ == Kind::Array || kind_ == Kind::Object; }

    bool boolean() const { return boolean_; }
    // Any number as a double, an integer as a signed or unsigned whole number, converted as
    // nlohmann's get<>() converts them.
    double number() const;
    int64_t integer() const;
    uint64_t unsignedInteger() const;
    std::string_view text() const { return {text_, size_}; }

    // Elements of an array, members of an object; empty for anything else.
    std::span<const JsonNode> elements() const {
        return kind_ == Kind::Array ? std::span<const JsonNode>(elements_, size_)
                                    : std::span<const JsonNode>();
    }
    std::span<const JsonMember> members() const;
    size_t size() const { return isStructured() ? size_ : 0; }
    // The member of an object named `key`; null when there is none (or this is no object).
    const JsonNode* find(std::string_view key) const;

private:
    friend class JsonTree;
    friend struct JsonTreeBuilder;

    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    uint32_t size_ = 0;  // characters of a text, elements or members
    union {
        int64_t integer_;
        uint64_t unsigned_;
        double real_;
        const char* text_;
        const JsonNode* elements_;
        const JsonMember* members_ = nullptr;
    };
};

struct JsonMember {
    std::string_view key;
    JsonNode value;
};

inline std::span<const JsonMember> JsonNode::members() const {
    return kind_ == Kind::Object ? std::span<const JsonMember>(members_, size_)
                                 : std::span<const JsonMember>();
}

// Owns the blocks a parsed text lives in. Nodes stay where they are when the tree is moved.
class JsonTree {
public:
    JsonTree() = default;
    JsonTree(JsonTree&&) noexcept = default;
    JsonTree& operator=(JsonTree&&) noexcept = default;
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    const JsonNode& root() const { return root_; }

    // Reads a whole text (one value, white space around it). False when it is not plain
    // JSON that this reader takes in one pass: a syntax error, a number beyond a double, a
    // byte-order mark, a text nested deeper than `maxDepth`. The caller then asks nlohmann's
    // parser, which has the words for the error, or takes its value through fromJson.
    bool parse(std::string_view text, int maxDepth);
    // The same value as a tree.
    static JsonTree fromJson(const nlohmann::json& j);

private:
    friend struct JsonTreeBuilder;
    void* allocate(size_t bytes);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* free_ = nullptr;
    size_t left_ = 0;
    JsonNode root_;
};

// The value as nlohmann::json (error messages, and field types that read only that).
nlohmann::json toJson(const JsonNode& node);

}  // namespace hw
