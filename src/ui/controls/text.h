#pragma once
// A label for running text: it breaks its text into lines at its width and starts at the top,
// unless its attributes say otherwise (see label.h).
#include "ui/controls/label.h"

namespace ui {

class Text : public Label {
 public:
  Text();

  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
};

}  // namespace ui
