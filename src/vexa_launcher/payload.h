#pragma once
// The two command-line payloads (the core client's launch payload, the update copy's hand-over
// payload) share one encoding: the JSON object in compact form (members ordered by key, every
// non-ASCII character as a \u escape, one line feed after the closing brace), enciphered with
// RC4 under the deployment's payload key, written as upper-case hex and widened. The encoded
// text therefore has exactly twice as many characters as the JSON text has bytes.
#include <json/value.h>

#include <string>
#include <string_view>

#include "platform/local_time.h"

// The encoded form of `object`.
std::wstring encode_payload(const Json::Value& object);

// The JSON text an encoded payload carries, or bytes that are no JSON at all when `encoded`
// was not made by encode_payload (decoding stops at the first character that is not hex).
std::string decode_payload(std::wstring_view encoded);

// The daily launch flag: md5_hex of "<flag word>_<year>_<month>_<day>" of the local date, the
// numbers in decimal without leading zeros. It changes at local midnight.
std::string launch_flag(const platform::LocalTime& date);
