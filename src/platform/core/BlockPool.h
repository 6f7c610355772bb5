#pragma once
// Memory for components and scene objects: blocks of one size class come from shared slabs,
// so the components built one after another (a scene file's, say) sit side by side and the
// frame's hooks walk memory in order, with no allocator header between them. Freed blocks
// are reused by later objects of their size, lowest address first. Sanitizer builds use the plain heap, so
// that they still see every use after free.

#include <cstddef>

namespace hw::detail {

void* poolAllocate(std::size_t size);
void poolFree(void* block, std::size_t size) noexcept;

}  // namespace hw::detail
