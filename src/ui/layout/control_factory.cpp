/*
 * Turns a layout tag into a new control by searching a fixed table of names and maker functions;
 * the comparison is exact, so case counts.
 */
#include "ui/layout/control_factory.h"

#include <functional>
#include <utility>

#include "ui/controls/button.h"
#include "ui/controls/progress.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/tab_layout.h"
#include "ui/controls/text.h"
#include "ui/controls/vertical_layout.h"

namespace ui {
namespace {

// Returning the base pointer gives every instance the same signature, so the table can hold plain
// function pointers.
template <typename T>
std::unique_ptr<Control> make() {
  return std::make_unique<T>();
}

using Maker = std::unique_ptr<Control> (*)();

// A further built-in tag needs a row here and its control's header above.
constexpr std::pair<std::wstring_view, Maker> kBuiltins[] = {
    {L"Control", make<Control>},       {L"Container", make<Container>}, {L"VerticalLayout", make<VerticalLayout>},
    {L"TabLayout", make<TabLayout>},   {L"Label", make<Label>},         {L"Text", make<Text>},
    {L"Button", make<Button>},         {L"Progress", make<Progress>},   {L"RichEdit", make<RichEdit>},
};

}  // namespace

std::unique_ptr<Control> create_builtin_control(std::wstring_view tag) {
  for (const auto& [name, maker] : kBuiltins)
    if (name == tag) return maker();
  return nullptr;
}

}  // namespace ui
