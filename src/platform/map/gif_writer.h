#pragma once
// Writes pictures as GIF files (Qt reads GIF but cannot write it): giflib, one 256-colour
// palette made of the picture's most used colours and a colour cube for the rest.

#include <QImage>
#include <QString>

namespace mapgif {

// Writes `image` to `path`; the file is replaced only when the whole picture is written.
// False with `error` set when it cannot be written.
bool writeGif(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace mapgif
