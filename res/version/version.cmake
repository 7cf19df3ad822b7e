# The launcher's version data: the one place every executable's version record is made from
# (cmake/VersionResource.cmake). The fourth part of the file version is the build number.
set(VEXA_FILE_VERSION "3.0.0.1848")
set(VEXA_PRODUCT_VERSION "3.0.0.1848")
set(VEXA_PRODUCT_NAME "Arcadia游戏中心")
# The translation the texts are declared in: Chinese (PRC), Unicode.
set(VEXA_VERSION_LANGUAGE 0x0804)
set(VEXA_VERSION_CODE_PAGE 0x04b0)
