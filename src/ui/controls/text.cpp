/*
 * Starts a Label with left, top and wrapping as its text style, otherwise unchanged.
 */
#include "ui/controls/text.h"

namespace ui {

Text::Text() : Label(TextStyle{HAlign::kLeft, VAlign::kTop, true}) {}

std::wstring_view Text::GetClass() const { return L"TextUI"; }

Control* Text::GetInterface(std::wstring_view name) { return name == L"Text" ? this : Label::GetInterface(name); }

}  // namespace ui
