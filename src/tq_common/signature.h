#pragma once
// Ed25519 signatures (RFC 8032), verified through the TLS library: the launcher checks a signed
// update list against the public key its deployment pins. Keys and signatures travel as Base64
// of their raw bytes (32 and 64).
#include <string_view>

// True when `signature` (Base64 on one line or wrapped in lines, blanks and line breaks around
// it allowed) is the signature of `message` by the key `public_key` (Base64); false for
// anything else, a malformed key or signature included.
bool verify_ed25519(std::string_view public_key, std::string_view message, std::string_view signature);
