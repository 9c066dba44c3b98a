// All of Ordovan's output: whole lines, text without a line end, and the
// console window title.
//
// A console or terminal gets every PrintLine and PrintText at once, as one
// write, and a countdown row that a later operation rewrites in place: the
// row is blanked first, so that nothing of a longer earlier text stays on the
// screen. Elsewhere the conventions of the system hold:
//  - Windows, a file or a pipe: the bytes go through one 128-byte buffer and
//    leave only in full blocks, the rest just before a program is started and
//    at the orderly end of the program (another character device gets each
//    operation at once); a countdown is one line.
//  - POSIX, anything but a terminal: each whole line is handed over with one
//    write as soon as it is complete, and a countdown is one line.
// A write the system refuses makes the operation that noticed it raise
// EInOutError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Texts are UTF-8. A console shows them as they are; a Windows file or pipe
// gets them in the ANSI code page.
//
// The bullet that opens every progress line, and the line end. Windows writes
// the single byte 0xFE (a small square in the OEM code page; a console shows
// U+25A0; a Japanese, Chinese or Korean code page gets its own square) and
// CR LF; a POSIX terminal would show a lone 0xFE as an invalid character, so
// there it is U+25A0 in UTF-8 ('*' where the locale is not UTF-8), and lines
// end with LF alone. kBullet is the usual one; the output takes the system's
// (platform::OutputBullet).
#ifdef _WIN32
inline constexpr std::string_view kBullet = "\xFE ";
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kBullet = "\xE2\x96\xA0 ";
inline constexpr std::string_view kLineEnd = "\n";
#endif

struct Piece {
  enum class Kind { Text, Number, Byte, Bullet };
  Kind kind;
  std::string_view text;
  std::int32_t number;
  int width;
  char byte;
};

inline Piece Text(std::string_view text) { return {Piece::Kind::Text, text, 0, 0, 0}; }
// A decimal number padded with blanks on the left to width; never cut.
inline Piece Number(std::int32_t number, int width = 0) {
  return {Piece::Kind::Number, {}, number, width, 0};
}
inline Piece Byte(char byte) { return {Piece::Kind::Byte, {}, 0, 0, byte}; }
// The bullet and its blank.
inline Piece Bullet() { return {Piece::Kind::Bullet, kBullet, 0, 0, 0}; }

// Sets up the standard-output channel: not opened yet, empty buffer, no error.
void InitStandardOutput();

// Writes the pieces, then the line end, then flushes and checks for a failed
// write.
void PrintLine(std::initializer_list<Piece> pieces);
// The same without the line end: a countdown row, ended by a carriage return.
void PrintText(std::initializer_list<Piece> pieces);

// Whether a countdown is shown as a row rewritten in place (a console or
// terminal), rather than as one line (a file, a pipe, a device).
bool CountdownAsRow();

// Hands whatever the buffer holds to the system, then checks for a failed
// write. Called just before a program is started, so that a started program
// that writes to the same file or pipe finds every earlier line already there.
void HandOverBeforeStart();

// Writes the report of an error that ends the run as one line and hands it
// over at once. Returns false when it did not reach standard output.
bool PrintReport(std::string_view report);

// Replaces the console window title with the whole text.
void SetTitle(const std::string& title);

// Hands what is left in the buffer to the system at the end of the run.
// A failure here is ignored.
void FinalWriteOut();
