/*
 * Gives each test a scratch folder that mkdtemp creates under the system temp folder, and deletes
 * the whole tree in the destructor. WriteFile and ReadFile move raw bytes with no newline
 * translation.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string base = (fs::temp_directory_path() / "kx-launcher-test-XXXXXX").string();
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back(0);
  // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
  // removes nothing.
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
