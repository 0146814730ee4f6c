// Service messages written byte by byte for the tests, with the widths and
// offsets written out, so that they check the agent's layouts rather than
// repeat them.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

class Bytes {
 public:
  Bytes& Int(int32_t value) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
    return *this;
  }
  // A text field of that width; with a tag, the 33-byte locale name first.
  Bytes& Text(const std::string& text, int width, const char* tag = nullptr) {
    if (tag) Field(tag, 33);
    return Field(text, width);
  }
  // Exactly width bytes: the text (not terminated when it fills them), zeros.
  Bytes& Field(const std::string& text, int width) {
    std::string field = text.substr(0, static_cast<size_t>(width));
    field.resize(static_cast<size_t>(width), '\0');
    data_ += field;
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    data_ += bytes;
    return *this;
  }
  const std::string& Str() const { return data_; }
  int Size() const { return static_cast<int>(data_.size()); }

 private:
  std::string data_;
};

// A whole message: code, the server name in 19 bytes, the payload's length.
inline std::string Message(int32_t code, const std::string& payload, const std::string& server = "srv") {
  Bytes header;
  header.Int(code).Field(server, 19).Int(static_cast<int32_t>(payload.size()));
  return header.Str() + payload;
}
