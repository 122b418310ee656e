// A small playable AVI clip for the pane tests: uncompressed 24-bit frames
// in a RIFF file with its index, readable by every media backend.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace vt_gui {

inline QByteArray AviChunk(const char* fourcc, const QByteArray& data) {
  QByteArray out(fourcc, 4);
  char size[4];
  qToLittleEndian<quint32>(quint32(data.size()), size);
  out.append(size, 4).append(data);
  if (data.size() % 2) out.append('\0');
  return out;
}

inline QByteArray AviList(const char* type, const QByteArray& data) {
  return AviChunk("LIST", QByteArray(type, 4) + data);
}

inline QByteArray LittleEndianWords(std::initializer_list<quint32> words) {
  QByteArray out;
  for (quint32 w : words) {
    char b[4];
    qToLittleEndian(w, b);
    out.append(b, 4);
  }
  return out;
}

// Writes a clip of `frames` frames of width x height at 10 frames a second.
inline bool WriteAviClip(const QString& path, int width, int height, int frames) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const quint32 frameSize = quint32(stride * height);
  const QByteArray avih = LittleEndianWords({100000, frameSize * 10, 0, 0x10, quint32(frames), 0, 1, frameSize,
                                             quint32(width), quint32(height), 0, 0, 0, 0});
  QByteArray strh("vidsDIB ", 8);
  strh += LittleEndianWords({0, 0, 0, 1, 10, 0, quint32(frames), frameSize, 0xFFFFFFFF, 0});
  strh += LittleEndianWords({0, quint32(width | height << 16)});  // frame rectangle 0,0,w,h as four shorts
  const QByteArray strf =
      LittleEndianWords({40, quint32(width), quint32(height), 1 | 24 << 16, 0, frameSize, 0, 0, 0, 0});
  const QByteArray hdrl =
      AviList("hdrl", AviChunk("avih", avih) + AviList("strl", AviChunk("strh", strh) + AviChunk("strf", strf)));
  QByteArray movi;
  QByteArray index;
  for (int f = 0; f < frames; ++f) {
    QByteArray pixels(int(frameSize), '\0');
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        char* p = pixels.data() + y * stride + x * 3;
        p[0] = char(x * 4);
        p[1] = char(y * 5);
        p[2] = char(f * 25);
      }
    index += QByteArray("00db", 4) + LittleEndianWords({0x10, quint32(4 + movi.size()), frameSize});
    movi += AviChunk("00db", pixels);
  }
  const QByteArray body = QByteArray("AVI ", 4) + hdrl + AviList("movi", movi) + AviChunk("idx1", index);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(AviChunk("RIFF", body)) > 0;
}

}  // namespace vt_gui
