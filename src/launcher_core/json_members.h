#pragma once
// Reading the small JSON texts the engine is given: its start-up settings and the version
// reply. A member of another type than the one asked for reads like a missing member, so an
// odd text can change a value but never stop the engine: a missing or mistyped number is 0,
// a missing or mistyped string is empty, a missing or mistyped object has no members.
#include <json/value.h>

#include <optional>
#include <string>

// The value of `text`; nullopt when it is not JSON. Never throws.
std::optional<Json::Value> parse_json(const std::string& text);

// The member as an int32 (a JSON number with an integral value in range), else 0.
int int_member(const Json::Value& object, const char* name);
// The member as a string, else empty.
std::string string_member(const Json::Value& object, const char* name);
// The member when it is an object, else a null value (which has no members).
const Json::Value& object_member(const Json::Value& object, const char* name);
