// The wire format: integers at any offset, text fields, tagged fields, headers
// and the bounds-checked payload reader.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "agent/core/wire_reader.h"

namespace {

// The explicit length keeps embedded NUL bytes in the string, so a comparison covers whole binary
// fields instead of stopping at the first zero.
std::string Bytes(const char* p, int n) { return std::string(p, static_cast<size_t>(n)); }

TEST(WireIntegers, AreLittleEndianAtAnyOffset) {
  struct Case {
    int32_t value;
    // Read through Bytes with a fixed length of 4, since some of these patterns begin with a zero
    // byte.
    const char* bytes;
  } cases[] = {{0, "\x00\x00\x00\x00"}, {1, "\x01\x00\x00\x00"}, {0x12345678, "\x78\x56\x34\x12"},
               {-1, "\xff\xff\xff\xff"}, {INT32_MIN, "\x00\x00\x00\x80"}};
  for (const Case& c : cases) {
    char buffer[8] = {};
    PutInt32(buffer + 3, c.value);  // odd offset: no alignment is assumed
    EXPECT_EQ(Bytes(c.bytes, 4), Bytes(buffer + 3, 4)) << c.value;
    EXPECT_EQ(c.value, GetInt32(buffer + 3));
  }
}

TEST(WireFields, CopyFieldCutsTerminatesAndZeroFills) {
  struct Case {
    const char* text;
    int width;
    const char* expected;  // width bytes
  } cases[] = {
      {"abc", 6, "abc\0\0\0"},
      {"abcdef", 4, "abc\0"},  // width - 1 characters at most
      {"", 3, "\0\0\0"},
      {nullptr, 2, "\0\0"},
  };
  for (const Case& c : cases) {
    // Wider than the largest width tried (6), so the guard byte checked at field[c.width] lies
    // inside the array.
    char field[8];
    // A non-zero fill means that zeros found after the text were written by CopyField and were not
    // there before.
    memset(field, 'X', sizeof field);
    CopyField(field, c.text, c.width);
    EXPECT_EQ(Bytes(c.expected, c.width), Bytes(field, c.width)) << (c.text ? c.text : "(null)");
    EXPECT_EQ('X', field[c.width]) << "wrote past the field";
  }
}

TEST(WireFields, ReadFieldNeverReadsPastTheWidthNorWritesPastTheDestination) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no terminator inside the field
  char dest[8];
  memset(dest, 'X', sizeof dest);
  // The field's width bounds the reading: four characters come out although no NUL ends them, and
  // the terminator is added in dest.
  ReadField(dest, sizeof dest, field, 4);
  EXPECT_STREQ("abcd", dest);
  char small[3];
  // Here the destination is the tighter bound: three bytes hold two characters and the terminator.
  ReadField(small, sizeof small, field, 4);
  EXPECT_STREQ("ab", small);
  char untouched = 'X';
  // A destination of size zero gets nothing, not even a terminator.
  ReadField(&untouched, 0, field, 4);
  EXPECT_EQ('X', untouched);
}

// The layout pinned down here is the code in bytes 0 to 3, the name with its NUL in bytes 4 to 22
// and the payload length in bytes 23 to 26. The length therefore starts at an odd offset, which is
// why the integer helpers must not assume alignment.
TEST(WireHeader, EighteenCharacterNameFillsBytes4To21AndItsNulIsByte22) {
  const char* name = "abcdefghijklmnopqr";
  ASSERT_EQ(18u, strlen(name));
  char header[kHeaderSize];
  memset(header, 'X', sizeof header);
  WriteHeader(header, 1124, name, 0);
  EXPECT_EQ(Bytes(name, 18), Bytes(header + 4, 18));
  EXPECT_EQ('\0', header[22]);
  EXPECT_EQ(1124, GetInt32(header));
  EXPECT_EQ(0, GetInt32(header + 23));
  MessageHeader parsed = ReadHeader(header);
  EXPECT_EQ(1124, parsed.code);
  EXPECT_STREQ(name, parsed.serverName);
  EXPECT_EQ(0, parsed.length);
}

TEST(WireHeader, ALongerNameIsCutAndBytesAfterTheNulAreIgnoredOnReading) {
  char header[kHeaderSize];
  // Of the 26 letters, 18 survive, so the name cannot run into the length field behind it.
  WriteHeader(header, 7, "abcdefghijklmnopqrstuvwxyz", 5);
  EXPECT_STREQ("abcdefghijklmnopqr", ReadHeader(header).serverName);
  WriteHeader(header, 7, "srv", 5);
  memcpy(header + 8, "junk", 4);  // after the name's NUL at offset 7
  EXPECT_STREQ("srv", ReadHeader(header).serverName);
  // A peer that fills all 19 bytes still gives a terminated name of 19 at most.
  memset(header + 4, 'z', 19);
  EXPECT_EQ(18u, strlen(ReadHeader(header).serverName));
}

TEST(WireMessage, AnEmptyMessageIsTheHeaderAlone) {
  // A null payload is accepted together with length 0. BuildMessage returns an array that the
  // caller must release with delete[].
  char* message = BuildMessage(2007, "alpha", nullptr, 0);
  EXPECT_EQ(0, GetInt32(message + kHeaderLengthOffset));
  EXPECT_EQ(2007, GetInt32(message));
  delete[] message;
  const char payload[] = {1, 2, 3};
  message = BuildMessage(1020, "alpha", payload, 3);
  EXPECT_EQ(3, GetInt32(message + kHeaderLengthOffset));
  EXPECT_EQ(Bytes(payload, 3), Bytes(message + kHeaderSize, 3));
  delete[] message;
}

TEST(WireTagged, WidthsWithAndWithoutTags) {
  EXPECT_EQ(19, TaggedWidth(19, false));
  EXPECT_EQ(52, TaggedWidth(19, true));
  // The tag takes its 33 bytes even when the text has no width at all; with a 19-byte text the sum
  // is 33 + 19 = 52.
  EXPECT_EQ(33, TaggedWidth(0, true));
}

TEST(WireTagged, ATaggedNameFieldTakes52BytesTheFirst33HoldingTheClientLocale) {
  char field[60];
  memset(field, 'X', sizeof field);
  WriteTaggedText(field, "user1", 19, true, "en_us.8859-1");
  EXPECT_STREQ("en_us.8859-1", field);
  // The locale name has 12 characters, so the remaining 21 bytes of the tag, its terminator among
  // them, must be zero.
  EXPECT_EQ(std::string(33 - 12, '\0'), Bytes(field + 12, 33 - 12));
  EXPECT_EQ(Bytes("user1\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 19), Bytes(field + 33, 19));
  // Byte 52 is the first one after the tagged field and must keep its fill.
  EXPECT_EQ('X', field[52]);
  // Without a tag the text starts at offset 0 and the locale leaves no trace in the field.
  WriteTaggedText(field, "user1", 19, false, "en_us.8859-1");
  EXPECT_EQ(Bytes("user1\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 19), Bytes(field, 19));
}

TEST(WireTagged, ATagEqualToTheClientLocaleIsCopiedWithoutAConverter) {
  // The locale library knows no such locale, so only a plain copy can succeed.
  const char* locale = "zz_zz.nosuchcodeset";
  char field[52];
  WriteTaggedText(field, "caf\xe9", 19, true, locale);
  char dest[32];
  char tag[33];
  // Success is reported by returning dest itself. The tag found in the field is handed back
  // through the optional tag buffer, here 33 bytes to hold a full tag.
  ASSERT_EQ(dest, ReadTaggedText(dest, sizeof dest, field, 19, true, tag, locale));
  EXPECT_STREQ("caf\xe9", dest);
  EXPECT_STREQ(locale, tag);
}

TEST(WireTagged, AnUnknownTagGivesANullRead) {
  char field[52];
  WriteTaggedText(field, "text", 19, true, "zz_zz.nosuchcodeset");
  char dest[32];
  // The tag differs from the client's locale, so a conversion is needed, and none exists for it.
  // The caller gets null, not the raw bytes; a null tag buffer is allowed.
  EXPECT_EQ(nullptr, ReadTaggedText(dest, sizeof dest, field, 19, true, nullptr, "en_us.8859-1"));
}

TEST(WireTagged, AnotherLocalesTextIsConvertedIntoTheClientsCodeSet) {
  const char* sjis = "\x93\xfa\x96\x7b";         // two kanji in Shift-JIS
  // Four bytes of Shift-JIS grow to six in UTF-8, so the room needed has to be judged on the
  // converted text, not on the field.
  const char* utf8 = "\xe6\x97\xa5\xe6\x9c\xac";  // the same in UTF-8
  char field[52];
  WriteTaggedText(field, sjis, 19, true, "ja_jp.sjis");
  struct Case {
    // Six bytes of text plus the terminator need exactly 7. A destination of 6 makes the read fail
    // as a whole instead of cutting a character.
    int destSize;
    const char* expected;  // null: the text does not fit
  } cases[] = {{32, utf8}, {7, utf8}, {6, nullptr}};
  for (const Case& c : cases) {
    char dest[40];
    memset(dest, 'X', sizeof dest);
    char* read = ReadTaggedText(dest, c.destSize, field, 19, true, nullptr, "ja_jp.utf8");
    if (c.expected) {
      ASSERT_EQ(dest, read) << c.destSize;
      EXPECT_STREQ(c.expected, dest);
    } else {
      EXPECT_EQ(nullptr, read) << c.destSize;
    }
    EXPECT_EQ('X', dest[c.destSize]) << "wrote past the destination of " << c.destSize;
  }
}

TEST(WireTagged, UntaggedAndEmptyFieldsReadPlainly) {
  char field[52];
  WriteTaggedText(field, "plain", 19, false, "en_us.8859-1");
  char dest[8];
  EXPECT_EQ(dest, ReadTaggedText(dest, sizeof dest, field, 19, false, nullptr, "en_us.8859-1"));
  EXPECT_STREQ("plain", dest);
  // With width 0 just the 33-byte tag is written and the text is dropped.
  WriteTaggedText(field, "ignored", 0, true, "en_us.8859-1");
  // Old content shows that the empty read really stores a terminator in dest.
  strcpy(dest, "old");
  EXPECT_EQ(dest, ReadTaggedText(dest, sizeof dest, field, 0, true, nullptr, "en_us.8859-1"));
  EXPECT_STREQ("", dest);
}

TEST(WireReader, ChecksEveryFieldAgainstTheBytesLeft) {
  WireWriter writer;
  writer.PutInt32(42);
  writer.PutText("name", kNameWidth);
  WireReader reader(writer.Data(), writer.Size());
  int32_t value = 0;
  char name[kNameWidth];
  ASSERT_TRUE(reader.ReadInt32(&value));
  EXPECT_EQ(42, value);
  ASSERT_TRUE(reader.ReadText(name, sizeof name, kNameWidth));
  EXPECT_STREQ("name", name);
  EXPECT_EQ(0, reader.Remaining());
  // At the end of the data a read returns false instead of running past the buffer.
  EXPECT_FALSE(reader.ReadInt32(&value));

  WireReader shortReader(writer.Data(), 4 + kNameWidth - 1);  // the name field is one byte short
  ASSERT_TRUE(shortReader.ReadInt32(&value));
  EXPECT_FALSE(shortReader.ReadText(name, sizeof name, kNameWidth));
  EXPECT_EQ(kNameWidth - 1, shortReader.Remaining()) << "a failed read consumes nothing";
  // A negative count is refused, so a length taken from a message cannot move the reader
  // backwards.
  EXPECT_EQ(nullptr, shortReader.Take(-1));
}

TEST(WireReader, PayloadSkipsTheHeaderAndToleratesAShortMessage) {
  int32_t status = 6028;
  char* message = BuildMessage(1001, "srv", &status, 4);
  // The size passed is that of the whole message, header included; the reader is left with the 4
  // payload bytes.
  WireReader reader = WireReader::Payload(message, kHeaderSize + 4);
  int32_t read = 0;
  ASSERT_TRUE(reader.ReadInt32(&read));
  EXPECT_EQ(6028, read);
  // One byte less than a header gives an empty reader, not a negative count of remaining bytes.
  EXPECT_EQ(0, WireReader::Payload(message, kHeaderSize - 1).Remaining());
  delete[] message;
}

}  // namespace

namespace {

// Feeds the bytes to a reader in pieces of the given size and collects the
// messages it hands out.
struct Fed {
  std::vector<std::string> messages;
  MessageReader::State last = MessageReader::State::kNeedMore;
};

// Next is asked first and again after each complete message, so everything already buffered is
// drained before more bytes are copied in. The reader keeps its state between calls, so a later
// call can continue a message begun earlier. The piece size must not be zero, or the loop would
// make no progress.
Fed FeedInPieces(MessageReader& reader, const std::string& stream, size_t piece) {
  Fed fed;
  size_t at = 0;
  for (;;) {
    char* message = nullptr;
    int total = 0;
    fed.last = reader.Next(&message, &total);
    if (fed.last == MessageReader::State::kComplete) {
      // The length is given because headers and payloads contain zero bytes. The message buffer
      // belongs to the caller and is freed once copied.
      fed.messages.emplace_back(message, static_cast<size_t>(total));
      delete[] message;
      continue;
    }
    // Feeding ends when a length is refused, or when the stream is used up and Next has no further
    // whole message to give.
    if (fed.last == MessageReader::State::kBadLength || at == stream.size()) return fed;
    // The reader's free space caps each copy, so a piece larger than that space is spread over
    // several rounds.
    int count = static_cast<int>(std::min({piece, stream.size() - at, static_cast<size_t>(reader.SpaceSize())}));
    memcpy(reader.Space(), stream.data() + at, static_cast<size_t>(count));
    reader.Commit(count);
    at += static_cast<size_t>(count);
  }
}

std::string Message(int code, const std::string& payload) {
  char* built = BuildMessage(code, "srv", payload.data(), static_cast<int>(payload.size()));
  std::string bytes(built, kHeaderSize + payload.size());
  delete[] built;
  return bytes;
}

// The receiver's reader has a larger inbox: messages shorter and longer than
// it, and a stream that fills it many times over, come out whole and in order.
TEST(MessageReaderStream, AnInboxOfAnySizeCutsTheSameMessages) {
  std::vector<std::string> expected;
  // Payloads of 0 to 6 bytes make messages of 27 to 33 bytes, about 90,000 bytes in all, so
  // message boundaries drift against the ends of the inbox and of the pieces.
  for (int i = 0; i < 3000; ++i) expected.push_back(Message(i, std::string(static_cast<size_t>(i % 7), 'p')));
  expected.push_back(Message(9, std::string(40000, 'b')));  // longer than the largest inbox here
  expected.push_back(Message(10, "after"));
  std::string stream;
  for (const std::string& m : expected) stream += m;
  for (int inbox : {1, 64, 4096, 32768, 0}) {
    for (size_t piece : {size_t{7}, size_t{32768}, stream.size()}) {
      // The length limit of 1 MB is far above the 40,000-byte payload, so no message here is
      // refused.
      MessageReader reader(1 << 20, inbox);
      Fed fed = FeedInPieces(reader, stream, piece);
      EXPECT_EQ(expected, fed.messages) << "inbox " << inbox << ", pieces of " << piece;
      EXPECT_FALSE(reader.Partial()) << inbox << " " << piece;
    }
  }
}

TEST(MessageReaderStream, CutsMessagesOutOfAnySegments) {
  std::string big(10000, 'b');  // longer than the inbox: received straight into its buffer
  std::vector<std::string> expected = {Message(1, ""), Message(2, "abc"), Message(3, big), Message(4, "z")};
  std::string stream;
  for (const std::string& m : expected) stream += m;
  // The header is 27 bytes long. Pieces of 26 leave the first message, a bare header, one byte
  // short; pieces of 28 bring the first byte of the next message along with it.
  for (size_t piece : {size_t{1}, size_t{5}, size_t{26}, size_t{28}, size_t{4096}, stream.size()}) {
    MessageReader reader(1 << 20);
    Fed fed = FeedInPieces(reader, stream, piece);
    EXPECT_EQ(expected, fed.messages) << "pieces of " << piece;
    EXPECT_FALSE(reader.Partial()) << piece;
  }
}

TEST(MessageReaderStream, HoldsAPartialMessageUntilItIsWhole) {
  std::string message = Message(9, "payload");
  MessageReader reader(100);
  // Twenty bytes end before the length field at offset 23, so the reader cannot yet know how long
  // the message will be.
  Fed fed = FeedInPieces(reader, message.substr(0, 20), 20);
  EXPECT_TRUE(fed.messages.empty());
  EXPECT_TRUE(reader.Partial());
  // The same reader takes the remaining 14 bytes, in pieces of 3, and must join them to the 20 it
  // holds.
  fed = FeedInPieces(reader, message.substr(20), 3);
  ASSERT_EQ(1u, fed.messages.size());
  EXPECT_EQ(message, fed.messages[0]);
}

TEST(MessageReaderStream, RefusesLengthsOutsideTheLimitBeforeAllocating) {
  struct Case {
    int32_t length;
    bool refused;
  } cases[] = {{-1, true}, {INT32_MIN, true}, {101, true}, {0x7fffffff, true}, {100, false}, {0, false}};
  for (const Case& c : cases) {
    // Only a header is sent, with its length overwritten, so the verdict has to come from the
    // length alone, before any payload arrives.
    std::string header = Message(5, "");
    PutInt32(&header[kHeaderLengthOffset], c.length);
    // The limit counts payload bytes and is inclusive: 100 is accepted and the reader waits for
    // more, while 101 is refused.
    MessageReader reader(100);
    Fed fed = FeedInPieces(reader, header, header.size());
    EXPECT_EQ(c.refused, fed.last == MessageReader::State::kBadLength) << c.length;
    if (c.refused) {
      EXPECT_EQ(0, reader.SpaceSize()) << "a refused stream takes no more bytes";
      // Reset clears the refusal, and the reader then cuts messages from a new stream as usual.
      reader.Reset();
      EXPECT_EQ(1u, FeedInPieces(reader, Message(6, "ok"), 64).messages.size());
    }
  }
}

}  // namespace
