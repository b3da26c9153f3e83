#pragma once

#include <new>

// Raised where memory runs out. It is a std::bad_alloc, so a handler for
// failed allocations catches it as well.
namespace fw {

class MemoryException : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "memory exhausted"; }
};

}  // namespace fw
