#pragma once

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

// Values of the GDI constants the records carry, as the published metafile
// format documents define them.
enum MapMode {
    kMmText = 1,
    kMmLoMetric = 2,
    kMmHiMetric = 3,
    kMmLoEnglish = 4,
    kMmHiEnglish = 5,
    kMmTwips = 6,
    kMmIsotropic = 7,
    kMmAnisotropic = 8,
};
enum BackgroundMode { kTransparent = 1, kOpaque = 2 };
enum PenStyle {
    kPsSolid = 0,
    kPsDash = 1,
    kPsDot = 2,
    kPsDashDot = 3,
    kPsDashDotDot = 4,
    kPsNull = 5,
    kPsInsideFrame = 6,
    kPsUserStyle = 7,
    kPsAlternate = 8,
    kPsStyleMask = 0x0f,
    kPsEndCapMask = 0x0f00,
    kPsEndCapSquare = 0x0100,
    kPsEndCapFlat = 0x0200,
    kPsJoinMask = 0xf000,
    kPsJoinBevel = 0x1000,
    kPsJoinMiter = 0x2000,
};
enum BrushStyle {
    kBsSolid = 0,
    kBsNull = 1,
    kBsHatched = 2,
    kBsPattern = 3,
    kBsDibPattern = 5,
    kBsDibPatternPt = 6,
};
enum TextAlign {
    kTaUpdateCp = 0x0001,
    kTaRight = 0x0002,
    kTaCenter = 0x0006,
    kTaHorizontalMask = 0x0006,
    kTaBottom = 0x0008,
    kTaBaseline = 0x0018,
    kTaVerticalMask = 0x0018,
};
enum TextOptions { kEtoOpaque = 0x0002, kEtoClipped = 0x0004 };
enum Rop2 {
    kR2Black = 1,
    kR2NotCopyPen = 4,
    kR2Not = 6,
    kR2XorPen = 7,
    kR2MaskPen = 9,
    kR2Nop = 11,
    kR2CopyPen = 13,
    kR2MergePen = 15,
    kR2White = 16,
};
enum ArcKind { kArc, kChord, kPie, kArcTo };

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
    enum Kind { kPen, kBrush, kFont, kOther } kind = kOther;
    int style = 0;     // pen or brush style
    double width = 0;  // pen width in logical units
    bool cosmetic = false;
    QColor colour = Qt::black;
    int hatch = 0;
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

// Colours in records are COLORREF: 0x00bbggrr.
QColor colourRef(quint32 value);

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
    void setWorkBudget(qint64 pixels) { m_budget = pixels; }
    bool exhausted() const { return m_budget <= 0; }
    // Takes `work` from the budget ahead of costly work such as decoding a
    // bitmap; false when there is not that much left.
    bool charge(qint64 work) {
        m_budget -= work;
        return m_budget > 0;
    }
    // True when only measuring: nothing is painted, so bitmaps need not be
    // decoded.
    bool measuring() const { return m_image == nullptr; }

    // Bounds in image space of everything drawn; for measuring.
    const QRectF& drawnBounds() const { return m_drawn; }

    // Object table.
    void resizeTable(qsizetype size) { m_objects.resize(size); }
    // Puts the object in the lowest free slot (16-bit metafiles).
    void createObject(GdiObject object);
    // Puts it at a given slot (enhanced metafiles).
    void createObjectAt(quint32 index, GdiObject object);
    void selectObject(quint32 index);
    void selectStockObject(quint32 index);
    void deleteObject(quint32 index);

    // State.
    void setTextColour(const QColor& c);
    void setBackgroundColour(const QColor& c);
    void setBackgroundMode(int mode);
    void setPolyFillMode(int mode);
    void setRop2(int rop);
    void setTextAlign(int align);
    void setArcDirection(int direction);
    void setMapMode(int mode);
    void setWindowOrg(QPointF p);
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p);
    void setViewportExt(QSizeF s);
    void offsetWindowOrg(QPointF d);
    void offsetViewportOrg(QPointF d);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& t);
    // Mode 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void modifyWorldTransform(const QTransform& t, int mode);
    void save();
    void restore(int which);

    // Clipping, in logical coordinates.
    void intersectClipRect(const QRectF& r);
    void excludeClipRect(const QRectF& r);
    // Region modes: 1 and, 2 or, 3 xor, 4 diff, 5 copy. Device coordinates.
    void selectClipRegion(const QList<QRectF>& deviceRects, int mode);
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
    void selectClipPath(int mode);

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
    // given. `rect` is the clipping or opaque rectangle when options ask.
    void text(QPointF origin, const QString& text, const QList<double>& advances, int options,
              const QRectF& rect);
    // A bitmap stretched over `dest`, combined by the ternary raster
    // operation `rop`. `alpha` is a constant opacity (alpha blends).
    void bitmap(const QRectF& dest, const QImage& image, const QRectF& source, quint32 rop,
                double alpha = 1.0);
    // A pattern fill or constant fill of `dest` by raster operation.
    void patBlt(const QRectF& dest, quint32 rop);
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
    std::vector<std::optional<GdiObject>> m_objects;
    bool m_inPath = false;
    QPainterPath m_path;  // image coordinates
    QRectF m_drawn;
    qint64 m_budget = qint64(1) << 28;
    bool m_canDrawText = false;
};

// Renders a metafile into a transparent image of renderSize(pixels), with
// `frame` (in the canvas's device units) filling the whole image and a work
// budget to match. `draw` sets the canvas up and plays the records on it.
// Returns a null image when memory for the picture cannot be had.
QImage render(QSizeF pixels, const QRectF& frame, Canvas::Flavour flavour,
              const std::function<void(Canvas&)>& draw);

// The pixel size to render a metafile of its own size `own` at: `wanted`
// when both its sides are positive, else `own`.
QSizeF chooseRenderPixels(QSizeF own, QSize wanted);

}  // namespace formats::picture::metafile
