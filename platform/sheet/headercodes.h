#pragma once
// The code text of a page header or footer: lines of up to three parts
// (left, centre, right), each a literal text or the page number, each in a
// font of its own.
//
//   line     := part* "/n"
//   part     := ["/fn" '"' name '"'] ["/fz" '"' size '"']
//               ["/fb" b] ["/fi" b] ["/fu" b] ["/fk" b]  (b: "0" off, else on)
//               ("/l" | "/c" | "/r") (text | "/p")
//
// Reading follows one cursor cell: "/l", "/c" and "/r" make the left,
// centre or right part of the current line current and give it the font
// read so far (which carries over to later parts); "/n" goes down a line.
// Unknown codes are passed over. A literal ends at the next "/". As the
// header editor reads (one text or the page number per cell), a literal or
// "/p" replaces what the current part held; as the printout reads, the part
// keeps every literal and page number in the order written, so "第/p页"
// prints "第1页".
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace qz::sheet {

struct PlaceholderValues;

struct HeaderFont {
    QString name;     // "" the sheet's font
    double size = 0;  // points (whole when read); 0 the sheet's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const HeaderFont&) const = default;
};

struct HeaderPart {
    QString text;            // the literal text, as written (before the first page number)
    bool pageNumber = false; // "/p": the number of the page printed
    // As the printout reads: what follows each page number, one entry per
    // "/p" (empty as the header editor reads, where the part is the number).
    QStringList afterPages;
    HeaderFont font;
    bool isEmpty() const { return !pageNumber && text.isEmpty(); }
    // The part as it prints on page `page`.
    QString printedText(int page) const;
    bool operator==(const HeaderPart&) const = default;
};

enum class HeaderAlign { Left = 0, Center = 1, Right = 2 };

struct HeaderLine {
    std::array<HeaderPart, 3> parts; // by HeaderAlign
    HeaderPart& part(HeaderAlign a) { return parts[size_t(a)]; }
    const HeaderPart& part(HeaderAlign a) const { return parts[size_t(a)]; }
    bool operator==(const HeaderLine&) const = default;
};

// Where reading stopped short.
enum class HeaderError {
    None,
    Text,     // "Error parsing TEXT": no "/" after a literal
    FontName, // "Error parsing FONT NAME": no closing quote
    FontSize, // "Error parsing FONT SIZE"
};

// The longest literal, font name or size the bounded reading takes.
inline constexpr int kHeaderFieldWindow = 100;

struct HeaderCodes {
    QVector<HeaderLine> lines; // the lines touched, from the first
    HeaderError error = HeaderError::None;
};

// Reads a code text. Bounded (as the header editor reads): a literal, a
// font name or a size must end within kHeaderFieldWindow characters, else
// reading stops with that error, keeping what was read. Unbounded (as the
// printout reads): a literal without "/" after it runs to the end, and an
// unclosed name or size ends the reading without error.
HeaderCodes readHeaderCodes(const QString& codes, bool bounded);

// The message of an error as the header editor shows it.
QString headerErrorText(HeaderError e);

// The lines a printout shows: the code text read unbounded, with the
// placeholders replaced inside the literal texts, so that a value holding
// "/" prints as it is. Trailing lines without a part are dropped.
QVector<HeaderLine> printedHeaderLines(const QString& codes, const PlaceholderValues& values);

// The code of one part as the header editor writes it: the whole font, the
// alignment, then "/p" or the text.
QString headerPartCode(const HeaderPart& part, HeaderAlign align);
// The size as written: whole points as digits, fractions as decimals.
QString headerSizeText(double points);

} // namespace qz::sheet
