#pragma once
// The map-image library "Vostramel": map pictures as GIF files, the position of a pixel
// of such a picture and the position of an address, behind the four functions the map
// window calls in image mode. It is part of the program (linked in); its pictures go to the
// folder "Vostramel" in the program folder, whatever the current folder is.
//
// Every argument is a NUL-terminated text in the system code page (CP932); numbers are
// decimal text, positions milliseconds of arc (geo.h). Outputs are written into the
// caller's 128-byte buffers: at most 127 bytes and a NUL. The access key is required (an
// empty key is refused) and otherwise not used: nothing here logs, shows or stores it.
//
// Status results: 0 done; kBadArgument, kNoKey, kNotWritten, kNotFound otherwise.
// Scale codes: "36" (about 0.24 m per pixel) to "72" (about 84 m per pixel), the
// codes of the map window's scale table; codes in between are interpolated.

#include <QString>
#include <cstdint>

namespace vostramel {

inline constexpr int16_t kBadArgument = 1;
inline constexpr int16_t kNoKey = 2;
inline constexpr int16_t kNotWritten = 3;
inline constexpr int16_t kNotFound = 4;

inline constexpr int kOutputBuffer = 128;

struct typLatLonResult {
    char field1[kOutputBuffer];  // the matched gazetteer entry (not read by the window)
    char field2[kOutputBuffer];  // latitude
    char field3[kOutputBuffer];  // longitude
};

// The map picture centred at (lat, lon), width × height pixels, at the scale code, written
// to "Vostramel/zenrin.gif". Like the range-circle picture it has a north mark at the top
// left and no scale bar: whoever shows it gives the scale of its code.
int16_t GifGet(char* lat, char* lon, char* key, char* width, char* height, char* scale);

// The position of pixel (x, y) of the picture of width × height centred at (lat, lon) at
// the scale code, into outLat and outLon (128-byte buffers; emptied on failure).
int16_t GetLatLonFromPixcel(char* key, char* lat, char* lon, char* x, char* y, char* outLat,
                            char* outLon, char* width, char* height, char* scale);

// The position of an address from the gazetteer (gazetteer.h): latitude into field2,
// longitude into field3; all three fields empty when the address is not found.
// `code` ("00") is accepted and not used.
int16_t GetLanLonFromAddr(typLatLonResult* result, char* address, char* code, char* key);

// The range-circle picture centred at (lat, lon) at the scale code, 849 × 657 pixels, with
// the circles of 1 to 8 km and 16 km, the `count` bases of the comma-separated lists names,
// lats and lons, and the point (pointLat, pointLon), written to
// "Vostramel/getCircleGifFromLatLon.gif".
int16_t GetCircleGifFromLatLonAllSetMap(char* key, char* lat, char* lon, char* scale, char* names,
                                        char* lats, char* lons, char* count, char* pointLat,
                                        char* pointLon);

// The library's picture folder: the program folder's "Vostramel".
QString pictureFolder();

// Writes `text` into a 128-byte output buffer: CP932, at most 127 bytes (a double-byte
// character is never split) and a NUL.
void writeOutput(char* buffer, const QString& text);

}  // namespace vostramel
