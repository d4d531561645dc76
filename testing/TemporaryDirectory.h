// A fresh directory for one test, removed with everything in it when the test is done.
//
// Its name ends in random letters and it is created only where nothing of that name exists
// yet, as mkdtemp does, so that concurrent runs of the same test never share one.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kor {

class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 random(static_cast<std::mt19937_64::result_type>(seed()) << 32 | seed());
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = prefix + "-";
      for (int i = 0; i < 12; ++i) name += static_cast<char>('a' + random() % 26);
      std::error_code error;
      // False, without an error, where the name exists already: another name is tried.
      if (std::filesystem::create_directory(parent / name, error)) {
        path_ = parent / name;
        return;
      }
      if (error) throw std::filesystem::filesystem_error("cannot create", parent / name, error);
    }
    throw std::runtime_error("no fresh temporary directory under " + parent.string());
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kor
