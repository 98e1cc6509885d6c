/*
 * Turns texts into writable code-page buffers for the map-image library and reads its fixed-size
 * output buffers back as text.
 */
#include "map/vostramel_call.h"

#include <cstring>

#include "platform/map/vostramel.h"
#include "platform/text/ansi.h"

namespace mapimage {

Args::Args(std::initializer_list<QString> texts) {
    buffers_.reserve(texts.size());
    for (const QString& t : texts) buffers_.push_back(text::toAnsi(t));
}

QByteArray outputBuffer() { return QByteArray(vostramel::kOutputBuffer, '\0'); }

QString outputText(const char* buffer) {
    // strnlen stops at kOutputBuffer bytes when no NUL is found.
    return text::fromAnsi(
        QByteArray(buffer, static_cast<qsizetype>(strnlen(buffer, vostramel::kOutputBuffer))));
}

}  // namespace mapimage
