# Deployment data: keys, salts and host tables that differ between deployments and are
# never written into the sources. Each value is a cache variable with the shipped value or a
# placeholder as its default; override one with -D<NAME>=... at configure time. A new setting
# is one vexa_deployment_setting() here and one line in src/tq_common/deployment_settings.h.in.

# Declares a text setting. The header takes it as a raw string literal, so any text goes in
# except the literal's closing mark.
function(vexa_deployment_setting name default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
  if("${${name}}" STREQUAL "" OR "${${name}}" MATCHES "\\)vexa\"")
    message(FATAL_ERROR "${name} must be a non-empty text without )vexa\"")
  endif()
endfunction()

vexa_deployment_setting(VEXA_LOG_KEY "{7B3F1A6D-5C2E-4E91-8D07-9A6C3B5F2E18}"
                        "RC4 key of the enciphered log lines")

# Generates deployment_settings.h (namespace deployment) into the build tree and makes it
# reachable as "tq_common/deployment_settings.h" from `target` and its users.
function(vexa_deployment_settings target)
  configure_file(${PROJECT_SOURCE_DIR}/src/tq_common/deployment_settings.h.in
                 ${PROJECT_BINARY_DIR}/generated/tq_common/deployment_settings.h @ONLY)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/generated)
endfunction()
