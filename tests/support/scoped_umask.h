#pragma once
// The process's file-mode creation mask (umask) set for one test and put back as it was when
// the test ends, so that what a test expects of new files' permission bits does not hang on
// the mask it was started with. Windows keeps no such mask for the system's files: nothing is
// set there.
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace test_support {

class ScopedUmask {
 public:
#ifdef _WIN32
  explicit ScopedUmask(unsigned /*mask*/) {}
#else
  explicit ScopedUmask(unsigned mask) : saved_(::umask(static_cast<mode_t>(mask))) {}
  ~ScopedUmask() { ::umask(saved_); }
#endif
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

#ifndef _WIN32
 private:
  mode_t saved_;
#endif
};

}  // namespace test_support
