#pragma once
// Calling the map-image library: its arguments are writable NUL-terminated texts in the
// system code page, its outputs 128-byte buffers.

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <vector>

namespace mapimage {

class Args {
public:
    Args(std::initializer_list<QString> texts);
    // The text of argument i as a writable buffer.
    char* operator[](size_t i) { return buffers_[i].data(); }

private:
    std::vector<QByteArray> buffers_;
};

// An output buffer of the library (128 bytes, NUL-filled).
QByteArray outputBuffer();
// The text of a buffer up to its first NUL.
QString outputText(const char* buffer);

}  // namespace mapimage
