// Draws every image of the skin archive into the folder given as the only argument (the
// archive's framework/ folder). Exit code 0 when all were written.
#include <cstdio>
#include <string>

#include "images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin_image_generator <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = draw_update_background(dir) && draw_bar_pair(dir, "progress", 593, 10, 0.10) &&
                  draw_bar_pair(dir, "launch_progress", 180, 12, 0.18) && draw_scroll_thumb(dir) &&
                  draw_launch_frames(dir) && draw_dialog_buttons(dir) && draw_dialog_notes(dir) &&
                  draw_window_buttons(dir) && draw_failed_background(dir);
  return ok ? 0 : 1;
}
