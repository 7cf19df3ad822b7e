#pragma once
// The largest block that code asked operator new for on the current thread while a
// LargestAllocation lived. The test program's global operator new is replaced to learn it, so
// a test can show that a call does not grow a buffer it has no use for.
#include <cstddef>

namespace test_support {

class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  std::size_t bytes() const;
};

}  // namespace test_support
