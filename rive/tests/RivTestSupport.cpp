#include "RivTestSupport.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/BinaryReader.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/RivComposer.h"
#include "rive/runtime/RivWriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QPainter>

namespace rivtest {

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray composeFixture(const QString& name) {
  const QString dir = QStringLiteral(QUILLORA_SOURCE_DIR "/rive/tests/fixtures");
  const QJsonDocument doc = QJsonDocument::fromJson(readFile(dir + "/" + name + ".json"));
  QString error;
  const QByteArray bytes = rive::RivComposer::compose(doc.object(), dir, &error);
  if (bytes.isEmpty())
    qWarning("fixture %s: %s", qPrintable(name), qPrintable(error));
  return bytes;
}

std::unique_ptr<rive::File> load(const QByteArray& bytes, rive::ImportResult* result) {
  rive::ImportResult r = rive::ImportResult::malformed;
  auto file = rive::File::import(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                                 nullptr, &r);
  if (result)
    *result = r;
  return file;
}

namespace {
struct Layout {
  size_t tocStart, tocEnd, bodyStart;
  size_t keyCount;
};

Layout layoutOf(const QByteArray& riv) {
  rive::BinaryReader r(reinterpret_cast<const uint8_t*>(riv.constData()) + 4, size_t(riv.size()) - 4);
  r.readVarUint(), r.readVarUint(), r.readVarUint();
  Layout l{};
  l.tocStart = 4 + r.position();
  while (r.readVarUint() != 0 && !r.failed())
    ++l.keyCount;
  l.tocEnd = 4 + r.position();
  l.bodyStart = l.tocEnd + 4 * ((l.keyCount + 3) / 4);
  return l;
}

QByteArray header(unsigned major, unsigned minor) {
  std::vector<uint8_t> out = {'R', 'I', 'V', 'E'};
  rive::RivWriter::putVarUint(out, major);
  rive::RivWriter::putVarUint(out, minor);
  rive::RivWriter::putVarUint(out, 0);
  return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}
}  // namespace

QByteArray withVersion(const QByteArray& riv, unsigned major, unsigned minor) {
  const Layout l = layoutOf(riv);
  return header(major, minor) + riv.mid(qsizetype(l.tocStart));
}

QByteArray withoutTableOfContents(const QByteArray& riv) {
  const Layout l = layoutOf(riv);
  return header(7, 0) + QByteArray(1, '\0') + riv.mid(qsizetype(l.bodyStart));
}

QImage drawAnimationFrame(const rive::File& file, size_t index, float seconds) {
  auto artboard = file.artboardAt(0);
  QImage image(int(artboard->width()), int(artboard->height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (auto animation = artboard->animationAt(index)) {
    animation->advance(seconds);
    animation->apply(1.0f);
  }
  artboard->advance(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  rive::QPainterRenderer renderer(&painter);
  artboard->draw(&renderer);
  return image;
}

}  // namespace rivtest
