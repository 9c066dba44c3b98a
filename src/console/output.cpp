#include "console/output.h"

#include <algorithm>
#include <cstring>

#include "console/errors.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kBufferSize = 128;
// The code of a write to a standard output that is not there at all.
constexpr std::int32_t kNotAvailable = 103;

struct OutputChannel {
  bool open = false;
  platform::OutputKind kind = platform::OutputKind::NotAvailable;
  // Windows files, pipes and other character devices: the 128-byte buffer.
  char buffer[kBufferSize] = {};
  std::size_t count = 0;
  // Consoles and POSIX lines: the operation being written, handed over whole.
  std::string operation;
  std::size_t bulletBytes = 0;
  // A countdown row stands on the console, the cursor at its start, and how
  // many columns it takes.
  bool rowShown = false;
  std::size_t rowColumns = 0;
  // The bullet and its blank as this output takes them.
  std::string bullet;
  std::int32_t errorCode = 0;
};

OutputChannel channel;

bool Whole() {
  return channel.kind == platform::OutputKind::Console ||
         channel.kind == platform::OutputKind::Lines;
}

bool TryOpen() {
  if (channel.open) return true;
  platform::OutputKind kind = platform::OpenStandardOutput();
  if (kind == platform::OutputKind::NotAvailable) return false;
  channel.open = true;
  channel.kind = kind;
  channel.count = 0;
  channel.bullet = platform::OutputBullet();
  return true;
}

void Failed(std::int32_t code) {
  if (code != 0) channel.errorCode = code;
}

// Empties the buffer into one system write. On failure the bytes are lost and
// the error code is kept for the check at the end of the operation.
bool HandOver() {
  std::size_t count = channel.count;
  channel.count = 0;
  std::int32_t code = platform::WriteStandardOutput(channel.buffer, count);
  Failed(code);
  return code == 0;
}

void AppendBytes(const char* bytes, std::size_t size) {
  if (Whole()) {
    channel.operation.append(bytes, size);
    return;
  }
  while (size > 0) {
    std::size_t take = std::min(size, kBufferSize - channel.count);
    std::memcpy(channel.buffer + channel.count, bytes, take);
    channel.count += take;
    bytes += take;
    size -= take;
    // A failed hand-over drops the rest of this piece.
    if (channel.count == kBufferSize && !HandOver()) return;
  }
}

void AppendByte(char byte) {
  if (Whole()) {
    channel.operation += byte;
    return;
  }
  if (channel.count == kBufferSize && !HandOver()) return;
  channel.buffer[channel.count++] = byte;
}

std::string FormatNumber(std::int32_t number, int width) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// The columns a row of UTF-8 text takes: one a character, the carriage
// return at its end none.
std::size_t Columns(std::string_view row) {
  std::size_t columns = 0;
  for (char c : row) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80 && c != '\r') ++columns;
  }
  return columns;
}

void WritePiece(const Piece& piece) {
  if (!TryOpen()) return;
  switch (piece.kind) {
    case Piece::Kind::Bullet:
      if (channel.operation.empty()) channel.bulletBytes = channel.bullet.size();
      AppendBytes(channel.bullet.data(), channel.bullet.size());
      break;
    case Piece::Kind::Text:
      if (channel.kind == platform::OutputKind::Console) {
        AppendBytes(piece.text.data(), piece.text.size());
      } else {
        // A file or a pipe gets the system's bytes for the text.
        std::string bytes = platform::OutputBytes(piece.text);
        AppendBytes(bytes.data(), bytes.size());
      }
      break;
    case Piece::Kind::Number: {
      std::string digits = FormatNumber(piece.number, piece.width);
      AppendBytes(digits.data(), digits.size());
      break;
    }
    case Piece::Kind::Byte:
      AppendByte(piece.byte);
      break;
  }
}

// The end of an operation: what it wrote reaches the system now, except in a
// Windows file or pipe, where it waits in the buffer.
void Flush(bool endsWithRow) {
  if (!channel.open) {
    channel.errorCode = kNotAvailable;
    return;
  }
  switch (channel.kind) {
    case platform::OutputKind::Console:
      Failed(platform::WriteConsoleText(
          {channel.operation, channel.bulletBytes, channel.rowShown, channel.rowColumns}));
      channel.rowShown = endsWithRow;
      channel.rowColumns = endsWithRow ? Columns(channel.operation) : 0;
      break;
    case platform::OutputKind::Lines:
      Failed(platform::WriteStandardOutput(channel.operation.data(), channel.operation.size()));
      break;
    case platform::OutputKind::CharDevice:
      if (channel.count > 0) HandOver();
      break;
    case platform::OutputKind::Blocks:
    case platform::OutputKind::NotAvailable:
      break;
  }
  channel.operation.clear();
  channel.bulletBytes = 0;
}

// Kept out of line so that the address it records is that of the check.
[[gnu::noinline]] void CheckFailedWrite() {
  if (channel.errorCode == 0) return;
  std::int32_t code = channel.errorCode;
  channel.errorCode = 0;
  auto location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  throw EInOutError(code, location);
}

void WritePieces(std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) WritePiece(piece);
}

}  // namespace

void InitStandardOutput() {
  channel = OutputChannel{};
  platform::OnConsoleInterrupt(FinalWriteOut);
}

void PrintLine(std::initializer_list<Piece> pieces) {
  WritePieces(pieces);
  WritePieces({Text(kLineEnd)});
  Flush(false);
  CheckFailedWrite();
}

void PrintText(std::initializer_list<Piece> pieces) {
  WritePieces(pieces);
  Flush(true);
  CheckFailedWrite();
}

bool CountdownAsRow() {
  TryOpen();
  return channel.kind == platform::OutputKind::Console;
}

void HandOverBeforeStart() {
  if (channel.open && channel.count > 0) HandOver();
  CheckFailedWrite();
}

bool PrintReport(std::string_view report) {
  try {
    PrintLine({Text(report)});
    HandOverBeforeStart();
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

void SetTitle(const std::string& title) { platform::SetWindowTitle(title); }

void FinalWriteOut() {
  if (channel.open && channel.count > 0) HandOver();
  channel.errorCode = 0;
}
