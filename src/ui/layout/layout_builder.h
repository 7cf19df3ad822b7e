#pragma once
// Builds a window's control tree from its layout, an XML text (UTF-8) of this form:
//
//   <Window size="730,500" mininfo="0,0" caption="0,0,0,60" bktrans="true">
//     <Font id="0" name="微软雅黑" size="20" bold="true"/>      (also underline, italic)
//     <Default name="VScrollBar" width="5" thumbnormalimage="..."/>
//     <TabLayout name="MainTab"> ... controls ... </TabLayout>
//   </Window>
//
// Window attributes (all optional): size and mininfo "cx,cy"; caption "left,top,right,bottom",
// where left and right are insets from the window's sides and top and bottom distances from
// its top; bktrans "true" for a transparent window. A Font with default="true" is also the
// default font (its size held to 1..256). A Default element gives the attributes every
// control of the named class gets before its own (for "VScrollBar": the scroll bars of rich
// edits).
//
// Font and Default elements come before the root, the first control element under Window. Each element's tag names its class:
// the toolkit's own tags (control_factory.h), then the window's ControlCreator; an element
// neither knows is skipped with everything inside it. A control is attached to the window
// before its attributes are applied, in document order, so attributes may start timers.
// Elements inside a control that is not a container are skipped. Each skip and each
// attribute no class accepts is logged as a warning. Layouts come from downloaded skin
// packages: every number is held to a sane range as it is read (attribute_values.h), and the
// window's size to the screen.
#include <memory>
#include <string_view>

#include "ui/controls/control.h"
#include "ui/core/paint_manager.h"
#include "ui/layout/control_factory.h"

namespace ui {

class LayoutBuilder {
 public:
  // The root control; null when the text is not such a layout or holds no control the
  // builder could make. The window description, fonts and defaults go into `manager`.
  static std::unique_ptr<Control> Build(std::string_view xml, PaintManager& manager, ControlCreator* creator);
};

}  // namespace ui
