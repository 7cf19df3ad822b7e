#include "tq_common/wait_settings.h"

namespace {

WaitSettings& current() {
  static WaitSettings settings;
  return settings;
}

}  // namespace

const WaitSettings& wait_settings() { return current(); }

void set_wait_settings(const WaitSettings& settings) { current() = settings; }
