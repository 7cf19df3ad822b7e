#pragma once
// HotUpdates: the [hot_update] section of config.ini, where the client names the files it has
// replaced itself since the last update (file name = the MD5 of what it installed). Read once
// for a whole check rather than once per file.
#include <string>
#include <unordered_map>

class HotUpdates {
 public:
  // The section in the INI file `config_ini`; none when the file or section is missing.
  static HotUpdates Load(const std::wstring& config_ini);

  // True when the entry of `name` (ignoring ASCII case) is not empty and equals `md5`
  // ignoring case.
  bool Names(const std::wstring& name, const std::wstring& md5) const;

 private:
  std::unordered_map<std::wstring, std::wstring> md5_by_name_;  // names folded to lower case
};
