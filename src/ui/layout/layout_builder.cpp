/*
 * Parses a layout with tinyxml2 and walks the elements under Window in order: window values, fonts
 * and defaults go into the manager, and the first element that yields a control becomes the root.
 * TreeBuilder makes each control, attaches it, applies its attributes and then recurses into its
 * children. Build returns as soon as it has a root, so whatever follows that element is not read.
 */
#include "ui/layout/layout_builder.h"

#include <tinyxml2.h>

#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"
#include "ui/attribute_values.h"
#include "ui/controls/container.h"

namespace ui {
namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

// tinyxml2 returns null for an absent attribute; it becomes empty text here.
std::wstring wide(const char* utf8) { return utf8_to_wide(utf8 != nullptr ? utf8 : ""); }

// An attribute that is absent leaves the window's present value alone.
void read_window(const XMLElement& element, WindowSpec& window) {
  for (const XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
    const std::string_view name = a->Name();
    const std::wstring value = wide(a->Value());
    if (name == "size") {
      window.size = attr::ToSize(value);
    } else if (name == "mininfo") {
      window.min_size = attr::ToSize(value);
    } else if (name == "caption") {
      window.caption = attr::ToRect(value);
    } else if (name == "bktrans") {
      window.transparent = attr::ToBool(value);
    } else {
      LOG_WRITE(log_level::kWarn, "unknown window attribute %s", a->Name());
    }
  }
}

void read_font(const XMLElement& element, FontTable& fonts) {
  Font font;
  font.face = wide(element.Attribute("name"));
  // Without a size attribute the font keeps the size that Font starts with.
  if (const char* size = element.Attribute("size")) font.size = attr::ToInt(wide(size), 1, kMaxFontSize);
  font.bold = element.BoolAttribute("bold");
  font.underline = element.BoolAttribute("underline");
  font.italic = element.BoolAttribute("italic");
  // SetDefault comes first because the Add below moves the font away. A font without a readable id
  // is added under -1.
  if (element.BoolAttribute("default")) fonts.SetDefault(font);
  fonts.Add(element.IntAttribute("id", -1), std::move(font));
}

void read_default(const XMLElement& element, PaintManager& manager) {
  AttributeList attributes;
  // "name" says which class the defaults are for, so it is not passed on as an attribute.
  for (const XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
    if (std::string_view(a->Name()) != "name") attributes.emplace_back(wide(a->Name()), wide(a->Value()));
  manager.AddDefaultAttributes(wide(element.Attribute("name")), std::move(attributes));
}

class TreeBuilder {
 public:
  TreeBuilder(PaintManager& manager, ControlCreator* creator) : manager_(manager), creator_(creator) {}

  std::unique_ptr<Control> Make(const XMLElement& element, Control* parent) {
    const std::wstring tag = wide(element.Name());
    std::unique_ptr<Control> control = create_builtin_control(tag);
    if (!control && creator_ != nullptr) control = creator_->CreateControl(tag);
    if (!control) {
      LOG_WRITE(log_level::kWarn, "layout tag %s is unknown: skipped", element.Name());
      return nullptr;
    }
    // The control learns its parent here, but the parent receives it only in AddChildren, once its
    // whole subtree is built.
    control->Attach(&manager_, parent);
    // Defaults are looked up by the tag as written in the layout, not by GetClass. They go first,
    // so the element's own value for the same attribute is applied after them.
    for (const auto& [name, value] : manager_.DefaultAttributes(tag)) Apply(*control, name, value);
    for (const XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
      Apply(*control, wide(a->Name()), wide(a->Value()));
    AddChildren(element, *control);
    return control;
  }

 private:
  // A refused attribute is logged and the build goes on.
  static void Apply(Control& control, const std::wstring& name, const std::wstring& value) {
    if (!control.SetAttribute(name, value))
      LOG_WRITE_W(log_level::kWarn, L"attribute %ls is not one of %ls's", name.c_str(),
                  std::wstring(control.GetClass()).c_str());
  }

  void AddChildren(const XMLElement& element, Control& control) {
    // The cast relies on GetInterface answering this name with a Container; null marks a control
    // that takes no children.
    auto* container = static_cast<Container*>(control.GetInterface(L"Container"));
    for (const XMLElement* child = element.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
      if (container == nullptr) {
        LOG_WRITE(log_level::kWarn, "layout element %s is inside a control that holds none: skipped", child->Name());
        // Going on instead of leaving the loop gets each misplaced child its own warning.
        continue;
      }
      if (auto made = Make(*child, container)) container->Add(std::move(made));
    }
  }

  PaintManager& manager_;
  ControlCreator* creator_;
};

}  // namespace

std::unique_ptr<Control> LayoutBuilder::Build(std::string_view xml, PaintManager& manager, ControlCreator* creator) {
  tinyxml2::XMLDocument document;
  // The length is passed because a string_view need not end in a zero byte.
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return nullptr;
  const XMLElement* window = document.RootElement();
  if (window == nullptr || std::string_view(window->Name()) != "Window") return nullptr;
  read_window(*window, manager.Window());
  TreeBuilder builder(manager, creator);
  // Fonts and defaults are stored as they are met, ready for the controls after them. When Make
  // returns null, the loop tries the next element as root.
  for (const XMLElement* e = window->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const std::string_view tag = e->Name();
    if (tag == "Font") {
      read_font(*e, manager.Fonts());
    } else if (tag == "Default") {
      read_default(*e, manager);
    } else if (auto root = builder.Make(*e, nullptr)) {
      return root;
    }
  }
  // Window values, fonts and defaults read so far stay in the manager even though no root was
  // found.
  return nullptr;
}

}  // namespace ui
