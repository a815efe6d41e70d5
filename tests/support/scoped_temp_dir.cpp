// SPDX-License-Identifier: MIT
// ScopedTempDir with std::filesystem, for POSIX systems and Windows.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "tests/support/test_support.h"

namespace vorelta_test {
namespace {

namespace fs = std::filesystem;

}  // namespace

ScopedTempDir::ScopedTempDir() {
  // create_directory fails on a name that exists, so a directory it makes is
  // ours alone, as with mkdtemp.
  // TMPDIR (TMP, TEMP on Windows) is honoured where it is set.
  const fs::path base = fs::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "vorelta-test-%016llx",
                  static_cast<unsigned long long>(random()));
    const fs::path candidate = base / name;
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.generic_string();
      return;
    }
    if (error) throw std::system_error(error, "create_directory");
  }
  throw std::runtime_error("no free temporary directory name");
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScopedTempDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream file(*this / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) {
    throw std::system_error(errno, std::generic_category(), "write");
  }
}

void ScopedTempDir::makeDirectory(std::string_view name) const {
  fs::create_directory(*this / name);
}

void ScopedTempDir::makeSymlink(std::string_view name,
                                std::string_view target) const {
  fs::create_symlink(std::string(target), *this / name);
}

}  // namespace vorelta_test
