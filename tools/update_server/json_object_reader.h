#pragma once
// Reads the members of one JSON object of the service's configuration by name. Each getter
// leaves its output alone when the member is absent; a member of the wrong type, a member no
// getter asked for (a misspelt switch), or a value that is not an object at all is noted, and
// Problem names the first one, so a mistaken configuration is refused instead of half applied.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace update_server {

class JsonObjectReader {
 public:
  // `where` names the object in problem texts, such as "faults./a.zip".
  JsonObjectReader(const Json::Value& object, std::string where);

  void Bool(const char* name, bool& out);
  void Int(const char* name, std::optional<int>& out, int min, int max);
  void Count(const char* name, std::optional<std::uint64_t>& out);
  void Text(const char* name, std::optional<std::string>& out);
  // Any JSON value; null when absent.
  const Json::Value* Any(const char* name);

  // Empty when every member was read with its type; else what is wrong.
  std::string Problem() const;

 private:
  const Json::Value* Member(const char* name);
  void Wrong(const char* name, const char* expected);

  const Json::Value& object_;
  std::string where_;
  std::set<std::string> read_;
  std::string problem_;
};

}  // namespace update_server
