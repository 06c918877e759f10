/*
 * Reads and edits an INI-style file without caching. Each read loads the whole file and scans it;
 * each write loads it, changes one line and rewrites it. Section and key names match without
 * regard to ASCII case. An unreadable file throws IniReadError from the reads but makes the writes
 * return false. A missing file reads as empty and is created by the first write.
 */
#include "platform/ini_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace quintra {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Only ASCII A-Z is folded; all other bytes must match exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "[name]" gives name; anything else is no section line.
bool SectionOf(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  // Text after ']' is ignored, so "[Main] ; note" names Main.
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value"; comment lines and lines without '=' are no key lines.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  // Only a leading ';' marks a comment; "a=1 ;x" has the value "1 ;x".
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  // A value in matching quotes is read without them.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return !key.empty();
}

// The file's lines; none when it is missing. Throws when it is there but
// cannot be read.
std::vector<std::string> ReadLines(const std::string& path, bool& exists) {
  std::error_code ec;
  exists = fs::exists(path, ec);
  std::vector<std::string> lines;
  if (!exists) return lines;
  if (!fs::is_regular_file(path, ec)) throw IniReadError("not a file: " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IniReadError("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the '\r' of CRLF lines is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // eof and the failbit set by the last getline mark the normal end; only bad() is a read failure.
  if (in.bad()) throw IniReadError("cannot read " + path);
  return lines;
}

bool Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key,
          std::string& value) {
  bool inSection = false;
  std::string name, k, v;
  for (const std::string& line : lines) {
    // Each header with the wanted name switches matching on again, so a later repeat of the
    // section is searched too.
    if (SectionOf(line, name)) {
      inSection = SameName(name, section);
      continue;
    }
    if (inSection && KeyOf(line, k, v) && SameName(k, key)) {
      value = v;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseIniInteger(const std::string& text, int32_t& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') {
    negative = t[i] == '-';
    ++i;
  }
  int base = 10;
  // "0x" counts as a prefix only when a digit follows, so "0x" alone fails as a decimal.
  if (t.size() - i > 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // A hexadecimal value may use all 32 bits (0xFFFFFFFF is -1).
    if (v > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  // 0xFFFFFFFF becomes -1, and a minus sign then flips it, so "-0xFFFFFFFF" gives 1.
  if (base == 16 && v > std::numeric_limits<int32_t>::max()) v -= 0x100000000LL;
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool IniFile::Exists() const {
  std::error_code ec;
  return fs::exists(path_, ec);
}

bool IniFile::ReadOnly() const {
  std::error_code ec;
  fs::file_status st = fs::status(path_, ec);
  // A missing file, or one whose status cannot be read, is not read-only.
  if (ec || !fs::exists(st)) return false;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def,
                                size_t maxLength) const {
  bool exists;
  std::vector<std::string> lines = ReadLines(path_, exists);
  std::string value;
  if (!Find(lines, section, key, value)) value = def;
  // The default is cut to maxLength too.
  if (value.size() > maxLength) value.resize(maxLength);
  return value;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  bool exists;
  std::vector<std::string> lines = ReadLines(path_, exists);
  std::string text;
  int32_t value;
  if (!Find(lines, section, key, text) || !ParseIniInteger(text, value)) return def;
  return value;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Any nonzero number, such as 2 or -1, reads true; "yes" does not parse and gives the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
  bool exists;
  std::vector<std::string> lines = ReadLines(path_, exists);
  std::string value;
  return Find(lines, section, key, value);
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // A line break in a value would start a new line of the file.
  std::string v;
  // Line breaks are removed rather than replaced: "a\nb" is stored as "ab".
  for (char c : value)
    if (c != '\r' && c != '\n') v += c;
  return Change(section, key, &v);
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) { return Change(section, key, nullptr); }

bool IniFile::Change(const std::string& section, const std::string& key, const std::string* value) {
  std::vector<std::string> lines;
  bool exists = false;
  try {
    lines = ReadLines(path_, exists);
  } catch (const IniReadError&) {
    return false;
  }
  // Where the section starts and where its last key line is.
  int sectionLine = -1, lastKeyLine = -1, keyLine = -1;
  bool inSection = false;
  std::string name, k, v;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SectionOf(lines[i], name)) {
      inSection = SameName(name, section);
      if (inSection && sectionLine < 0) {
        sectionLine = static_cast<int>(i);
        // With no keys yet, new keys go right after the header.
        lastKeyLine = sectionLine;
      } else if (inSection) {
        // A repeated section: only its first appearance is read.
        inSection = false;
      }
      continue;
    }
    if (!inSection) continue;
    if (KeyOf(lines[i], k, v)) {
      // Blank and comment lines do not move lastKeyLine, so a new key goes in before any trailing
      // blanks.
      lastKeyLine = static_cast<int>(i);
      if (keyLine < 0 && SameName(k, key)) keyLine = static_cast<int>(i);
    }
  }
  if (!value) {
    // Deleting an absent key leaves the file untouched and reports success.
    if (keyLine < 0) return true;
    lines.erase(lines.begin() + keyLine);
  } else if (keyLine >= 0) {
    // The whole line is replaced, so its spacing, quotes and the key's stored case become the
    // caller's.
    lines[keyLine] = key + "=" + *value;
  } else if (sectionLine >= 0) {
    // Example: for the lines "[A]", "x=1", "" and "[B]", adding y to A puts "y=..." at index 2,
    // before the blank line.
    lines.insert(lines.begin() + lastKeyLine + 1, key + "=" + *value);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + *value);
  }
  // Each line is written with "\n", so a CRLF file comes back with LF line ends.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& line : lines) out << line << "\n";
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace quintra
