// Reads what the client log gained since a point in time: the lines (with their
// line ends) written after the LogTail was made.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class LogTail {
 public:
  explicit LogTail(std::string path = "client.log") : path_(std::move(path)), start_(Contents().size()) {}

  std::string Added() const {
    std::string all = Contents();
    return all.size() >= start_ ? all.substr(start_) : std::string();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string added = Added();
    size_t at = 0;
    while (at < added.size()) {
      size_t end = added.find("\r\n", at);
      end = end == std::string::npos ? added.size() : end + 2;
      lines.push_back(added.substr(at, end - at));
      at = end;
    }
    return lines;
  }

 private:
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string path_;
  size_t start_;
};

// The text of a log line between the layout's "] " and its line end.
inline std::string MessageOf(const std::string& line) {
  size_t open = line.find("] ");
  size_t end = line.rfind("\r\n");
  if (open == std::string::npos || end == std::string::npos || end < open) return line;
  return line.substr(open + 2, end - open - 2);
}
