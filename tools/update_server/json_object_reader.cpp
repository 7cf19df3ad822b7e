/*
 * Reads typed members out of a JSON object while keeping the names asked for and the first mistake
 * found. The getters go through Member, which records the name, and report a wrong type through
 * Wrong. Problem then compares the object's members with the recorded names, so it must be called
 * after the last getter.
 */
#include "json_object_reader.h"

#include <utility>

namespace update_server {

// Only a reference to `object` is kept, so the JSON must outlive the reader. Null is accepted and
// acts as an object without members.
JsonObjectReader::JsonObjectReader(const Json::Value& object, std::string where)
    : object_(object), where_(std::move(where)) {
  if (!object_.isNull() && !object_.isObject()) problem_ = where_ + ": not a JSON object";
}

const Json::Value* JsonObjectReader::Member(const char* name) {
  read_.insert(name);
  if (!object_.isObject() || !object_.isMember(name)) return nullptr;
  return &object_[name];
}

void JsonObjectReader::Wrong(const char* name, const char* expected) {
  if (problem_.empty()) problem_ = where_ + "." + name + ": expected " + expected;
}

void JsonObjectReader::Bool(const char* name, bool& out) {
  const Json::Value* value = Member(name);
  if (value == nullptr) return;
  if (!value->isBool()) return Wrong(name, "true or false");
  out = value->asBool();
}

void JsonObjectReader::Int(const char* name, std::optional<int>& out, int min, int max) {
  const Json::Value* value = Member(name);
  if (value == nullptr) return;
  // The type is tested first because asInt throws on a value that is no int.
  if (!value->isInt() || value->asInt() < min || value->asInt() > max)
    return Wrong(name, ("an integer from " + std::to_string(min) + " to " + std::to_string(max)).c_str());
  out = value->asInt();
}

void JsonObjectReader::Count(const char* name, std::optional<std::uint64_t>& out) {
  const Json::Value* value = Member(name);
  if (value == nullptr) return;
  if (!value->isUInt64()) return Wrong(name, "a count of 0 or more");
  out = value->asUInt64();
}

void JsonObjectReader::Text(const char* name, std::optional<std::string>& out) {
  const Json::Value* value = Member(name);
  if (value == nullptr) return;
  if (!value->isString()) return Wrong(name, "a string");
  out = value->asString();
}

const Json::Value* JsonObjectReader::Any(const char* name) { return Member(name); }

std::string JsonObjectReader::Problem() const {
  // A mistake noted earlier goes before unknown names; a null value has no members to check.
  if (!problem_.empty() || !object_.isObject()) return problem_;
  for (const std::string& name : object_.getMemberNames())
    if (read_.count(name) == 0) return where_ + "." + name + ": unknown setting";
  return {};
}

}  // namespace update_server
