#pragma once
// The colours every skin image shares, so the windows look like one product.
#include "sketch.h"

namespace palette {

inline sketch::Colour panel_top() { return sketch::hex("#1e2844"); }
inline sketch::Colour panel_bottom() { return sketch::hex("#111827"); }
inline sketch::Colour sky(double a = 1.0) { return sketch::hex("#38bdf8", a); }
inline sketch::Colour indigo(double a = 1.0) { return sketch::hex("#6366f1", a); }
inline sketch::Colour white(double a = 1.0) { return sketch::hex("#ffffff", a); }
inline sketch::Colour ink(double a = 1.0) { return sketch::hex("#0b1120", a); }
inline sketch::Colour amber(double a = 1.0) { return sketch::hex("#fb923c", a); }

}  // namespace palette
