#include "launcher_core/json_members.h"

#include <json/reader.h>

#include <memory>

namespace {

// Looking a name up in anything but an object throws in JsonCpp; here it finds nothing.
const Json::Value& member(const Json::Value& object, const char* name) {
  return object.isObject() ? object[name] : Json::Value::nullSingleton();
}

}  // namespace

std::optional<Json::Value> parse_json(const std::string& text) {
  try {
    Json::Value root;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return std::nullopt;
    return root;
  } catch (...) {
    return std::nullopt;  // the reader throws on absurd nesting
  }
}

int int_member(const Json::Value& object, const char* name) {
  const Json::Value& value = member(object, name);
  return value.isInt() ? value.asInt() : 0;
}

std::string string_member(const Json::Value& object, const char* name) {
  const Json::Value& value = member(object, name);
  return value.isString() ? value.asString() : std::string();
}

const Json::Value& object_member(const Json::Value& object, const char* name) {
  const Json::Value& value = member(object, name);
  return value.isObject() ? value : Json::Value::nullSingleton();
}
