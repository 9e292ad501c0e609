// The launcher's settings file: "settings.ini" in the folder "Korvex Enhanced"
// under the user's configuration folder, kept through the toolkit's
// file-based configuration. Keys are addressed as "Group/Key".
#pragma once

#include <memory>
#include <string>

class wxFileConfig;

class Config {
 public:
  // Opens (or starts) the INI file at path, creating its folder with its
  // parents. A file that cannot be read leaves every key unset, so every read
  // returns its default.
  explicit Config(const std::string& path);
  ~Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // The launcher's own settings file, opened on first use.
  static Config& User();
  // Where User() keeps its file: settings.ini in "Korvex Enhanced" under the
  // user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, on Linux).
  static std::string UserPath();

  // The stored decimal integer (a sign allowed); the default when the key is
  // missing or its text is not a whole decimal number. Numbers beyond the
  // range of long saturate.
  long ReadInt(const std::string& key, long def) const;
  // The stored text exactly as written after "=" (leading blanks aside); the
  // default when the key is missing.
  std::string ReadText(const std::string& key, const std::string& def) const;
  // Each write goes to disk at once; false when the file could not be written.
  bool WriteInt(const std::string& key, long value);
  bool WriteText(const std::string& key, const std::string& value);

  const std::string& path() const { return path_; }

 private:
  bool Flush();

  std::string path_;
  std::unique_ptr<wxFileConfig> file_;
};
