/*
 * Encodes a QImage as a single-frame, 8-bit GIF in memory through giflib, then writes the bytes to
 * disk. makePalette samples the picture, takes up to 40 of its most frequent colours as exact
 * entries, and fills the rest of the palette with a 6×6×6 colour cube. writeGif maps each pixel to
 * an entry in three ways: it reuses the previous pixel's entry, looks the colour up in the exact
 * table, or finds the nearest entry through a cache that is filled only as colours are met. The
 * file on disk is touched only after the whole GIF has been encoded.
 */
#include "platform/map/gif_writer.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace mapgif {

namespace {

// giflib's output callback. UserData is the QByteArray given to EGifOpen, and returning `length`
// tells giflib that every byte was taken.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

struct Palette {
    std::array<GifColorType, 256> colours{};
    std::unordered_map<QRgb, uint8_t> exact;
    // Indexed by the top 5 bits of red, green and blue (see writeGif). Each slot holds the nearest
    // palette entry once it has been computed.
    std::vector<int16_t> cube;  // 5 bits per channel -> nearest palette entry, -1 unknown

    uint8_t nearest(int r, int g, int b) const {
        int best = 0;
        int bestDistance = INT32_MAX;
        for (int i = 0; i < 256; ++i) {
            const int dr = r - colours[i].Red;
            const int dg = g - colours[i].Green;
            const int db = b - colours[i].Blue;
            // A weighted squared colour distance with green counted most. Because the comparison
            // is strict, a tie keeps the lower index, so the exact entries win over cube entries.
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return static_cast<uint8_t>(best);
    }
};

// Up to 40 of the most frequent colours exactly, then a 6×6×6 cube.
Palette makePalette(const QImage& img) {
    std::unordered_map<QRgb, int> counts;
    // Only every third row and column is counted. The alpha is forced to opaque so colours that
    // differ only in alpha count as one.
    for (int y = 0; y < img.height(); y += 3) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x += 3) ++counts[line[x] | 0xFF000000u];
    }
    std::vector<std::pair<int, QRgb>> frequent;
    frequent.reserve(counts.size());
    for (const auto& [rgb, n] : counts) frequent.emplace_back(n, rgb);
    std::sort(frequent.begin(), frequent.end(), [](auto& a, auto& b) { return a.first > b.first; });

    Palette p;
    int n = 0;
    // n advances with i, so it ends as the number of exact entries: at most 40, and fewer when the
    // sampled picture has fewer colours.
    for (size_t i = 0; i < frequent.size() && n < 40; ++i, ++n) {
        const QRgb c = frequent[i].second;
        p.colours[static_cast<size_t>(n)] = {static_cast<GifByteType>(qRed(c)),
                                             static_cast<GifByteType>(qGreen(c)),
                                             static_cast<GifByteType>(qBlue(c))};
        p.exact[c] = static_cast<uint8_t>(n);
    }
    // The cube's steps of 51 give the levels 0 to 255. With 40 exact colours the palette is
    // exactly full (40 + 216). With fewer, the entries after the cube stay black, as `colours{}`
    // set them.
    for (int r = 0; r < 6 && n < 256; ++r)
        for (int g = 0; g < 6 && n < 256; ++g)
            for (int b = 0; b < 6 && n < 256; ++b)
                p.colours[static_cast<size_t>(n++)] = {static_cast<GifByteType>(r * 51),
                                                       static_cast<GifByteType>(g * 51),
                                                       static_cast<GifByteType>(b * 51)};
    // All 32,768 slots start at -1, meaning not yet computed.
    p.cube.assign(32 * 32 * 32, -1);
    return p;
}

}  // namespace

bool writeGif(const QImage& source, const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // GIF stores the width and height in 16 bits, hence the 65535 limit.
    if (source.isNull() || source.width() > 65535 || source.height() > 65535)
        return fail(QStringLiteral("画像がありません。"));
    // The scan lines are read as QRgb words below, so any other format is first converted to
    // RGB32.
    const QImage img =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    Palette pal = makePalette(img);

    QByteArray bytes;
    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToBuffer, &code);
    if (!gif) return fail(QString::fromUtf8(GifErrorString(code)));
    ColorMapObject* map = GifMakeMapObject(256, pal.colours.data());
    const int w = img.width();
    const int h = img.height();
    // A colour resolution of 8 bits, background entry 0, and the palette as the global map; the
    // image is not interlaced and has no local map. Once `ok` is false, the calls after it are
    // skipped.
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    // A map picture is mostly runs of one colour (the ground, a line, a fill): a pixel of the
    // colour before it takes that one's entry without a look-up. No pixel is transparent
    // (the alpha is set below), so 0 matches none at the start.
    QRgb lastColour = 0;
    GifPixelType lastEntry = 0;
    for (int y = 0; ok && y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            if (c != lastColour) {
                lastColour = c;
                const auto it = pal.exact.find(c);
                if (it != pal.exact.end()) {
                    lastEntry = it->second;
                } else {
                    // The key packs the top 5 bits of each channel. For example, (255, 128, 0)
                    // gives 31<<10 | 16<<5 | 0 = 32256.
                    const size_t k = (size_t(qRed(c) >> 3) << 10) | (size_t(qGreen(c) >> 3) << 5) |
                                     size_t(qBlue(c) >> 3);
                    if (pal.cube[k] < 0) pal.cube[k] = pal.nearest(qRed(c), qGreen(c), qBlue(c));
                    lastEntry = static_cast<GifPixelType>(pal.cube[k]);
                }
            }
            row[static_cast<size_t>(x)] = lastEntry;
        }
        // The first line giflib refuses makes `ok` false, and that ends the loop.
        ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
    }
    int closeCode = 0;
    // The handle is closed even after a failure so that giflib releases it. Any failure at close
    // also counts as a failure.
    if (EGifCloseFile(gif, &closeCode) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) return fail(QStringLiteral("GIF を作れませんでした。"));

    // QSaveFile replaces `path` only at commit, so a failed write leaves any earlier file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("%1 に書き込めません。").arg(path));
    return true;
}

}  // namespace mapgif
