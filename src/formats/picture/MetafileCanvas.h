#pragma once

#include "formats/picture/GdiConstants.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The drawing state and drawing operations that Windows metafiles (16-bit and
// enhanced) replay: a device context with its pen, brush, font, colours,
// modes, coordinate mapping, clipping and saved states, drawing onto an image.
// The two metafile players turn records into calls on this class; it is not a
// decoder of its own.
namespace formats::picture::metafile {

// The shapes an arc record can draw: the curve alone, closed by its chord,
// closed through the centre, or joined to the current position first.
enum class ArcKind { Arc, Chord, Pie, ArcTo };

// A logical font, as LOGFONT describes it.
struct Font {
    double height = 0;  // negative: character height; positive: cell height
    double width = 0;
    double escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    QString face;
};

// A pen, brush or font in the object table. Palettes and regions take a slot
// too, so that later indices stay right, but draw nothing.
struct GdiObject {
    enum class Kind { Pen, Brush, Font, Other };
    Kind kind = Kind::Other;
    quint32 penStyle = 0;  // gdi::PenLine, PenEndCap and PenJoin bits
    gdi::BrushStyle brushStyle = gdi::BrushStyle::Solid;
    double width = 0;  // pen width in logical units
    bool cosmetic = false;
    QColor colour = Qt::black;
    gdi::HatchStyle hatch = gdi::HatchStyle::Horizontal;
    QImage pattern;        // pattern brushes
    QList<double> dashes;  // user-styled pens
    Font font;
};

// The size a metafile is rendered at: `pixels` (its own size, or the size its
// caller asked for), scaled down to fit kMaxRenderSide on its longer side.
// Pictures are stretched to their control when drawn, so rendering larger
// would only cost time and memory.
inline constexpr double kMaxRenderSide = 2048;
QSize renderSize(QSizeF pixels);

// Painting work a metafile may spend (see Canvas::setWorkBudget): enough to
// cover its picture a few dozen times over.
qint64 workBudget(QSize size);

// What painting a metafile cost: the work budget it was given, the work done
// within it (about one unit per pixel touched, see Canvas::setWorkBudget),
// and whether the budget ran out, leaving the rest of the file undrawn.
struct RenderCost {
    qint64 budget = 0;
    qint64 workDone = 0;
    bool exhausted = false;
};

class Canvas {
public:
    enum class Flavour { Wmf, Emf };

    // Draws onto `image` (transparent where nothing is drawn); with no image
    // it only measures what would be drawn. `deviceToImage` maps the
    // metafile's device space to the image.
    Canvas(QImage* image, Flavour flavour, const QTransform& deviceToImage);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Reference device resolution in pixels per millimetre, for the map
    // modes of fixed units.
    void setDeviceResolution(double xPerMm, double yPerMm);
    // The WMF frame: the window and viewport a player starts with.
    void setInitialWindow(const QRectF& frame);

    // Stops drawing once this much painting work (about one unit per pixel
    // touched) is spent, so that a file of many huge shapes cannot keep the
    // program busy. What was drawn so far is kept.
    void setWorkBudget(qint64 pixels) {
        m_budget = pixels;
        m_initialBudget = pixels;
    }
    bool exhausted() const { return m_budget <= 0; }
    // Takes `work` from the budget ahead of costly work such as decoding a
    // bitmap; false, and the work is not to be done, when there is not that
    // much left.
    bool charge(qint64 work);
    // What the painting has cost so far against its budget.
    RenderCost cost() const { return {m_initialBudget, m_workDone, exhausted()}; }
    // True when only measuring: nothing is painted, so bitmaps need not be
    // decoded.
    bool measuring() const { return m_image == nullptr; }

    // Bounds in image space of everything drawn; for measuring.
    const QRectF& drawnBounds() const { return m_drawn; }

    // Object table. Its size is what the file's header declares; it takes
    // memory only for the objects the file creates, so a header declaring
    // a large table costs nothing.
    void setTableSize(quint32 size) { m_tableSize = size; }
    // Puts the object in the lowest free slot (16-bit metafiles).
    void createObject(GdiObject object);
    // Puts it at a given slot below the table size (enhanced metafiles).
    void createObjectAt(quint32 index, GdiObject object);
    // An index with gdi::kStockObjectFlag set selects a stock object.
    void selectObject(quint32 index);
    void selectStockObject(gdi::StockObject object);
    void deleteObject(quint32 index);

    // State.
    void setTextColour(const QColor& c);
    void setBackgroundColour(const QColor& c);
    void setBackgroundMode(gdi::BackgroundMode mode);
    void setPolyFillMode(gdi::PolyFillMode mode);
    void setRop2(gdi::Rop2 rop);
    void setTextAlign(gdi::TextAlignment align);
    void setArcDirection(gdi::ArcDirection direction);
    // A mode the file names that is not one of gdi::MapMode is ignored.
    void setMapMode(gdi::MapMode mode);
    void setWindowOrg(QPointF p);
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p);
    void setViewportExt(QSizeF s);
    void offsetWindowOrg(QPointF d);
    void offsetViewportOrg(QPointF d);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& t);
    void modifyWorldTransform(const QTransform& t, gdi::WorldTransformMode mode);
    void save();
    // Negative: that many saved states back; positive: the absolute level,
    // where the first save is level 1.
    void restore(int which);

    // Clipping, in logical coordinates.
    void intersectClipRect(const QRectF& r);
    void excludeClipRect(const QRectF& r);
    // Device coordinates; no rectangles with RegionMode::Copy ends clipping.
    void selectClipRegion(const QList<QRectF>& deviceRects, gdi::RegionMode mode);
    void resetClip();

    // Paths (enhanced metafiles).
    bool inPath() const { return m_inPath; }
    void beginPath();
    void endPath();
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(gdi::RegionMode mode);

    // Drawing, in logical coordinates.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF& points);
    void polylineTo(const QPolygonF& points);
    void polyBezier(const QPolygonF& points, bool fromCurrent);
    void polygon(const QPolygonF& points);
    void polyPolygon(const QList<QPolygonF>& polygons);
    void polyPolyline(const QList<QPolygonF>& polylines);
    void rectangle(const QRectF& r);
    void roundRect(const QRectF& r, QSizeF corner);
    void ellipse(const QRectF& r);
    void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF p, const QColor& c);
    // Text at `origin`; `advances` (logical units) place each character when
    // given. `rect` is the clipping or opaque rectangle when `options`
    // (gdi::TextOption bits) ask for one.
    void text(QPointF origin, const QString& text, const QList<double>& advances, quint32 options,
              const QRectF& rect);
    // A bitmap stretched over `dest`, combined by the ternary raster
    // operation `rop`. `alpha` is a constant opacity (alpha blends).
    void bitmap(const QRectF& dest, const QImage& image, const QRectF& source, gdi::RasterOp rop,
                double alpha = 1.0);
    // A pattern fill or constant fill of `dest` by raster operation.
    void patBlt(const QRectF& dest, gdi::RasterOp rop);
    void fillRects(const QList<QRectF>& rects, const GdiObject& brush);

    QPointF currentPosition() const;

    // Reads a brush from the table, for region fills.
    std::optional<GdiObject> objectAt(quint32 index) const;

private:
    struct State;
    QTransform pageTransform() const;
    QTransform logicalToImage() const;
    QPen currentPen() const;
    QBrush brushFor(const GdiObject& brush) const;
    QBrush currentBrush() const;
    void draw(const QPainterPath& logicalPath, bool fill, bool stroke);
    void paintImagePath(const QPainterPath& imagePath, bool fill, bool stroke, const QBrush& brush);
    void fillArea(const QPainterPath& area, const QBrush& brush);
    bool spend(const QRectF& imageRect, qint64 extra = 0);
    bool prepare();
    void applyClip();
    QPainterPath arcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end,
                         QPointF* endPoint) const;
    QFont qtFont(double* pixelHeight, double* angleDegrees) const;

    QImage* m_image;
    std::unique_ptr<QPainter> m_painter;
    Flavour m_flavour;
    QTransform m_deviceToImage;
    double m_pxPerMmX = 96 / 25.4;
    double m_pxPerMmY = 96 / 25.4;
    std::unique_ptr<State> m_state;
    std::vector<State> m_saved;
    std::map<quint32, GdiObject> m_objects;
    quint32 m_tableSize = 0;
    bool m_inPath = false;
    QPainterPath m_path;  // image coordinates
    QRectF m_drawn;
    qint64 m_budget = qint64(1) << 28;
    qint64 m_initialBudget = m_budget;
    qint64 m_workDone = 0;
    bool m_canDrawText = false;
};

// Renders a metafile into a transparent image of renderSize(pixels), with
// `frame` (in the canvas's device units) filling the whole image and a work
// budget to match. `draw` sets the canvas up and plays the records on it.
// What the painting cost goes to `cost` when given. Returns a null image
// when memory for the picture cannot be had.
QImage render(QSizeF pixels, const QRectF& frame, Canvas::Flavour flavour,
              const std::function<void(Canvas&)>& draw, RenderCost* cost = nullptr);

// The pixel size to render a metafile of its own size `own` at: `wanted`
// when both its sides are positive, else `own`.
QSizeF chooseRenderPixels(QSizeF own, QSize wanted);

}  // namespace formats::picture::metafile
