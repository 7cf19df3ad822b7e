#pragma once
// The skin's images, each drawn into <dir> under its name in the archive's framework/ folder.
// Every function returns false when its image could not be written.
#include <string>

bool draw_update_background(const std::string& dir);  // update_bg.png 730 x 500
// <prefix>_back.png and <prefix>_front.png, a track and its fill.
bool draw_bar_pair(const std::string& dir, const std::string& prefix, int width, int height, double track_alpha);
bool draw_scroll_thumb(const std::string& dir);     // vscrollbar.png 10 x 242
bool draw_launch_frames(const std::string& dir);    // launch_update_frame.png 23 frames of 360 x 360
bool draw_dialog_buttons(const std::string& dir);   // cancel_btn.png, retry_btn.png 136 x 126
bool draw_dialog_notes(const std::string& dir);     // feedback.png 72 x 24, warning.png 208 x 18
bool draw_window_buttons(const std::string& dir);   // min_btn.png, close_btn.png 30 x 90
bool draw_failed_background(const std::string& dir);  // failed_bg.png 400 x 252
