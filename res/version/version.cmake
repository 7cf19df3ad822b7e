# The launcher's version data: the one place every executable's version record is made from
# (cmake/VersionResource.cmake). The fourth part of the file version is the build number, a build
# setting: -DVEXA_BUILD_NUMBER=1849 builds the next launcher.
set(VEXA_BUILD_NUMBER 1848 CACHE STRING "The launcher's build number (the last part of its version)")
if(NOT VEXA_BUILD_NUMBER MATCHES "^[1-9][0-9]*$" OR VEXA_BUILD_NUMBER GREATER 65535)
  message(FATAL_ERROR "VEXA_BUILD_NUMBER must be a number from 1 to 65535")
endif()
set(VEXA_VERSION_PREFIX "3.0.0")
set(VEXA_FILE_VERSION "${VEXA_VERSION_PREFIX}.${VEXA_BUILD_NUMBER}")
set(VEXA_PRODUCT_VERSION "${VEXA_FILE_VERSION}")
set(VEXA_PRODUCT_NAME "Arcadia游戏中心")
# The translation the texts are declared in: Chinese (PRC), Unicode.
set(VEXA_VERSION_LANGUAGE 0x0804)
set(VEXA_VERSION_CODE_PAGE 0x04b0)
