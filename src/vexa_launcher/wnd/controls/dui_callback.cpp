/*
 * Fills the control registry before main runs and answers the layout builder from it.
 */
#include "vexa_launcher/wnd/controls/dui_callback.h"

#include "vexa_launcher/wnd/controls/auto_create.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

namespace {

// Constructing these objects is their whole effect; without one, CreateControl returns null for
// its tag.
const CAutoCreate<UpdateProgressUI> update_progress_registration(L"UpdateProgress");
const CAutoCreate<LaunchProgressUI> launch_progress_registration(L"LaunchProgress");
const CAutoCreate<FrameImageUI> frame_image_registration(L"FrameImage");

}  // namespace

std::unique_ptr<ui::Control> CDuiCallback::CreateControl(std::wstring_view class_name) {
  return create_registered_control(class_name);
}
