// SPDX-License-Identifier: MIT
// ScopedTempDir for WebAssembly (WASI): its libc++ has no std::filesystem
// and no exceptions, so the directory is made and removed with the POSIX
// calls of wasi-libc, and a failure ends the test program with a message.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "tests/support/test_support.h"

namespace vorelta_test {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::abort();
}

void removeAll(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  if (DIR* directory = ::opendir(path.c_str())) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") removeAll(path + "/" + name);
    }
    ::closedir(directory);
  }
  ::rmdir(path.c_str());
}

}  // namespace

ScopedTempDir::ScopedTempDir() {
  const char* base = std::getenv("TMPDIR");
  const std::string parent = base != nullptr && *base != '\0' ? base : "/tmp";
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "vorelta-test-%016llx",
                  static_cast<unsigned long long>(random()));
    const std::string candidate = parent + "/" + name;
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      path_ = candidate;
      return;
    }
    if (errno != EEXIST) fail("mkdir", candidate);
  }
  fail("no free temporary directory name in", parent);
}

ScopedTempDir::~ScopedTempDir() { removeAll(path_); }

void ScopedTempDir::write(std::string_view name, std::string_view bytes) const {
  const std::string path = *this / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("open", path);
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) fail("write", path);
}

void ScopedTempDir::makeDirectory(std::string_view name) const {
  if (::mkdir((*this / name).c_str(), 0700) != 0) fail("mkdir", *this / name);
}

void ScopedTempDir::makeSymlink(std::string_view name,
                                std::string_view target) const {
  if (::symlink(std::string(target).c_str(), (*this / name).c_str()) != 0) {
    fail("symlink", *this / name);
  }
}

}  // namespace vorelta_test
