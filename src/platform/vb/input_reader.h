#pragma once
// "Input #" over a text file in the system code page (CP932): items separated by commas
// and line ends, as the settings readers (login user, version and map-account files)
// read them.
//
// An item ends at a comma or at the end of a line (CR, LF or CR LF). Leading blanks and
// tabs are skipped. An item that begins with a double quote runs to the next double quote
// (line ends included) and the quotes are removed; what follows up to the comma or line
// end is dropped. A Ctrl+Z ends the file, as it does for the runtime's text input.

#include <QString>

namespace vb {

class InputReader {
public:
    InputReader() = default;
    // Opens and reads the file. Raises 53 when it does not exist (or is a folder), 75 when
    // it cannot be read.
    explicit InputReader(const QString& path) { open(path); }

    void open(const QString& path);
    // Reads from text already in memory (lines as in a file).
    void openText(const QString& content);
    void close();
    bool isOpen() const { return open_; }

    // The next item. Raises 62 when there is none left (or 52 when nothing is open).
    QString read();
    // "Line Input #": the rest of the current line. A line ends at CR or CR LF only; a
    // lone LF belongs to the line, as the runtime reads it. Raises 62 at the end.
    QString readLine();
    // True after the last item or line (EOF()).
    bool eof() const;

private:
    QString content_;
    int pos_ = 0;
    bool open_ = false;
};

}  // namespace vb
