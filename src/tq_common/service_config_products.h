#pragma once
// The product types that share the service configuration, and the identity each one sends in
// the signed header block of its API requests. The API servers know the same table: a request
// whose appId and busiType are not a row of it comes from no known product.
#include <array>
#include <string_view>

// Every product type sends this request channel.
inline constexpr int kReqChannel = 3;

// What the optional first header line, pingCode, carries for a product type.
enum class PingCode {
  kNone,        // no pingCode line
  kNetBarCode,  // the netbar code from pin.dat
  kPin,         // the netbar PIN (the raw pin.dat of a brand netbar)
};

struct ProductIdentity {
  std::string_view type;  // the product type code, one digit
  std::string_view app_id;
  std::string_view busi_type;
  PingCode ping_code;
};

// Row 0 is the PC client, the default for every code that is not listed.
inline constexpr std::array<ProductIdentity, 5> kProductIdentities{{
    {"0", "ceWfZpzbhg_thnYD96E", "qz_udaanjkhnjshjdu", PingCode::kNone},           // PC client
    {"1", "bujqZrqtxj_er8Ld0fJz", "siFz_rfrlvh6ttyacm4o", PingCode::kNetBarCode},  // netbar
    {"2", "psUpVffkvp_aextzp3r", "jx_zjcrc62wpyatjhf", PingCode::kNone},           // second PC client
    {"3", "kbbmGbtsh_zb52Zgizat", "js_cbgutwcp00nirbolx", PingCode::kNone},        // brand
    {"4", "esayDhkda_kv00ktmlbq", "wl_tkbxjqzf0alvgbaf", PingCode::kPin},          // brand netbar
}};

// The row whose code equals `type` exactly; the default row for any other text.
constexpr const ProductIdentity& product_identity(std::string_view type) {
  for (const ProductIdentity& row : kProductIdentities)
    if (row.type == type) return row;
  return kProductIdentities[0];
}
