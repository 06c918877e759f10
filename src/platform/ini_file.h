// A settings file of sections and keys, read and written the way the program
// has always done it: every read goes to the file, every write changes the
// file at once, so several running instances see each other's latest values.
// Section and key names compare without regard to case.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quintra {

// The file exists but cannot be read.
class IniReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  bool Exists() const;
  // The file exists and carries no write permission for its owner (the
  // read-only attribute of the file, whoever runs the program).
  bool ReadOnly() const;

  // A missing file or key gives the default. Values are cut to `maxLength`
  // characters. Throws IniReadError when the file is there but unreadable.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def,
                         size_t maxLength = 2047) const;
  // Decimal, or hexadecimal after "0x"; anything else, or a value beyond 32
  // bits, gives the default.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // True when the stored number is not 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool HasKey(const std::string& section, const std::string& key) const;

  // Each returns false when the file could not be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int64_t value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool DeleteKey(const std::string& section, const std::string& key);

 private:
  bool Change(const std::string& section, const std::string& key, const std::string* value);
  std::string path_;
};

// Parses a stored integer: optional sign, decimal digits or "0x" and hex
// digits, surrounding blanks allowed. False for anything else or beyond 32 bits.
bool ParseIniInteger(const std::string& text, int32_t& value);

}  // namespace quintra
