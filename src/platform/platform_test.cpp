// Tests of the real platform layer that this binary links (POSIX or Windows,
// the latter run under Wine): every chain file of the INI corpus, saved in
// each encoding a chain file may have, gives the same characters on every
// system.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus_values.h"
#include "platform/platform.h"
#include "text/ini_reader.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

namespace {

// Code page 1252 above 0x7F; the five bytes it leaves free stand for the C1
// control of the same number, as the system's conversion has them.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint32_t FromCp1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, FromCp1252(static_cast<unsigned char>(c)));
  return out;
}

// The code points of UTF-8 text.
std::vector<std::uint32_t> CodePoints(std::string_view utf8) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    codes.push_back(code);
    i += length;
  }
  return codes;
}

// UTF-8 text in code page 1252; false when a character is not in it.
bool Utf8ToCp1252(std::string_view utf8, std::string& out) {
  for (std::uint32_t code : CodePoints(utf8)) {
    int byte = -1;
    for (int b = 0; b < 256 && byte < 0; ++b) {
      if (FromCp1252(static_cast<unsigned char>(b)) == code) byte = b;
    }
    if (byte < 0) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  auto unit = [&](std::uint32_t u) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  for (std::uint32_t code : CodePoints(utf8)) {
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The characters of a corpus file, in UTF-8: UTF-16 and UTF-8 files by their
// mark, any other file as code page 1252.
std::string CorpusText(const std::string& bytes) {
  switch (DetectProfileEncoding(bytes)) {
    case ProfileEncoding::Utf16Le:
    case ProfileEncoding::Utf16Be:
      return PrepareProfile(bytes).text;
    case ProfileEncoding::Utf8WithMark:
      return bytes.substr(3);
    case ProfileEncoding::Utf8:
    case ProfileEncoding::Ansi:
      break;
  }
  return Cp1252ToUtf8(bytes);
}

struct Encoding {
  const char* name;
  ProfileEncoding encoding;
};

const Encoding kEncodings[] = {
    {"ANSI", ProfileEncoding::Ansi},
    {"UTF-8", ProfileEncoding::Utf8},
    {"UTF-8 with mark", ProfileEncoding::Utf8WithMark},
    {"UTF-16LE", ProfileEncoding::Utf16Le},
    {"UTF-16BE", ProfileEncoding::Utf16Be},
};

// The file's bytes in an encoding; false when the text cannot be written in it.
bool Encode(const std::string& text, ProfileEncoding encoding, std::string& bytes) {
  switch (encoding) {
    case ProfileEncoding::Ansi: return Utf8ToCp1252(text, bytes);
    case ProfileEncoding::Utf8: bytes = text; return true;
    case ProfileEncoding::Utf8WithMark: bytes = "\xEF\xBB\xBF" + text; return true;
    case ProfileEncoding::Utf16Le: bytes = Utf16(text, false); return true;
    case ProfileEncoding::Utf16Be: bytes = Utf16(text, true); return true;
  }
  return false;
}

std::string Utf8Path(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class ChainFileEncodings : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder whose name is no ANSI text on a Western system: Кать.
    dir_ = fs::temp_directory_path() / ("ordovan-encodings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    dir_ /= fs::path(u8"\u041A\u0430\u0442\u044C");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }
  fs::path dir_;
};

TEST_F(ChainFileEncodings, EveryCorpusFileGivesTheSameCharactersInEveryEncoding) {
  int compared = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORDOVAN_INI_CORPUS_DIR))) {
    if (entry.path().extension() != ".ini") continue;
    const std::string text = CorpusText(ReadBytes(entry.path()));
    // What every system must read: the values of the text in UTF-8, by the
    // reader that is proven against the profile functions.
    PreparedProfileReader reference(text);
    const std::string expected = corpus::ChainValues(
        [&](const std::string& section, const char* key) { return reference.Value(section, key); });
    for (const Encoding& encoding : kEncodings) {
      std::string bytes;
      if (!Encode(text, encoding.encoding, bytes)) continue;  // not in code page 1252
      bool ansi = encoding.encoding == ProfileEncoding::Ansi;
      // The one exception, documented: ANSI bytes that are well-formed UTF-8.
      if (ansi && DetectProfileEncoding(bytes) != ProfileEncoding::Ansi) continue;
      SCOPED_TRACE(entry.path().filename().string() + " in " + encoding.name);
      const fs::path file = dir_ / ("chain-" + entry.path().filename().string());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      platform::OpenedConfig config = platform::OpenConfigFile(Utf8Path(file));
      ASSERT_TRUE(config.reader) << config.systemReason;
      std::string values = corpus::ChainValues([&](const std::string& section, const char* key) {
        std::string value = config.reader->Value(section, key);
#ifndef _WIN32
        // POSIX reads an ANSI file byte for byte: the same characters in
        // code page 1252.
        if (ansi) value = Cp1252ToUtf8(value);
#endif
        return value;
      });
      EXPECT_EQ(values, expected);
      ++compared;
    }
  }
  EXPECT_GT(compared, 60) << "the corpus was not found: " << ORDOVAN_INI_CORPUS_DIR;
}

}  // namespace
