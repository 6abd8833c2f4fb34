// Canvas raster on Qt's image painting: replays the recorded operations onto
// a QImage. Integer operations follow the pixel rules of a classic desktop
// canvas (right and bottom edges exclusive, no anti-aliasing); the smooth
// operations are anti-aliased when the canvas asked for smoothing. Part of
// the qt backend library: registered as the raster backend when it loads.

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "platform/graphics/raster_backend.h"

namespace norv::graphics {
namespace {

QColor ToQColor(ColorRef c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
QColor ToQColor(Argb c) {
  return QColor(c.r, c.g, c.b, c.a);
}

QPen ToQPen(const Pen& pen) {
  // A clear pen must become NoPen, because the width of 0 set below would still draw one pixel.
  if (pen.style == PenStyle::Clear) return QPen(Qt::NoPen);
  QPen q(ToQColor(pen.color));
  q.setWidth(pen.width <= 1 ? 0 : pen.width);  // 0: a one-pixel cosmetic pen
  if (pen.style == PenStyle::Dash) q.setStyle(Qt::DashLine);
  if (pen.style == PenStyle::Dot) q.setStyle(Qt::DotLine);
  return q;
}

QBrush ToQBrush(const Brush& brush) {
  if (brush.style == BrushStyle::Clear) return QBrush(Qt::NoBrush);
  return QBrush(ToQColor(brush.color));
}

// Qt's outline reaches one pixel beyond the rectangle's width and height. For left 10 and right 20
// the width passed is 9, and a one-pixel pen covers columns 10 to 19, the same ones a fill of
// width 10 covers.
QRect Inner(const Rect& r) {
  // Outline drawn inside [left, right) × [top, bottom).
  return QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

QPainterPath BezierPath(const std::vector<PointF>& p) {
  QPainterPath path;
  if (p.empty()) return path;
  path.moveTo(p[0].x, p[0].y);
  // Each curve takes two control points and an end point, and starts where the last one ended.
  // Seven points give two curves, at i = 1 and i = 4; with six, the last two are ignored.
  for (size_t i = 1; i + 2 < p.size(); i += 3) {
    path.cubicTo(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
  }
  return path;
}

QPen SmoothPen(const DrawOp& op) {
  QPen pen(ToQColor(op.color));
  pen.setWidthF(op.line_width);
  // Qt's default square cap would lengthen a line by half its width at both ends; a flat cap stops
  // at the end points.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Painter state carries over from one operation to the next, so each case sets the pen and brush
// its drawing call depends on, and the hint is set again every time.
void Replay(QPainter& painter, const DrawOp& op) {
  // Relies on the order of OpKind: the smooth kinds must stay together from SmoothFillRect on, and
  // a pixel-exact kind must be placed before it.
  const bool smooth = op.kind >= OpKind::SmoothFillRect;
  painter.setRenderHint(QPainter::Antialiasing, smooth && op.smoothing);
  switch (op.kind) {
    case OpKind::FillRect:
      if (op.brush.style == BrushStyle::Solid) {
        painter.fillRect(QRect(op.rect.left, op.rect.top, op.rect.right - op.rect.left,
                               op.rect.bottom - op.rect.top),
                         ToQColor(op.brush.color));
      }
      break;
    case OpKind::Rectangle:
      // Filled separately from the outline because Inner is one pixel short on the right and
      // bottom; with a clear pen, brushing that rectangle would leave the last column and row
      // unpainted.
      if (op.brush.style == BrushStyle::Solid) {
        painter.fillRect(QRect(op.rect.left, op.rect.top, op.rect.right - op.rect.left,
                               op.rect.bottom - op.rect.top),
                         ToQColor(op.brush.color));
      }
      painter.setPen(ToQPen(op.pen));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(Inner(op.rect));
      break;
    case OpKind::Ellipse:
      painter.setPen(ToQPen(op.pen));
      painter.setBrush(ToQBrush(op.brush));
      painter.drawEllipse(Inner(op.rect));
      break;
    case OpKind::Line:
      painter.setPen(ToQPen(op.pen));
      // Takes the two end points without checking, so a Line operation must be recorded with at
      // least two points.
      painter.drawLine(QPointF(op.points[0].x, op.points[0].y),
                       QPointF(op.points[1].x, op.points[1].y));
      break;
    case OpKind::Polyline: {
      painter.setPen(ToQPen(op.pen));
      QPolygonF poly;
      for (const PointF& p : op.points) poly << QPointF(p.x, p.y);
      painter.drawPolyline(poly);
      break;
    }
    case OpKind::PolyBezier:
      painter.setPen(ToQPen(op.pen));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(BezierPath(op.points));
      break;
    case OpKind::Text:
      // Text needs the toolkit's fonts, which exist only with an application.
      if (QGuiApplication::instance() != nullptr) {
        painter.setPen(ToQColor(op.pen.color));
        // The recorded point is the top of the text, while drawText expects the baseline. With y =
        // 20 and an ascent of 12, the baseline goes to 32.
        painter.drawText(QPointF(op.points[0].x, op.points[0].y + painter.fontMetrics().ascent()),
                         QString::fromStdString(op.text));
      }
      break;
    case OpKind::SmoothFillRect:
      painter.fillRect(QRectF(op.rect_f.x, op.rect_f.y, op.rect_f.width, op.rect_f.height),
                       ToQColor(op.color));
      break;
    case OpKind::SmoothDrawRect:
      painter.setPen(SmoothPen(op));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(op.rect_f.x, op.rect_f.y, op.rect_f.width, op.rect_f.height));
      break;
    case OpKind::SmoothDrawLines: {
      painter.setPen(SmoothPen(op));
      QPolygonF poly;
      for (const PointF& p : op.points) poly << QPointF(p.x, p.y);
      painter.drawPolyline(poly);
      break;
    }
    case OpKind::SmoothDrawBeziers:
      painter.setPen(SmoothPen(op));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(BezierPath(op.points));
      break;
    case OpKind::SmoothFillEllipse:
      // Without NoPen the ellipse would also get an outline from whatever pen an earlier operation
      // left.
      painter.setPen(Qt::NoPen);
      painter.setBrush(ToQColor(op.color));
      painter.drawEllipse(QRectF(op.rect_f.x, op.rect_f.y, op.rect_f.width, op.rect_f.height));
      break;
    case OpKind::SmoothDrawEllipse:
      painter.setPen(SmoothPen(op));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(op.rect_f.x, op.rect_f.y, op.rect_f.width, op.rect_f.height));
      break;
    case OpKind::SmoothDrawImage: {
      // For this kind op.text is the path of an image file, read anew at each replay and scaled to
      // rect_f. A file Qt cannot load draws nothing.
      const QImage picture(QString::fromStdString(op.text));
      if (!picture.isNull()) {
        painter.drawImage(QRectF(op.rect_f.x, op.rect_f.y, op.rect_f.width, op.rect_f.height),
                          picture);
      }
      break;
    }
  }
}

Image FromQImage(const QImage& source) {
  // Converting first makes every pixel one 32-bit value with alpha in the top byte, whatever the
  // source format, so the rows can be copied as uint32_t.
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  Image image;
  image.width = argb.width();
  image.height = argb.height();
  // The cast comes before the multiplication so that the pixel count is computed in size_t and not
  // in int.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
    std::copy(line, line + image.width,
              image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width);
  }
  return image;
}

class QtRaster final : public RasterBackend {
 public:
  Image Render(const Canvas& canvas) override {
    QImage surface(canvas.Width(), canvas.Height(), QImage::Format_ARGB32);
    // A new QImage has uninitialized pixels; the fill gives areas no operation touches an opaque
    // white.
    surface.fill(Qt::white);
    {
      // The inner block destroys the painter, which ends painting on the surface before FromQImage
      // reads it.
      QPainter painter(&surface);
      for (const DrawOp& op : canvas.Operations()) Replay(painter, op);
    }
    return FromQImage(surface);
  }

  // The image must hold width × height pixels in the layout FromQImage produces. Every row is
  // overwritten, so this surface needs no fill first. False means that Qt could not write the
  // file.
  bool SavePng(const Image& image, const std::filesystem::path& file) override {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
      std::copy(image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width,
                image.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * image.width, line);
    }
    return out.save(QString::fromStdString(file.string()), "PNG");
  }

  std::optional<Image> LoadImageFile(const std::filesystem::path& file) override {
    const QImage picture(QString::fromStdString(file.string()));
    // A missing or undecodable file gives a null QImage, reported as no value so that callers do
    // not get an image of size zero.
    if (picture.isNull()) return std::nullopt;
    return FromQImage(picture);
  }
};

[[maybe_unused]] const bool registered = [] {
  RegisterRasterBackend("qt", [] { return std::make_unique<QtRaster>(); });
  return true;
}();

}  // namespace
}  // namespace norv::graphics
