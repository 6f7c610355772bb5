#pragma once
// Scenes wire operations by exact name and argument: a table of them, checked against the
// type registry.

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/core/Reflection.h"

namespace hw::test {

struct OperationCase {
    const char* type;
    const char* op;
    ArgKind arg;
};

inline void expectOperations(std::initializer_list<OperationCase> cases) {
    for (const OperationCase& c : cases) {
        const ComponentType* type = TypeRegistry::instance().findComponent(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        const Operation* op = type->findOperation(c.op);
        ASSERT_NE(op, nullptr) << c.type << "." << c.op;
        EXPECT_EQ(op->arg, c.arg) << c.type << "." << c.op;
    }
}

}  // namespace hw::test
