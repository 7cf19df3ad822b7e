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
vexa_deployment_setting(VEXA_REPORT_KEY "VexaReportKey016"
                        "Report check key shared with the collection server")
string(LENGTH "${VEXA_REPORT_KEY}" vexa_report_key_length)
if(NOT VEXA_REPORT_KEY MATCHES "^[A-Za-z0-9]+$" OR NOT vexa_report_key_length EQUAL 16)
  message(FATAL_ERROR "VEXA_REPORT_KEY must be 16 letters and digits")
endif()

# The hand-off to the core client: the RC4 key of both command-line payloads (six digits) and
# the word of the daily launch flag (eight lower-case letters), both shared with the core client.
vexa_deployment_setting(VEXA_PAYLOAD_KEY "000000" "RC4 key of the launch and hand-over payloads")
if(NOT VEXA_PAYLOAD_KEY MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "VEXA_PAYLOAD_KEY must be six decimal digits")
endif()
vexa_deployment_setting(VEXA_LAUNCH_FLAG_WORD "flagword" "Word of the daily launch flag")
if(NOT VEXA_LAUNCH_FLAG_WORD MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
  message(FATAL_ERROR "VEXA_LAUNCH_FLAG_WORD must be eight lower-case letters")
endif()

# The customer-service page the update-failed dialog opens: https, path "customer", and the six
# query keys in their fixed order.
vexa_deployment_setting(VEXA_FEEDBACK_URL
  "https://support.vexa.invalid/customer?tenantID=0&customerID=&companyID=&openCustomerID=&openCompanyID=&channelType=0"
  "Customer-service page of the update-failed dialog")
if(NOT VEXA_FEEDBACK_URL MATCHES "^https://[^/?#]+/customer\\?tenantID=[0-9]*&customerID=&companyID=&openCustomerID=&openCompanyID=&channelType=[0-9]*$")
  message(FATAL_ERROR "VEXA_FEEDBACK_URL must be https://<host>/customer?tenantID=N&customerID=&companyID=&openCustomerID=&openCompanyID=&channelType=N")
endif()

vexa_deployment_setting(VEXA_DEVICE_ID_CONSTANT "5C3A91E7-B04D6F2821C9"
                        "Fixed text of the device identifier's system digest")
string(REPEAT "[0-9A-F]" 8 vexa_hex8)
string(REPEAT "[0-9A-F]" 12 vexa_hex12)
if(NOT VEXA_DEVICE_ID_CONSTANT MATCHES "^${vexa_hex8}-${vexa_hex12}$")
  message(FATAL_ERROR "VEXA_DEVICE_ID_CONSTANT must be 8 upper-case hex digits, a hyphen and 12 more")
endif()

# Service hosts: base URLs ending in "/", one per role. The production API list keeps the
# order in which the launcher indexes it; the fallback is a bare IPv4 address on plain HTTP.
function(vexa_deployment_host name default doc)
  vexa_deployment_setting(${name} "${default}" "${doc}")
  if(NOT "${${name}}" MATCHES "^https?://[^/]+/(.*/)?$")
    message(FATAL_ERROR "${name} must be an http(s) base URL ending in /")
  endif()
endfunction()

vexa_deployment_host(VEXA_API_HOST_1 "https://api1.vexa.invalid/" "Production API host 1 (index 0)")
vexa_deployment_host(VEXA_API_FALLBACK_HOST "http://192.0.2.1:8081/" "Production API fallback address (index 1)")
vexa_deployment_host(VEXA_API_MAIN_HOST "https://api.vexa.invalid/" "Main production API host (index 2, and past the list)")
vexa_deployment_host(VEXA_API_HOST_2 "https://api2.vexa.invalid/" "Production API host 2 (index 3)")
vexa_deployment_host(VEXA_API_HOST_3 "https://api3.vexa.invalid/" "Production API host 3 (index 4)")
vexa_deployment_host(VEXA_BRAND_HOST "https://brand.vexa.invalid/" "Production brand API host")
vexa_deployment_host(VEXA_NETBAR_HOST "https://netbar.vexa.invalid/" "Production netbar API host")
vexa_deployment_host(VEXA_DATA_HOST "https://data.vexa.invalid/" "Production data collection host")
vexa_deployment_host(VEXA_TEST1_API_HOST "https://api.test1.vexa.invalid/" "test1 API host")
vexa_deployment_host(VEXA_TEST1_BRAND_HOST "https://brand.test1.vexa.invalid/" "test1 brand API host")
vexa_deployment_host(VEXA_TEST1_NETBAR_HOST "https://netbar.test1.vexa.invalid/" "test1 netbar API host")
vexa_deployment_host(VEXA_TEST1_DATA_HOST "https://data.test1.vexa.invalid/" "test1 data collection host")
vexa_deployment_host(VEXA_TEST_API_HOST "https://api.test.vexa.invalid/" "test API host")
vexa_deployment_host(VEXA_TEST_BRAND_HOST "https://brand.test.vexa.invalid/" "test brand API host")
vexa_deployment_host(VEXA_TEST_NETBAR_HOST "https://netbar.test.vexa.invalid/" "test netbar API host")
vexa_deployment_host(VEXA_TEST_DATA_HOST "https://data.test.vexa.invalid/" "test data collection host")

vexa_deployment_setting(VEXA_SIGN_SALT "placeholdersignsalt0000000000000"
                        "Signing salt of the API header block, shared with the API servers")
string(LENGTH "${VEXA_SIGN_SALT}" vexa_sign_salt_length)
if(NOT VEXA_SIGN_SALT MATCHES "^[a-z0-9]+$" OR NOT vexa_sign_salt_length EQUAL 32)
  message(FATAL_ERROR "VEXA_SIGN_SALT must be 32 lower-case letters and digits")
endif()

# Signed update lists: the Ed25519 public key that signs them, Base64 of its 32 raw bytes (as
# make_release --sign-key prints it). Empty: lists are not signed, and no signature is fetched.
set(VEXA_UPDATE_LIST_KEY "" CACHE STRING "Ed25519 public key of signed update lists (Base64; empty: off)")
if(NOT VEXA_UPDATE_LIST_KEY STREQUAL "" AND NOT VEXA_UPDATE_LIST_KEY MATCHES "^[A-Za-z0-9+/]+=$")
  message(FATAL_ERROR "VEXA_UPDATE_LIST_KEY must be the Base64 of a 32-byte Ed25519 public key")
endif()
string(LENGTH "${VEXA_UPDATE_LIST_KEY}" vexa_update_list_key_length)
if(NOT VEXA_UPDATE_LIST_KEY STREQUAL "" AND NOT vexa_update_list_key_length EQUAL 44)
  message(FATAL_ERROR "VEXA_UPDATE_LIST_KEY must be the Base64 of a 32-byte Ed25519 public key")
endif()

# Demo and end-to-end builds: -DVEXA_LOCAL_SERVICE=https://127.0.0.1:<port>/ points every host
# of both test environments (client.ini LaunchMode 1 or 2) at the local update service,
# whatever the test host settings say. Production hosts never change with it.
set(VEXA_LOCAL_SERVICE "" CACHE STRING "Base URL of the local update service for the test environments (empty: off)")
if(NOT VEXA_LOCAL_SERVICE STREQUAL "")
  if(NOT VEXA_LOCAL_SERVICE MATCHES "^https?://127\\.0\\.0\\.1(:[0-9]+)?/?$")
    message(FATAL_ERROR "VEXA_LOCAL_SERVICE must be http(s)://127.0.0.1[:port]/")
  endif()
  set(vexa_local_service "${VEXA_LOCAL_SERVICE}")
  if(NOT vexa_local_service MATCHES "/$")
    string(APPEND vexa_local_service "/")
  endif()
  foreach(role API BRAND NETBAR DATA)
    set(VEXA_TEST1_${role}_HOST "${vexa_local_service}")
    set(VEXA_TEST_${role}_HOST "${vexa_local_service}")
  endforeach()
endif()

# Generates deployment_settings.h (namespace deployment) into the build tree and makes it
# reachable as "tq_common/deployment_settings.h" from `target` and its users.
function(vexa_deployment_settings target)
  configure_file(${PROJECT_SOURCE_DIR}/src/tq_common/deployment_settings.h.in
                 ${PROJECT_BINARY_DIR}/generated/tq_common/deployment_settings.h @ONLY)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/generated)
endfunction()
