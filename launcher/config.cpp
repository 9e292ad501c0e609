#include "config.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstdlib>

namespace {
wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string Std(const wxString& s) { return s.utf8_string(); }
}  // namespace

Config::Config(const std::string& path) : path_(path) {
  // The toolkit would report an unreadable file in a message box; here it only
  // means that the defaults stay in force.
  wxLogNull quiet;
  wxFileName::Mkdir(wxFileName(Wx(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  file_ = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, Wx(path), wxEmptyString,
                                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
  // A folder named "$HOME/games" is that folder, not the home folder's.
  file_->SetExpandEnvVars(false);
}

Config::~Config() {
  // The toolkit writes unsaved changes when the file is closed; every write
  // has been flushed (or has failed and been reported) already.
  wxLogNull quiet;
  file_.reset();
}

Config& Config::User() {
  static Config user(UserPath());
  return user;
}

std::string Config::UserPath() {
  wxStandardPaths& paths = wxStandardPaths::Get();
#ifndef __WINDOWS__
  paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
#endif
  wxFileName name(paths.GetUserConfigDir(), "settings.ini");
  name.AppendDir("Korvex Enhanced");
  return Std(name.GetFullPath());
}

long Config::ReadInt(const std::string& key, long def) const {
  wxString text;
  if (!file_->Read(Wx(key), &text)) return def;
  std::string v = Std(text);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  size_t first = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
  if (v.size() == first || v.find_first_not_of("0123456789", first) != std::string::npos) return def;
  // strtol saturates numbers beyond the range of long, which the settings then
  // bring into their own ranges.
  return std::strtol(v.c_str(), nullptr, 10);
}

std::string Config::ReadText(const std::string& key, const std::string& def) const {
  wxString v;
  return file_->Read(Wx(key), &v) ? Std(v) : def;
}

bool Config::WriteInt(const std::string& key, long value) { return file_->Write(Wx(key), value) && Flush(); }

bool Config::WriteText(const std::string& key, const std::string& value) {
  return file_->Write(Wx(key), Wx(value)) && Flush();
}

bool Config::Flush() {
  wxLogNull quiet;
  wxString dir = wxFileName(Wx(path_)).GetPath();
  if (!wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) return false;
  return file_->Flush();
}
