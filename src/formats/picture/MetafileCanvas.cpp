/*
 * Plays the drawing calls of both metafile kinds onto a QImage through a QPainter, keeping GDI's
 * device context as a State: selected pen, brush and font, colours, modes, window and viewport
 * mapping, world transform, current position and clip region. render makes the image and a Canvas
 * that maps the picture's frame onto it, hands the canvas to a drawing callback, and converts the
 * result to unpremultiplied ARGB once the canvas is gone. Each drawing call builds a path in
 * logical units and maps it through logicalToImage (world, then page, then device to image).
 * paintImagePath then applies pen, brush and raster operation, charges a work budget and cuts
 * oversized shapes. Between beginPath and endPath, shapes are gathered in m_path in image
 * coordinates for a later fill, stroke or clip. Without an image, nothing is painted and only the
 * bounds of what would be drawn gather in m_drawn.
 */
#include "formats/picture/MetafileCanvas.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace formats::picture::metafile {

namespace {

// Shapes whose image-space bounds reach beyond this are off the picture by
// millions of pixels; they are skipped rather than handed to the rasteriser,
// whose fixed-point arithmetic cannot represent them.
constexpr double kCoordinateLimit = 4.0e6;
// The rasteriser's time grows with the size of a shape, even where it lies
// outside the picture. Shapes reaching further out than this are cut to the
// picture first; those too complex to cut are left out.
constexpr double kRasterLimit = 32768;
constexpr int kMaxCutElements = 1024;
// A dashed outline of more dashes than this is drawn solid; otherwise one
// long line with a tiny dash length could keep the dasher busy for minutes.
constexpr double kMaxDashes = 200000;
// Saved states beyond this depth are not kept (each restore then finds less).
constexpr size_t kMaxSavedStates = 1024;
// Text larger than this many pixels is drawn at this size.
constexpr double kMaxFontPixels = 4096;

using gdi::ArcDirection;
using gdi::BackgroundMode;
using gdi::BrushStyle;
using gdi::HatchStyle;
using gdi::MapMode;
using gdi::PenEndCap;
using gdi::PenJoin;
using gdi::PenLine;
using gdi::PolyFillMode;
using gdi::RasterOp;
using gdi::RegionMode;
using gdi::Rop2;
using gdi::StockObject;
using gdi::TextOption;
using gdi::WorldTransformMode;

// Rejects NaN or infinite edges and any edge at or beyond kCoordinateLimit, so a rectangle at x =
// 1e7 fails however narrow it is.
bool sane(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && std::abs(r.left()) < kCoordinateLimit &&
           std::abs(r.right()) < kCoordinateLimit && std::abs(r.top()) < kCoordinateLimit &&
           std::abs(r.bottom()) < kCoordinateLimit;
}

// Checks magnitudes only, not finiteness; paintImagePath calls it only on bounds that have already
// passed sane.
bool withinRaster(const QRectF& r) {
    return std::abs(r.left()) < kRasterLimit && std::abs(r.right()) < kRasterLimit &&
           std::abs(r.top()) < kRasterLimit && std::abs(r.bottom()) < kRasterLimit;
}

// Fails when any of the six affine coefficients is not finite or exceeds 1e12 in magnitude, or
// when the matrix is singular; the perspective terms are not examined.
bool sane(const QTransform& t) {
    const double values[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (const double v : values) {
        if (!std::isfinite(v) || std::abs(v) > 1e12)
            return false;
    }
    return t.isInvertible();
}

// The square root of the absolute determinant is the geometric mean of the two axis scales, so one
// number scales a pen width under uneven or rotated mappings: scaling by 4 in x and 1 in y gives
// 2.
double lengthScale(const QTransform& t) {
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// QRegion takes integer points, so each coordinate is clamped to ±kCoordinateLimit before rounding
// to keep the int conversion in range: 2.6 becomes 3 and -1e9 becomes -4000000.
QPolygon toIntPolygon(const QPolygonF& polygon) {
    QPolygon out;
    out.reserve(polygon.size());
    for (const QPointF& p : polygon) {
        out.append(
            QPoint(int(std::lround(std::clamp(p.x(), -kCoordinateLimit, kCoordinateLimit))),
                   int(std::lround(std::clamp(p.y(), -kCoordinateLimit, kCoordinateLimit)))));
    }
    return out;
}

// toFillPolygons splits the path into closed polygons, with curves flattened; each becomes a
// region under the path's own fill rule, and the result is their union rounded to whole pixels.
QRegion regionOf(const QPainterPath& path) {
    QRegion region;
    for (const QPolygonF& polygon : path.toFillPolygons())
        region = region.united(QRegion(toIntPolygon(polygon), path.fillRule()));
    return region;
}

// When no clip is set yet, the current clip counts as the whole image, so And with no clip gives
// just the new region and Diff gives the image minus it. Copy and any unknown mode replace the
// clip with the new region outright.
QRegion combine(const QRegion& current, bool clipped, const QRegion& with, RegionMode mode,
                const QRect& everything) {
    const QRegion base = clipped ? current : QRegion(everything);
    switch (mode) {
        case RegionMode::And:
            return base.intersected(with);
        case RegionMode::Or:
            return base.united(with);
        case RegionMode::Xor:
            return base.xored(with);
        case RegionMode::Diff:
            return base.subtracted(with);
        default:
            return with;
    }
}

// Winding maps to Qt's winding rule; Alternate and any unknown value map to odd-even.
Qt::FillRule fillRule(PolyFillMode mode) {
    return mode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
}

// Inverts each channel and drops alpha, giving an opaque colour: (255, 128, 0) becomes (0, 127,
// 255).
QColor inverted(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

// Any value outside the listed hatches gives the diagonal cross, as DiagonalCross itself does.
Qt::BrushStyle hatchStyle(HatchStyle hatch) {
    switch (hatch) {
        case HatchStyle::Horizontal:
            return Qt::HorPattern;
        case HatchStyle::Vertical:
            return Qt::VerPattern;
        case HatchStyle::ForwardDiagonal:
            return Qt::FDiagPattern;
        case HatchStyle::BackwardDiagonal:
            return Qt::BDiagPattern;
        case HatchStyle::Cross:
            return Qt::CrossPattern;
        default:
            return Qt::DiagCrossPattern;
    }
}

}  // namespace

// Absolute values let a flipped extent still give a positive size, and a NaN or infinite size
// gives 1×1. The longer side is cut to kMaxRenderSide with the aspect ratio kept, and each side
// rounds to at least one pixel, so a width of 0.3 still becomes 1.
QSize renderSize(QSizeF pixels) {
    double w = std::abs(pixels.width());
    double h = std::abs(pixels.height());
    if (!std::isfinite(w) || !std::isfinite(h))
        return QSize(1, 1);
    const double longer = std::max(w, h);
    if (longer > kMaxRenderSide) {
        w = w * kMaxRenderSide / longer;
        h = h * kMaxRenderSide / longer;
    }
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

// A requested size wins only when both its sides are positive; 0×0, or a size with only one side
// given, falls back to the picture's own size.
QSizeF chooseRenderPixels(QSizeF own, QSize wanted) {
    if (wanted.width() > 0 && wanted.height() > 0)
        return QSizeF(wanted);
    return own;
}

// Allows 48 work units per image pixel, held between 16 Mi and 256 Mi: a 100×100 image would get
// 480,000 and is raised to 16,777,216; 4000×4000 would get 768,000,000 and is cut to 268,435,456.
qint64 workBudget(QSize size) {
    constexpr qint64 kMinimum = qint64(16) << 20;
    constexpr qint64 kMaximum = qint64(256) << 20;
    return std::clamp(qint64(size.width()) * size.height() * 48, kMinimum, kMaximum);
}

QImage render(QSizeF pixels, const QRectF& frame, Canvas::Flavour flavour,
              const std::function<void(Canvas&)>& draw, RenderCost* cost) {
    const QSize size = renderSize(pixels);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image, as QImage gives when it cannot allocate the size, is returned without
    // painting.
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    // Moves the frame's top-left to the origin, then scales so the frame fills the image: a frame
    // at (100, 50) sized 200×100 on a 400×200 image maps (100, 50) to (0, 0) and (300, 150) to
    // (400, 200).
    const QTransform frameToImage =
        QTransform::fromTranslate(-frame.x(), -frame.y()) *
        QTransform::fromScale(size.width() / frame.width(), size.height() / frame.height());
    {
        // The canvas paints on the image until it goes out of scope.
        Canvas canvas(&image, flavour, frameToImage);
        // The budget must be set before draw runs, since every paint charges against it.
        canvas.setWorkBudget(workBudget(size));
        draw(canvas);
        // The cost is read inside the scope, while the canvas still exists.
        if (cost)
            *cost = canvas.cost();
    }
    // Runs after the canvas's scope has closed, because its destructor ends the painter that holds
    // the image.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Everything a save and restore carry. The pen, brush and font are copies of table objects, so
// deleting or replacing a table slot leaves the selection as it was; the clip is in image
// coordinates, so later mapping changes do not move it.
struct Canvas::State {
    GdiObject pen;
    GdiObject brush;
    GdiObject font;
    QColor textColour = Qt::black;
    QColor backgroundColour = Qt::white;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    PolyFillMode polyFillMode = PolyFillMode::Alternate;
    Rop2 rop2 = Rop2::CopyPen;
    gdi::TextAlignment textAlign;
    MapMode mapMode = MapMode::Text;
    ArcDirection arcDirection = ArcDirection::CounterClockwise;
    QPointF windowOrg;
    QSizeF windowExt{1, 1};
    QPointF viewportOrg;
    QSizeF viewportExt{1, 1};
    QTransform world;
    QPointF current;
    bool clipped = false;
    QRegion clip;  // image coordinates

    // A fresh device context: a solid cosmetic pen, a solid white brush and a font with no face,
    // which qtFont turns into Arial.
    State() {
        pen.kind = GdiObject::Kind::Pen;
        pen.penStyle = quint32(PenLine::Solid);
        pen.cosmetic = true;
        brush.kind = GdiObject::Kind::Brush;
        brush.brushStyle = BrushStyle::Solid;
        brush.colour = Qt::white;
        font.kind = GdiObject::Kind::Font;
    }
};

// deviceToImage is the last step of every mapping; page and world transforms apply before it. A
// null image creates no painter, which puts the canvas in measuring mode.
Canvas::Canvas(QImage* image, Flavour flavour, const QTransform& deviceToImage)
    : m_image(image),
      m_flavour(flavour),
      m_deviceToImage(deviceToImage),
      m_state(std::make_unique<State>()) {
    // Text needs the font database, which exists only with a GUI
    // application; without one, text is left out rather than crashing.
    m_canDrawText = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (m_image) {
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
}

// Ending the painter releases the image; render converts the image only after this has run.
Canvas::~Canvas() {
    if (m_painter)
        m_painter->end();
}

// Only positive, finite resolutions replace the current ones; they size the fixed-unit mapping
// modes in pageTransform.
void Canvas::setDeviceResolution(double xPerMm, double yPerMm) {
    if (std::isfinite(xPerMm) && xPerMm > 0 && std::isfinite(yPerMm) && yPerMm > 0) {
        m_pxPerMmX = xPerMm;
        m_pxPerMmY = yPerMm;
    }
}

// With window and viewport equal, the page transform's scale is 1 and its offset viewportOrg -
// windowOrg is 0, so the mapping starts as the identity until the file changes it.
void Canvas::setInitialWindow(const QRectF& frame) {
    m_state->windowOrg = m_state->viewportOrg = frame.topLeft();
    m_state->windowExt = m_state->viewportExt = frame.size();
    m_state->mapMode = MapMode::Anisotropic;
}

// ---- Object table ---------------------------------------------------------

void Canvas::createObject(GdiObject object) {
    // The lowest free slot: the first index the ordered table skips.
    quint32 index = 0;
    // With slots 0, 1 and 3 taken, the walk matches 0 and 1 and stops at 3 with index 2; with only
    // 0 to 4 taken it ends with index 5.
    for (const auto& taken : m_objects) {
        if (taken.first != index)
            break;
        ++index;
    }
    // A file that creates more objects than its header declared still gets
    // them, up to a limit.
    constexpr quint32 kMaxObjects = 65535;
    // Once slots 0 to 65534 are all in use the new object is dropped, and selecting the index the
    // file expects for it finds nothing.
    if (index < kMaxObjects)
        m_objects.insert_or_assign(index, std::move(object));
}

// Puts an object at the file's own index, replacing what is there; indices at or past m_tableSize
// are ignored, whereas createObject may go beyond that size.
void Canvas::createObjectAt(quint32 index, GdiObject object) {
    if (index < m_tableSize)
        m_objects.insert_or_assign(index, std::move(object));
}

// Gives a copy of the slot's object, or nothing for an empty slot.
std::optional<GdiObject> Canvas::objectAt(quint32 index) const {
    const auto found = m_objects.find(index);
    if (found == m_objects.end())
        return std::nullopt;
    return found->second;
}

// An index with the stock flag picks a built-in object whatever the table holds. An empty slot, or
// an object of kind Other, leaves the selection unchanged; otherwise the object is copied into the
// state.
void Canvas::selectObject(quint32 index) {
    if (index & gdi::kStockObjectFlag) {
        selectStockObject(StockObject(index & ~gdi::kStockObjectFlag));
        return;
    }
    const auto found = m_objects.find(index);
    if (found == m_objects.end())
        return;
    const GdiObject& object = found->second;
    switch (object.kind) {
        case GdiObject::Kind::Pen:
            m_state->pen = object;
            break;
        case GdiObject::Kind::Brush:
            m_state->brush = object;
            break;
        case GdiObject::Kind::Font:
            m_state->font = object;
            break;
        case GdiObject::Kind::Other:
            break;
    }
}

void Canvas::selectStockObject(StockObject stock) {
    GdiObject object;
    switch (stock) {
        case StockObject::WhiteBrush:
        case StockObject::LightGreyBrush:
        case StockObject::GreyBrush:
        case StockObject::DarkGreyBrush:
        case StockObject::BlackBrush: {
            static constexpr int kGreys[] = {255, 192, 128, 64, 0};
            // The five grey brushes are consecutive values from WhiteBrush, so the offset indexes
            // kGreys: LightGreyBrush (1) gives grey 192.
            const int grey = kGreys[quint32(stock) - quint32(StockObject::WhiteBrush)];
            object.kind = GdiObject::Kind::Brush;
            object.brushStyle = BrushStyle::Solid;
            object.colour = QColor(grey, grey, grey);
            m_state->brush = object;
            break;
        }
        case StockObject::NullBrush:
            object.kind = GdiObject::Kind::Brush;
            object.brushStyle = BrushStyle::Null;
            m_state->brush = object;
            break;
        case StockObject::WhitePen:
        case StockObject::BlackPen:
        case StockObject::NullPen:
            object.kind = GdiObject::Kind::Pen;
            object.penStyle =
                quint32(stock == StockObject::NullPen ? PenLine::Null : PenLine::Solid);
            object.cosmetic = true;
            object.colour = stock == StockObject::WhitePen ? Qt::white : Qt::black;
            m_state->pen = object;
            break;
        case StockObject::OemFixedFont:
        case StockObject::AnsiFixedFont:
        case StockObject::SystemFixedFont:
            object.kind = GdiObject::Kind::Font;
            object.font.face = QStringLiteral("Courier New");
            m_state->font = object;
            break;
        case StockObject::AnsiVariableFont:
        case StockObject::SystemFont:
        case StockObject::DeviceDefaultFont:
        case StockObject::DefaultGuiFont:
            object.kind = GdiObject::Kind::Font;
            object.font.face = QStringLiteral("Arial");
            m_state->font = object;
            break;
        // DefaultPalette and any unknown stock value change nothing.
        default:
            break;
    }
}

void Canvas::deleteObject(quint32 index) {
    // Frees the slot for the next createObject; a copy already selected in the state stays in use.
    m_objects.erase(index);
}

// ---- State ----------------------------------------------------------------

void Canvas::setTextColour(const QColor& c) {
    m_state->textColour = c;
}
void Canvas::setBackgroundColour(const QColor& c) {
    m_state->backgroundColour = c;
}
void Canvas::setBackgroundMode(BackgroundMode mode) {
    m_state->backgroundMode = mode;
}
void Canvas::setPolyFillMode(PolyFillMode mode) {
    m_state->polyFillMode = mode;
}
void Canvas::setRop2(Rop2 rop) {
    m_state->rop2 = rop;
}
void Canvas::setTextAlign(gdi::TextAlignment align) {
    m_state->textAlign = align;
}
void Canvas::setArcDirection(ArcDirection direction) {
    m_state->arcDirection = direction;
}
void Canvas::setMapMode(MapMode mode) {
    // Values outside 1 to 8 are ignored and the previous mode stays.
    if (quint32(mode) >= quint32(MapMode::Text) && quint32(mode) <= quint32(MapMode::Anisotropic))
        m_state->mapMode = mode;
}
void Canvas::setWindowOrg(QPointF p) {
    m_state->windowOrg = p;
}
void Canvas::setWindowExt(QSizeF s) {
    // A zero on either axis is ignored, since pageTransform divides by the window extent.
    if (s.width() != 0 && s.height() != 0)
        m_state->windowExt = s;
}
void Canvas::setViewportOrg(QPointF p) {
    m_state->viewportOrg = p;
}
void Canvas::setViewportExt(QSizeF s) {
    // A zero here would give a zero scale and a singular mapping, so such sizes are ignored.
    if (s.width() != 0 && s.height() != 0)
        m_state->viewportExt = s;
}
void Canvas::offsetWindowOrg(QPointF d) {
    m_state->windowOrg += d;
}
void Canvas::offsetViewportOrg(QPointF d) {
    m_state->viewportOrg += d;
}

void Canvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    // Multiplies each extent by its numerator over its denominator, so a width of 1000 scaled by
    // 3/2 becomes 1500; any zero term leaves both extents alone.
    if (xNum != 0 && xDenom != 0 && yNum != 0 && yDenom != 0) {
        setWindowExt(QSizeF(m_state->windowExt.width() * xNum / xDenom,
                            m_state->windowExt.height() * yNum / yDenom));
    }
}

void Canvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xNum != 0 && xDenom != 0 && yNum != 0 && yDenom != 0) {
        setViewportExt(QSizeF(m_state->viewportExt.width() * xNum / xDenom,
                              m_state->viewportExt.height() * yNum / yDenom));
    }
}

void Canvas::setWorldTransform(const QTransform& t) {
    // A transform that fails sane, such as one with a zero determinant, is ignored and the
    // previous one kept.
    if (sane(t))
        m_state->world = t;
}

void Canvas::modifyWorldTransform(const QTransform& t, WorldTransformMode mode) {
    switch (mode) {
        case WorldTransformMode::Identity:
            m_state->world = QTransform();
            break;
        case WorldTransformMode::LeftMultiply:  // the new transform applies first
            setWorldTransform(t * m_state->world);
            break;
        // The current transform applies first, then t; unknown modes fall to the default and
        // change nothing.
        case WorldTransformMode::RightMultiply:
            setWorldTransform(m_state->world * t);
            break;
        case WorldTransformMode::Set:
            setWorldTransform(t);
            break;
        default:
            break;
    }
}

void Canvas::save() {
    // Stores a full copy of the state; a save past kMaxSavedStates is dropped, so later relative
    // restores land one level shallower than the file meant.
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(*m_state);
}

void Canvas::restore(int which) {
    // Negative: that many levels back; positive: the absolute level, where
    // the first save is level 1.
    const qint64 size = qint64(m_saved.size());
    // With three saved states, -1 picks index 2 (the latest) and 1 picks index 0; the stack is
    // then cut to the chosen index, so restoring level 1 leaves nothing saved.
    const qint64 index = which < 0 ? size + which : qint64(which) - 1;
    // A level of 0, or one that does not exist, restores nothing.
    if (index < 0 || index >= size)
        return;
    *m_state = m_saved[size_t(index)];
    m_saved.resize(size_t(index));
}

QPointF Canvas::currentPosition() const {
    return m_state->current;
}

// ---- Coordinates ----------------------------------------------------------

QTransform Canvas::pageTransform() const {
    const State& s = *m_state;
    MapMode mode = s.mapMode;
    // A 16-bit metafile has no device of its own: its window always maps
    // onto the frame, whatever mapping mode it names.
    if (m_flavour == Flavour::Wmf && mode != MapMode::Isotropic)
        mode = MapMode::Anisotropic;
    // Text mode and unknown modes keep a scale of 1, so one logical unit is one device unit.
    double sx = 1;
    double sy = 1;
    double mm = 0;
    switch (mode) {
        case MapMode::LoMetric:
            mm = 0.1;
            break;
        case MapMode::HiMetric:
            mm = 0.01;
            break;
        case MapMode::LoEnglish:
            mm = 0.254;
            break;
        case MapMode::HiEnglish:
            mm = 0.0254;
            break;
        case MapMode::Twips:
            mm = 25.4 / 1440;
            break;
        case MapMode::Isotropic:
        case MapMode::Anisotropic:
            sx = s.viewportExt.width() / s.windowExt.width();
            sy = s.viewportExt.height() / s.windowExt.height();
            // Keeps both axes at the smaller magnitude while each keeps its sign: sx 2 and sy -0.5
            // become 0.5 and -0.5.
            if (mode == MapMode::Isotropic) {
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        default:
            break;
    }
    if (mm > 0) {
        // Fixed units run upwards.
        sx = mm * m_pxPerMmX;
        // Fixed modes scale by millimetres per unit times pixels per millimetre: LoMetric at 4
        // pixels per mm gives 0.1 × 4 = 0.4 pixels per unit, with y negated.
        sy = -mm * m_pxPerMmY;
    }
    // The offset places windowOrg at viewportOrg: logical x maps to viewportOrg.x + (x -
    // windowOrg.x) × sx.
    return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                      s.viewportOrg.y() - s.windowOrg.y() * sy);
}

QTransform Canvas::logicalToImage() const {
    // Qt composes left to right in the order points are mapped, so world applies first, then page,
    // then device to image.
    return m_state->world * pageTransform() * m_deviceToImage;
}

// ---- Pens and brushes -----------------------------------------------------

QPen Canvas::currentPen() const {
    // Builds the QPen for the selected pen. Black, White and NotCopyPen are applied here as colour
    // changes; XorPen, Not, MaskPen and MergePen are left to prepare's composition modes.
    const State& s = *m_state;
    const GdiObject& o = s.pen;
    const PenLine style = gdi::penLine(o.penStyle);
    if (style == PenLine::Null || s.rop2 == Rop2::Nop)
        return Qt::NoPen;
    QColor colour = o.colour;
    if (s.rop2 == Rop2::Black)
        colour = Qt::black;
    else if (s.rop2 == Rop2::White)
        colour = Qt::white;
    else if (s.rop2 == Rop2::NotCopyPen)
        colour = inverted(colour);
    // Cosmetic pens get width 0, which Qt draws one pixel wide under any transform; a geometric
    // pen's width is scaled, so width 3 under a 2× mapping becomes 6 pixels.
    double width = o.cosmetic ? 0 : std::abs(o.width) * lengthScale(logicalToImage());
    // GDI never draws a line thinner than a pixel.
    if (!(width >= 1))
        width = 0;
    // The negated test above has already turned a NaN width into 0; this cap keeps a huge scale
    // from giving an unbounded pen.
    width = std::min(width, kCoordinateLimit);
    QPen pen(colour, width);
    switch (style) {
        case PenLine::Dash:
            pen.setStyle(Qt::DashLine);
            break;
        case PenLine::Dot:
        case PenLine::Alternate:
            pen.setStyle(Qt::DotLine);
            break;
        case PenLine::DashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case PenLine::DashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        // Qt measures dash lengths in pen widths, so each logical length is divided by the pen
        // width (at least 1) and floored at 0.1: dashes {6, 2} on a width-2 pen become {3, 1}. An
        // odd-length or single-entry list leaves the pen solid.
        case PenLine::UserStyle: {
            QList<qreal> pattern;
            const double unit = std::max(1.0, std::abs(o.width));
            for (const double d : o.dashes)
                pattern.append(std::max(0.1, d / unit));
            if (pattern.size() >= 2 && pattern.size() % 2 == 0)
                pen.setDashPattern(pattern);
            break;
        }
        default:
            break;
    }
    // Round, and any value not listed, maps to a round cap; the join switch below works the same
    // way.
    switch (gdi::penEndCap(o.penStyle)) {
        case PenEndCap::Square:
            pen.setCapStyle(Qt::SquareCap);
            break;
        case PenEndCap::Flat:
            pen.setCapStyle(Qt::FlatCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
            break;
    }
    switch (gdi::penJoin(o.penStyle)) {
        case PenJoin::Bevel:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case PenJoin::Miter:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
    }
    return pen;
}

// Applies the same colour raster ops as currentPen, then the brush style. Pattern brushes with a
// null image fall back to a solid brush of the colour, and Solid, Indexed and unknown styles are
// solid; a pattern image is used as is, without the raster-op colour change.
QBrush Canvas::brushFor(const GdiObject& o) const {
    const State& s = *m_state;
    if (s.rop2 == Rop2::Nop)
        return Qt::NoBrush;
    QColor colour = o.colour;
    if (s.rop2 == Rop2::Black)
        colour = Qt::black;
    else if (s.rop2 == Rop2::White)
        colour = Qt::white;
    else if (s.rop2 == Rop2::NotCopyPen)
        colour = inverted(colour);
    switch (o.brushStyle) {
        case BrushStyle::Null:
            return Qt::NoBrush;
        case BrushStyle::Hatched:
            return QBrush(colour, hatchStyle(o.hatch));
        case BrushStyle::Pattern:
        case BrushStyle::DibPattern:
        case BrushStyle::DibPatternPt:
            if (!o.pattern.isNull())
                return QBrush(o.pattern);
            return QBrush(colour);
        default:
            return QBrush(colour);
    }
}

QBrush Canvas::currentBrush() const {
    return brushFor(m_state->brush);
}

// ---- Painting -------------------------------------------------------------

bool Canvas::charge(qint64 work) {
    // Takes the work from the remaining budget and counts it as done only while the budget stays
    // positive; since the budget only falls here, every later charge fails too until a new budget
    // is set.
    m_budget -= work;
    if (m_budget <= 0)
        return false;
    m_workDone += work;
    return true;
}

bool Canvas::spend(const QRectF& imageRect, qint64 extra) {
    // Charges the part of the bounds that lies on the image, in pixels, plus extra plus 1, so a
    // shape wholly off the image still costs 1 + extra: a 100×50 rectangle half past the right
    // edge costs 2,500 + extra + 1. Callers check m_image first, since it is dereferenced here.
    const QRectF visible = imageRect.intersected(QRectF(m_image->rect()));
    return charge(qint64(visible.width() * visible.height()) + extra + 1);
}

bool Canvas::prepare() {
    if (!m_painter || exhausted())
        return false;
    QPainter& p = *m_painter;
    // The clip is stored in image coordinates and Qt reads a clip in the painter's current
    // transform, so the transform must be reset before the clip is set.
    p.resetTransform();
    if (m_state->clipped)
        p.setClipRegion(m_state->clip);
    else
        p.setClipping(false);
    // Only these four raster ops become composition modes; the others draw normally, with their
    // colour already chosen in currentPen or brushFor.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_state->rop2) {
        case Rop2::XorPen:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case Rop2::Not:
            mode = QPainter::RasterOp_NotDestination;
            break;
        case Rop2::MaskPen:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case Rop2::MergePen:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        default:
            break;
    }
    p.setCompositionMode(mode);
    // Raster operations work on whole pixels; blending edges would corrupt
    // what they combine.
    p.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
    return true;
}

void Canvas::paintImagePath(const QPainterPath& imagePath, bool fill, bool stroke,
                            const QBrush& brush) {
    // Nop draws nothing and records no bounds.
    if (m_state->rop2 == Rop2::Nop)
        return;
    QPen pen = stroke ? currentPen() : QPen(Qt::NoPen);
    const bool filling = fill && brush.style() != Qt::NoBrush;
    const bool stroking = pen.style() != Qt::NoPen;
    if (!filling && !stroking)
        return;
    // Grows the bounds by half the pen width plus a pixel so the stroke's edge counts toward the
    // sanity check, the recorded bounds and the cost.
    const double halfWidth = stroking ? pen.widthF() / 2 + 1 : 0;
    const QRectF bounds =
        imagePath.boundingRect().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    if (!sane(bounds))
        return;
    // Measuring mode stops here with the bounds recorded, before any dash or budget handling.
    if (!m_image) {
        m_drawn = m_drawn.united(bounds);
        return;
    }
    if (stroking && pen.style() != Qt::SolidLine) {
        // Estimates dashes as path length over pen width: a 1,000,000-pixel line with a 1-pixel
        // pen gives 1,000,000, at or over kMaxDashes, so it is drawn solid.
        const double dashes = imagePath.length() / std::max(1.0, pen.widthF());
        if (!(dashes < kMaxDashes))
            pen.setStyle(Qt::SolidLine);
    }
    // The cost is the visible area plus four units per path element.
    if (!prepare() || !spend(bounds, qint64(imagePath.elementCount()) * 4))
        return;
    QPainter& p = *m_painter;
    QPainterPath area = imagePath;
    area.setFillRule(fillRule(m_state->polyFillMode));
    if (!withinRaster(bounds)) {
        // Cut to the picture (with room for the pen), and draw the outline
        // as the area it covers, cut the same way.
        if (imagePath.elementCount() > kMaxCutElements)
            return;
        QPainterPath keep;
        // The image grown by 2 pixels, so the cut edges fall outside the visible picture.
        keep.addRect(QRectF(m_image->rect()).adjusted(-2, -2, 2, 2));
        if (stroking) {
            // The stroker turns the outline into a filled area that can be intersected like the
            // fill; that area is then filled with the pen's brush, which carries the pen colour.
            QPainterPathStroker stroker(pen);
            const QPainterPath outline = stroker.createStroke(imagePath).intersected(keep);
            if (filling)
                fillArea(area.intersected(keep), brush);
            p.fillPath(outline, pen.brush());
            return;
        }
        fillArea(area.intersected(keep), brush);
        return;
    }
    // The fill comes before the stroke so the outline lies on top.
    if (filling)
        fillArea(area, brush);
    if (stroking)
        p.strokePath(imagePath, pen);
}

void Canvas::fillArea(const QPainterPath& area, const QBrush& brush) {
    if (brush.style() == Qt::NoBrush)
        return;
    // A hatched brush over an opaque background fills the gaps first.
    QPainter& p = *m_painter;
    // Qt's six hatch styles are consecutive in Qt::BrushStyle, so this range picks out hatched
    // brushes.
    if (brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern &&
        m_state->backgroundMode == BackgroundMode::Opaque)
        p.fillPath(area, m_state->backgroundColour);
    p.fillPath(area, brush);
}

void Canvas::draw(const QPainterPath& logicalPath, bool fill, bool stroke) {
    // The path is mapped at once, so a recorded path keeps the mapping in force when each shape
    // was added, not the one in force at the later fill.
    const QTransform t = logicalToImage();
    if (!sane(t))
        return;
    const QPainterPath imagePath = t.map(logicalPath);
    // While a path is being built, fill and stroke are ignored and the shape only joins m_path.
    if (m_inPath) {
        m_path.addPath(imagePath);
        return;
    }
    paintImagePath(imagePath, fill, stroke, currentBrush());
}

// ---- Paths ----------------------------------------------------------------

void Canvas::beginPath() {
    // Any path left from before is thrown away.
    m_inPath = true;
    m_path = QPainterPath();
}

void Canvas::endPath() {
    // Stops gathering but keeps m_path for a following fill, stroke or clip.
    m_inPath = false;
}

void Canvas::abortPath() {
    m_inPath = false;
    m_path = QPainterPath();
}

void Canvas::closeFigure() {
    // Does nothing outside a path.
    if (m_inPath)
        m_path.closeSubpath();
}

void Canvas::fillPath() {
    // m_path is already in image coordinates, so it goes straight to paintImagePath; the path is
    // used up even when nothing gets drawn.
    paintImagePath(m_path, true, false, currentBrush());
    m_path = QPainterPath();
}

void Canvas::strokePath() {
    // The brush is passed but not used, since fill is false.
    paintImagePath(m_path, false, true, currentBrush());
    m_path = QPainterPath();
}

void Canvas::strokeAndFillPath() {
    paintImagePath(m_path, true, true, currentBrush());
    m_path = QPainterPath();
}

void Canvas::selectClipPath(RegionMode mode) {
    // A path whose bounds fail sane leaves the clip unchanged; in every case the path is used up
    // and gathering stops.
    if (m_image) {
        QPainterPath path = m_path;
        path.setFillRule(fillRule(m_state->polyFillMode));
        if (sane(path.boundingRect())) {
            m_state->clip =
                combine(m_state->clip, m_state->clipped, regionOf(path), mode, m_image->rect());
            m_state->clipped = true;
        }
    }
    m_path = QPainterPath();
    m_inPath = false;
}

// ---- Clipping -------------------------------------------------------------

void Canvas::intersectClipRect(const QRectF& r) {
    // The rectangle is in logical units and goes through the full logical-to-image mapping, so
    // under rotation the clip follows the rotated shape before regionOf rounds it to whole pixels.
    QPainterPath path;
    path.addRect(r.normalized());
    const QTransform t = logicalToImage();
    if (!m_image || !sane(t))
        return;
    const QPainterPath mapped = t.map(path);
    if (!sane(mapped.boundingRect()))
        return;
    m_state->clip = combine(m_state->clip, m_state->clipped, regionOf(mapped), RegionMode::And,
                            m_image->rect());
    m_state->clipped = true;
}

void Canvas::excludeClipRect(const QRectF& r) {
    // Diff against no clip leaves the whole image minus the rectangle.
    QPainterPath path;
    path.addRect(r.normalized());
    const QTransform t = logicalToImage();
    if (!m_image || !sane(t))
        return;
    const QPainterPath mapped = t.map(path);
    if (!sane(mapped.boundingRect()))
        return;
    m_state->clip = combine(m_state->clip, m_state->clipped, regionOf(mapped), RegionMode::Diff,
                            m_image->rect());
    m_state->clipped = true;
}

void Canvas::selectClipRegion(const QList<QRectF>& deviceRects, RegionMode mode) {
    // These rectangles are in device units, so only deviceToImage applies, not the page or world
    // transforms. Copy with no rectangles removes clipping altogether.
    if (!m_image)
        return;
    if (mode == RegionMode::Copy && deviceRects.isEmpty()) {
        resetClip();
        return;
    }
    QRegion region;
    for (const QRectF& r : deviceRects) {
        const QPainterPath one = [&] {
            QPainterPath p;
            p.addRect(r.normalized());
            return m_deviceToImage.map(p);
        }();
        region = region.united(regionOf(one));
    }
    m_state->clip = combine(m_state->clip, m_state->clipped, region, mode, m_image->rect());
    m_state->clipped = true;
}

void Canvas::resetClip() {
    // The region is emptied as well, so a later combine starts from the whole image.
    m_state->clipped = false;
    m_state->clip = QRegion();
}

// ---- Drawing --------------------------------------------------------------

void Canvas::moveTo(QPointF p) {
    // The current position is kept in logical units; while a path is being built the move also
    // starts a new figure at the mapped point.
    m_state->current = p;
    if (m_inPath) {
        const QTransform t = logicalToImage();
        if (sane(t))
            m_path.moveTo(t.map(p));
    }
}

void Canvas::lineTo(QPointF p) {
    polylineTo(QPolygonF{p});
}

void Canvas::polylineTo(const QPolygonF& points) {
    // While a path is being built, an empty path first gets a move to the current position so its
    // first line starts there; outside a path the lines run from the current position and are
    // stroked. The current position ends at the last point, unless a path is being built under a
    // transform that fails sane, in which case it stays put.
    if (points.isEmpty())
        return;
    if (m_inPath) {
        const QTransform t = logicalToImage();
        if (!sane(t))
            return;
        if (m_path.elementCount() == 0)
            m_path.moveTo(t.map(m_state->current));
        for (const QPointF& p : points)
            m_path.lineTo(t.map(p));
    } else {
        QPainterPath path(m_state->current);
        for (const QPointF& p : points)
            path.lineTo(p);
        draw(path, false, true);
    }
    m_state->current = points.last();
}

void Canvas::polyline(const QPolygonF& points) {
    // Neither uses nor moves the current position; fewer than two points draw nothing.
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    draw(path, false, true);
}

void Canvas::polyPolyline(const QList<QPolygonF>& polylines) {
    // Each line of two or more points becomes its own subpath; shorter ones are skipped.
    QPainterPath path;
    for (const QPolygonF& line : polylines) {
        if (line.size() >= 2)
            path.addPolygon(line);
    }
    draw(path, false, true);
}

void Canvas::polyBezier(const QPolygonF& points, bool fromCurrent) {
    // After the start, points come in threes: two controls and an end. With fromCurrent and five
    // points, all holds six, one curve is drawn, the two left over are ignored and the current
    // position becomes all[3]. Fewer than four points in all draw nothing.
    QPolygonF all = points;
    if (fromCurrent)
        all.prepend(m_state->current);
    if (all.size() < 4)
        return;
    const QTransform t = logicalToImage();
    if (!sane(t))
        return;
    QPainterPath path(all[0]);
    qsizetype i = 1;
    for (; i + 2 < all.size(); i += 3)
        path.cubicTo(all[i], all[i + 1], all[i + 2]);
    if (fromCurrent)
        m_state->current = all[i - 1];
    if (m_inPath && fromCurrent) {
        // Continues the open figure.
        const QPainterPath mapped = t.map(path);
        // Element 0 is the mapped start and is added only to an empty path; the curves then carry
        // on from the figure's last point rather than starting a new subpath.
        if (m_path.elementCount() == 0)
            m_path.moveTo(mapped.elementAt(0));
        for (int e = 1; e + 2 < mapped.elementCount(); e += 3) {
            m_path.cubicTo(mapped.elementAt(e), mapped.elementAt(e + 1), mapped.elementAt(e + 2));
        }
        return;
    }
    draw(path, false, true);
}

void Canvas::polygon(const QPolygonF& points) {
    // Closed, then filled and stroked with the current brush and pen.
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    draw(path, true, true);
}

void Canvas::polyPolygon(const QList<QPolygonF>& polygons) {
    // All polygons share one path, so the fill rule decides how their overlaps and holes are
    // filled.
    QPainterPath path;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    draw(path, true, true);
}

void Canvas::rectangle(const QRectF& r) {
    QPainterPath path;
    path.addRect(r.normalized());
    draw(path, true, true);
}

void Canvas::roundRect(const QRectF& r, QSizeF corner) {
    QPainterPath path;
    // GDI gives the corner ellipse's full width and height while Qt takes radii, hence the
    // halving: a 20×10 corner becomes radii 10 and 5.
    path.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2,
                        std::abs(corner.height()) / 2);
    draw(path, true, true);
}

void Canvas::ellipse(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r.normalized());
    draw(path, true, true);
}

QPainterPath Canvas::arcPath(ArcKind kind, const QRectF& rawBox, QPointF start, QPointF end,
                             QPointF* endPoint) const {
    const QRectF box = rawBox.normalized();
    const QPointF c = box.center();
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    // A box with no width or height gives an empty path, which arc treats as nothing to draw.
    if (!(rx > 0) || !(ry > 0))
        return QPainterPath();
    // Angles of the radials through the two points, in the ellipse's own
    // parameter, measured the way Qt measures them (counter-clockwise on a
    // y-down page).
    const auto angleOf = [&](QPointF p) {
        // Dividing by the radii gives the ellipse's parameter angle, so the radial lands correctly
        // on a squashed ellipse: with the centre at (0, 0), rx 2 and ry 1, the point (2, -1) gives
        // atan2(1, 1) = 45 degrees.
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
    };
    const double a1 = angleOf(start);
    const double a2 = angleOf(end);
    // GDI draws counter-clockwise as the device shows it; a mapping that
    // flips the page flips the direction in logical space too.
    const QTransform t = logicalToImage();
    bool counterClockwise = m_state->arcDirection != ArcDirection::Clockwise;
    if (t.m11() * t.m22() - t.m12() * t.m21() < 0)
        counterClockwise = !counterClockwise;
    // Forces the sweep into (0, 360] counter-clockwise or [-360, 0) clockwise, so equal angles
    // make a full turn: a1 350 and a2 10 give 20 counter-clockwise and -340 clockwise.
    double sweep = a2 - a1;
    if (counterClockwise) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    const auto pointAt = [&](double degrees) {
        const double r = degrees * std::numbers::pi / 180;
        return QPointF(c.x() + rx * std::cos(r), c.y() - ry * std::sin(r));
    };
    QPainterPath path;
    // A pie starts at the centre so the joining line and the close form its two radii; a chord
    // starts on the arc, so closing draws the chord.
    if (kind == ArcKind::Pie)
        path.moveTo(c);
    else
        path.moveTo(pointAt(a1));
    path.arcTo(box, a1, sweep);
    if (kind == ArcKind::Pie || kind == ArcKind::Chord)
        path.closeSubpath();
    // Where the arc really ends on the ellipse, which ArcTo makes the new current position.
    if (endPoint)
        *endPoint = pointAt(a1 + sweep);
    return path;
}

void Canvas::arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    QPointF endPoint;
    QPainterPath path = arcPath(kind, box, start, end, &endPoint);
    if (path.isEmpty())
        return;
    // The end point given only chooses a radial; the current position moves to where the arc meets
    // that radial.
    if (kind == ArcKind::ArcTo) {
        // A line from the current position to the arc's start, then the arc.
        QPainterPath joined(m_state->current);
        joined.lineTo(path.elementAt(0));
        joined.connectPath(path);
        path = joined;
        m_state->current = endPoint;
        if (m_inPath) {
            const QTransform t = logicalToImage();
            if (!sane(t))
                return;
            const QPainterPath mapped = t.map(path);
            if (m_path.elementCount() == 0)
                m_path.moveTo(mapped.elementAt(0));
            // connectPath joins the line and arc onto the open figure instead of starting a new
            // one.
            m_path.connectPath(mapped);
            return;
        }
    }
    // Pie and Chord are filled and stroked; Arc and ArcTo are only stroked.
    const bool closed = kind == ArcKind::Pie || kind == ArcKind::Chord;
    draw(path, closed, true);
}

void Canvas::angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    // Draws a circular arc on the given centre and radius, joined by a line to the current
    // position, which then moves to the arc's end. The start is reduced modulo 360 and the sweep
    // clamped to ten turns either way: start 30 with sweep 90 ends at 120 degrees.
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || !(radius > 0))
        return;
    startDegrees = std::fmod(startDegrees, 360.0);
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const auto pointAt = [&](double degrees) {
        const double r = degrees * std::numbers::pi / 180;
        return QPointF(centre.x() + radius * std::cos(r), centre.y() - radius * std::sin(r));
    };
    QPainterPath path(m_state->current);
    path.lineTo(pointAt(startDegrees));
    path.arcTo(box, startDegrees, sweepDegrees);
    m_state->current = pointAt(startDegrees + sweepDegrees);
    draw(path, false, true);
}

void Canvas::setPixel(QPointF p, const QColor& c) {
    // Fills the whole image pixel that holds the mapped point, so (10.7, 3.2) fills the pixel at
    // (10, 3); the colour is used as given, though prepare's composition mode still applies.
    const QTransform t = logicalToImage();
    if (!sane(t))
        return;
    const QPointF q = t.map(p);
    const QRectF pixel(std::floor(q.x()), std::floor(q.y()), 1, 1);
    if (!sane(pixel))
        return;
    if (!m_image) {
        m_drawn = m_drawn.united(pixel);
        return;
    }
    if (!prepare() || !spend(pixel))
        return;
    m_painter->fillRect(pixel, c);
}

// ---- Text -----------------------------------------------------------------

QFont Canvas::qtFont(double* pixelHeight, double* angleDegrees) const {
    // Builds a QFont sized in image pixels and reports that height and the text angle. Escapement
    // is in tenths of a degree and reduced modulo 3600, so 900 gives 90 degrees; a non-finite
    // escapement gives 0.
    const Font& f = m_state->font.font;
    const QTransform t = logicalToImage();
    // The length of the image vector of one logical unit along y, (m21, m22), so rotation does not
    // shrink the font.
    const double yScale = std::hypot(t.m21(), t.m22());
    QFont font(f.face.isEmpty() ? QStringLiteral("Arial") : f.face);
    font.setStyleStrategy(QFont::PreferAntialias);
    // A weight of 0 means the normal 400; others are held to 100 to 900.
    font.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // GDI's default font is about 16 device units high.
    double pixels = f.height == 0 ? 16 : std::abs(f.height) * yScale;
    if (f.height > 0 && m_canDrawText) {
        // A positive height is the cell height, which includes the font's
        // internal leading; Qt sizes fonts by their em.
        QFont probe = font;
        probe.setPixelSize(100);
        const QFontMetricsF metrics(probe);
        // If the probe's line height at 100 pixels is 115, a cell height of 23 pixels becomes an
        // em of 20.
        if (metrics.height() > 0)
            pixels *= 100 / metrics.height();
    }
    if (!std::isfinite(pixels))
        pixels = 0;
    // A NaN height has just become 0, which text treats as too small to draw.
    pixels = std::min(pixels, kMaxFontPixels);
    *pixelHeight = pixels;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    // A nonzero width asks for that average character width: the stretch is the wanted width over
    // Qt's average as a percentage, so 6 wanted against 8 gives 75. The ratio is capped at 40 and
    // the stretch held to 1 to 4000.
    if (f.width != 0 && m_canDrawText && pixels >= 1) {
        const double xScale = std::hypot(t.m11(), t.m12());
        const double wanted = std::abs(f.width) * xScale;
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0 && std::isfinite(wanted))
            font.setStretch(
                std::clamp(int(std::lround(std::min(wanted / average, 40.0) * 100)), 1, 4000));
    }
    *angleDegrees = std::isfinite(f.escapement) ? std::fmod(f.escapement, 3600.0) / 10 : 0;
    return font;
}

void Canvas::text(QPointF origin, const QString& text, const QList<double>& advances,
                  quint32 options, const QRectF& rect) {
    if (m_inPath)
        return;
    const QTransform t = logicalToImage();
    if (!sane(t))
        return;
    const State& s = *m_state;
    const bool updateCp = s.textAlign.updateCurrentPosition;
    // With update-current-position set, the origin given is replaced by the current position.
    if (updateCp)
        origin = s.current;

    // The opaque rectangle is filled even when there is no text.
    const bool opaqueBox = gdi::hasOption(options, TextOption::Opaque);
    // Painted with CopyPen and the background colour; the whole state is saved around it so the
    // changed raster op does not persist.
    if (opaqueBox && rect.isValid()) {
        QPainterPath box;
        box.addRect(rect.normalized());
        const QPainterPath mapped = t.map(box);
        const State saved = *m_state;
        m_state->rop2 = Rop2::CopyPen;
        GdiObject fill;
        fill.kind = GdiObject::Kind::Brush;
        fill.colour = s.backgroundColour;
        paintImagePath(mapped, true, false, brushFor(fill));
        *m_state = saved;
    }
    if (text.isEmpty())
        return;

    double pixels = 0;
    double angle = 0;
    const QFont font = qtFont(&pixels, &angle);
    // Fonts under half a pixel, including a NaN height set to 0, draw nothing; the opaque box has
    // already been painted.
    if (pixels < 0.5)
        return;
    const double xScale = std::hypot(t.m11(), t.m12());
    // Estimates used when no font database exists: 10 characters at 20 pixels give a width of 100.
    double ascent = pixels * 0.8;
    double descent = pixels * 0.2;
    double width = pixels * 0.5 * double(text.size());
    std::optional<QFontMetricsF> metrics;
    if (m_canDrawText) {
        metrics.emplace(font);
        ascent = metrics->ascent();
        descent = metrics->descent();
        width = metrics->horizontalAdvance(text);
    }
    // The file's advances are in logical units and override the measured width once scaled.
    if (!advances.isEmpty()) {
        double sum = 0;
        for (const double a : advances)
            sum += a;
        width = std::abs(sum) * xScale;
    }
    if (!std::isfinite(width))
        return;

    double x = 0;
    switch (s.textAlign.horizontal) {
        case gdi::HorizontalAlign::Right:
            x = -width;
            break;
        case gdi::HorizontalAlign::Centre:
            x = -width / 2;
            break;
        default:
            break;
    }
    // Text is drawn on its baseline, so y is the baseline's offset from the reference point: top
    // puts it one ascent below, bottom one descent above.
    double y = ascent;  // top alignment puts the baseline below the point
    switch (s.textAlign.vertical) {
        case gdi::VerticalAlign::Baseline:
            y = 0;
            break;
        case gdi::VerticalAlign::Bottom:
            y = -descent;
            break;
        default:
            break;
    }
    // The width is turned back into logical units, so 120 pixels at xScale 2 moves the position 60
    // units along x.
    if (updateCp)
        m_state->current = origin + QPointF(xScale > 0 ? width / xScale : 0, 0);

    // The font is already sized in pixels, so placement only moves to the mapped origin and
    // rotates; the angle is negated because escapement runs counter-clockwise and image y runs
    // down.
    QTransform placement;
    placement.translate(t.map(origin).x(), t.map(origin).y());
    placement.rotate(-angle);
    const QRectF box(x, y - ascent, width, ascent + descent);
    const QRectF bounds = placement.mapRect(box);
    if (!sane(bounds))
        return;
    // Measuring mode records the bounds even when there is no font database.
    if (!m_image) {
        m_drawn = m_drawn.united(bounds);
        return;
    }
    if (!m_canDrawText || s.rop2 == Rop2::Nop || !prepare() ||
        !spend(bounds, qint64(text.size()) * 16))
        return;

    QPainter& p = *m_painter;
    // The clip rectangle is intersected with the state's clip for this call only; prepare sets the
    // state's clip again before the next drawing.
    if (gdi::hasOption(options, TextOption::Clipped)) {
        QPainterPath clip;
        clip.addRect(rect.normalized());
        const QPainterPath mapped = t.map(clip);
        if (sane(mapped.boundingRect())) {
            p.setClipRegion(m_state->clipped ? m_state->clip.intersected(regionOf(mapped))
                                             : regionOf(mapped));
        }
    }
    p.setTransform(placement);
    // The opaque box, when given, has already painted the background, so only one fill is made.
    if (s.backgroundMode == BackgroundMode::Opaque && !opaqueBox)
        p.fillRect(box, s.backgroundColour);
    p.setFont(font);
    QColor colour = s.textColour;
    // Only Black and White replace the text colour; other raster ops act only through the
    // composition mode.
    if (s.rop2 == Rop2::Black)
        colour = Qt::black;
    else if (s.rop2 == Rop2::White)
        colour = Qt::white;
    p.setPen(colour);
    if (advances.isEmpty()) {
        p.drawText(QPointF(x, y), text);
    } else {
        // Each character where the file placed it.
        double at = x;
        // Each character is drawn at its own place and then moved on by its advance; characters
        // past the end of the advance list are drawn where the last advance left them.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Advances of mixed signs can add up to little while single
            // characters land millions of pixels away.
            if (!(std::abs(at) < kCoordinateLimit))
                break;
            p.drawText(QPointF(at, y), QString(text[i]));
            if (i < advances.size())
                at += advances[i] * xScale;
        }
    }
    // Later calls rely on prepare and on this reset to start from identity.
    p.resetTransform();
}

// ---- Bitmaps --------------------------------------------------------------

void Canvas::bitmap(const QRectF& dest, const QImage& source, const QRectF& sourceRect,
                    RasterOp rop, double alpha) {
    // These operations use only the brush or the destination, so the source is ignored and patBlt
    // fills the rectangle.
    if (rop == RasterOp::Blackness || rop == RasterOp::Whiteness || rop == RasterOp::PatCopy ||
        rop == RasterOp::PatInvert || rop == RasterOp::DstInvert) {
        patBlt(dest, rop);
        return;
    }
    // DstCopy leaves the destination as it is, and bitmaps are not recorded into a path.
    if (rop == RasterOp::DstCopy || source.isNull() || m_inPath)
        return;
    const QTransform t = logicalToImage();
    if (!sane(t))
        return;
    QPainterPath outline;
    outline.addRect(dest.normalized());
    const QRectF bounds = t.map(outline).boundingRect();
    if (!sane(bounds))
        return;
    if (!m_image) {
        m_drawn = m_drawn.united(bounds);
        return;
    }
    // The cost also counts every source pixel, since the whole source is mirrored or inverted
    // before drawing.
    if (!prepare() || !spend(bounds, qint64(source.width()) * source.height()))
        return;
    // A negative width or height in the destination mirrors the bitmap.
    QImage image = source.mirrored(dest.width() < 0, dest.height() < 0);
    // After mirroring, the source rectangle is moved to the same pixels: in a 100-wide source, x
    // 10 to 30 becomes x 70 to 90.
    QRectF from = sourceRect;
    if (dest.width() < 0)
        from.moveLeft(source.width() - sourceRect.right());
    if (dest.height() < 0)
        from.moveTop(source.height() - sourceRect.bottom());
    QPainter& p = *m_painter;
    switch (rop) {
        case RasterOp::SrcAnd:
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            break;
        case RasterOp::SrcPaint:
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            break;
        case RasterOp::SrcInvert:
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case RasterOp::MergePaint:
            p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
            break;
        case RasterOp::NotSrcCopy:
            image.invertPixels();
            break;
        default:
            break;
    }
    // The raster-op modes combine pixel values, so the source is converted to premultiplied ARGB,
    // the format render gives the image.
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p.setOpacity(std::clamp(alpha, 0.0, 1.0));
    // The destination stays in logical units and the painter takes the full mapping, so rotation
    // and shear apply to the bitmap.
    p.setTransform(t);
    p.drawImage(dest.normalized(), image, from);
    // prepare does not touch opacity, so it must be reset here or every later shape would be
    // faded.
    p.setOpacity(1);
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::patBlt(const QRectF& dest, RasterOp rop) {
    // Fills the rectangle with the selected brush, or a solid black or white one, under a raster
    // op set just for this call; the whole state is restored afterwards. DstInvert's Not ignores
    // the brush colour, while PatInvert XORs it in.
    GdiObject fill = m_state->brush;
    const State saved = *m_state;
    switch (rop) {
        case RasterOp::Blackness:
            fill.brushStyle = BrushStyle::Solid;
            fill.colour = Qt::black;
            break;
        case RasterOp::Whiteness:
            fill.brushStyle = BrushStyle::Solid;
            fill.colour = Qt::white;
            break;
        case RasterOp::DstInvert:
            m_state->rop2 = Rop2::Not;
            break;
        case RasterOp::PatInvert:
            m_state->rop2 = Rop2::XorPen;
            break;
        case RasterOp::DstCopy:
            // Returns before any change, so there is nothing to restore.
            return;
        default:
            m_state->rop2 = Rop2::CopyPen;
            break;
    }
    const QTransform t = logicalToImage();
    if (sane(t) && !m_inPath) {
        QPainterPath path;
        path.addRect(dest.normalized());
        paintImagePath(t.map(path), true, false, brushFor(fill));
    }
    *m_state = saved;
}

void Canvas::fillRects(const QList<QRectF>& rects, const GdiObject& brush) {
    // Fills with the brush object given, not the selected one, under the current raster op;
    // nothing is drawn or recorded while a path is being built.
    const QTransform t = logicalToImage();
    if (!sane(t) || m_inPath)
        return;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& r : rects)
        path.addRect(r.normalized());
    paintImagePath(t.map(path), true, false, brushFor(brush));
}

}  // namespace formats::picture::metafile
