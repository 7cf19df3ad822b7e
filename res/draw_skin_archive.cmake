# Draws the skin images with our generator (cairo, a library of this machine) and zips them
# with the layouts into the skin archive, and draws the program icon of the Windows
# executable; included by res/CMakeLists.txt on Linux.
add_library(skin_sketch STATIC skin_images/sketch.cpp)
target_link_libraries(skin_sketch PUBLIC platform PkgConfig::CAIRO_PANGO m)
target_include_directories(skin_sketch PRIVATE ${PROJECT_SOURCE_DIR}/src)
vexa_warnings(skin_sketch)

add_executable(skin_image_generator
  skin_images/dialog_images.cpp
  skin_images/launch_images.cpp
  skin_images/skin_image_generator.cpp
  skin_images/update_images.cpp
)
target_link_libraries(skin_image_generator PRIVATE skin_sketch)
# The windows' font family list (a header of the toolkit, its names converted by the platform
# layer).
target_include_directories(skin_image_generator PRIVATE ${PROJECT_SOURCE_DIR}/src)
vexa_warnings(skin_image_generator)

set(skin_dir ${CMAKE_CURRENT_BINARY_DIR}/skin)
set(skin_images
  update_bg.png progress_back.png progress_front.png launch_progress_back.png launch_progress_front.png
  launch_update_frame.png vscrollbar.png cancel_btn.png retry_btn.png feedback.png warning.png
  min_btn.png close_btn.png failed_bg.png)
list(TRANSFORM skin_images PREPEND ${skin_dir}/framework/ OUTPUT_VARIABLE skin_image_files)
add_custom_command(OUTPUT ${skin_image_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${skin_dir}/framework
  # fontconfig keeps its caches to the end of the process; a sanitizer build must not call
  # that a leak of the generator's.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:skin_image_generator> ${skin_dir}/framework
  DEPENDS skin_image_generator
  COMMENT "Drawing the skin images")

set(skin_layouts MainWnd.xml FailedDlg.xml)
set(skin_layout_files)
foreach(layout IN LISTS skin_layouts)
  add_custom_command(OUTPUT ${skin_dir}/layout/${layout}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/layout/${layout} ${skin_dir}/layout/${layout}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/layout/${layout})
  list(APPEND skin_layout_files ${skin_dir}/layout/${layout})
endforeach()

set(skin_archive_file ${CMAKE_CURRENT_BINARY_DIR}/skin_archive.zip)
add_custom_command(OUTPUT ${skin_archive_file}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${skin_archive_file}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${skin_archive_file} --format=zip framework layout
  WORKING_DIRECTORY ${skin_dir}
  DEPENDS ${skin_image_files} ${skin_layout_files}
  COMMENT "Zipping the skin archive")
add_custom_target(skin_archive DEPENDS ${skin_archive_file})
set_property(GLOBAL PROPERTY VEXA_SKIN_ARCHIVE ${skin_archive_file})

add_executable(app_icon_generator app_icon/app_icon_generator.cpp)
target_link_libraries(app_icon_generator PRIVATE skin_sketch)
vexa_warnings(app_icon_generator)
set(app_icon_file ${CMAKE_CURRENT_BINARY_DIR}/logo.ico)
add_custom_command(OUTPUT ${app_icon_file}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:app_icon_generator> ${app_icon_file}
  DEPENDS app_icon_generator
  COMMENT "Drawing the program icon")
add_custom_target(app_icon ALL DEPENDS ${app_icon_file})
set_property(GLOBAL PROPERTY VEXA_APP_ICON ${app_icon_file})
